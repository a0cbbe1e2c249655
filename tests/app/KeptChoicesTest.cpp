// The port, the gateway, the chip, the delay and the last folder, kept from
// one run of the window to the next and put back where they still hold.
#include "FormFixture.h"

#include "app/PortSource.h"

#include <QSettings>

namespace {

struct TheseAreThere : PortSource {
    std::vector<PortInfo> ports;
    std::vector<PortInfo> Ports() override { return ports; }
};

QSettings Settings() { return QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")); }

}  // namespace

TEST_F(Form, TheChoicesAreKeptAcrossARestart)
{
    QTemporaryDir dir;
    PtyRig rig;
    rig.Start();
    {
        TForm1 f(prompter);
        f.show();
        f.ZT22711->trigger();
        f.ChipActions[5]->trigger(); // AT24C16A
        f.TrackBar1->setValue(3);
        f.ComboBox1->setEditText(rig.Device());
        QTest::mouseClick(f.Button3, Qt::LeftButton);
        ASSERT_TRUE(Connected(f));
        prompter.saveAnswers = {{dir.filePath(QStringLiteral("kept.bin")), 1}};
        f.Save1->trigger();
    }
    {
        TForm1 f(prompter);
        EXPECT_EQ(f.Hardware, 1);
        EXPECT_TRUE(f.ZT22711->isChecked());
        EXPECT_TRUE(f.RadioButton1->isChecked());
        EXPECT_EQ(f.Chip.Name, "AT24C16A");
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("AT24C16A"));
        EXPECT_EQ(f.Pages[0].LineCount(), 2048 / 8);
        EXPECT_EQ(f.TrackBar1->value(), 3);
        EXPECT_EQ(f.DelayMs, 3);
        EXPECT_EQ(f.ComboBox1->currentText(), rig.Device());
        EXPECT_TRUE(f.StaticText1->text().isEmpty());
        EXPECT_TRUE(Disconnected(f)); // kept, not connected
        prompter.folders.clear();
        f.Open1->trigger();
        ASSERT_EQ(prompter.folders.size(), 1u);
        EXPECT_EQ(prompter.folders[0], QFileInfo(dir.path()).absoluteFilePath());
    }
}

// What no longer holds is not put back: a port that is gone gives way to the
// first one there (said in the status line), a folder that is gone to the
// working folder, a chip or a delay the program does not know to its own.
TEST_F(Form, WhatNoLongerHoldsIsNotPutBack)
{
    QSettings s = Settings();
    s.setValue(QStringLiteral("Choices/Port"), QStringLiteral("/dev/burnwick-unplugged"));
    s.setValue(QStringLiteral("Choices/Folder"), QStringLiteral("/burnwick-no-such-folder"));
    s.setValue(QStringLiteral("Choices/Chip"), QStringLiteral("AT99C99"));
    s.setValue(QStringLiteral("Choices/DelayMs"), 99);
    s.setValue(QStringLiteral("Choices/Hardware"), QStringLiteral("ZT-9999"));
    s.sync();
    TheseAreThere ports;
    ports.ports = {{QStringLiteral("/dev/i2c-7"), {}, {}, {}, {}}, {QStringLiteral("/dev/ttyUSB3"), {}, {}, {}, {}}};
    {
        TForm1 f(prompter, ports);
        EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("/dev/ttyUSB3")); // a serial port, for the gateway
        EXPECT_EQ(f.StaticText1->text(), U(Texts::PortGone).arg(QStringLiteral("/dev/burnwick-unplugged"), QStringLiteral("/dev/ttyUSB3")));
        EXPECT_EQ(f.Chip, ChipCatalogue::Default().Row);
        EXPECT_EQ(f.Hardware, 2);
        EXPECT_EQ(f.TrackBar1->value(), 0);
        f.Open1->trigger();
        ASSERT_EQ(prompter.folders.size(), 1u);
        EXPECT_TRUE(prompter.folders[0].isEmpty());
    }
    // With the I2C adapter chosen, the first adapter; with none there, the
    // box keeps its own text and the status line says so.
    s.setValue(QStringLiteral("Choices/Hardware"), QStringLiteral("Linux I2C adapter"));
    s.sync();
    {
        TForm1 f(prompter, ports);
        EXPECT_TRUE(WayItem(f, "i2c").isChecked());
        EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("/dev/i2c-7"));
    }
    ports.ports.clear();
    {
        TForm1 f(prompter, ports);
        EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("COM1"));
        EXPECT_EQ(f.StaticText1->text(), U(Texts::PortGoneNoneThere).arg(QStringLiteral("/dev/burnwick-unplugged")));
    }
    // The CH341A's port names a board, looked for when connecting: it is
    // put back as it was, plugged in now or not.
    s.setValue(QStringLiteral("Choices/Hardware"), QStringLiteral("CH341A"));
    s.setValue(QStringLiteral("Choices/Port"), QStringLiteral("ch341a:1-1.2"));
    s.sync();
    {
        TForm1 f(prompter, ports);
        EXPECT_TRUE(WayItem(f, "ch341a").isChecked());
        EXPECT_TRUE(WayItem(f, "ch341a").isChecked());
        EXPECT_TRUE(Field(f, "khz").isEnabled());
        EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("ch341a:1-1.2"));
        EXPECT_TRUE(f.StaticText1->text().isEmpty()) << f.StaticText1->text().toStdString();
    }
}

// The way is kept under the names earlier runs kept it by, and read by them.
TEST_F(Form, TheWayIsKeptUnderTheNamesOfEarlierRuns)
{
    struct Case {
        const char* kept;
        const char* item;
    };
    for (const Case& c : {Case{"ZT-2271", "ZT-2271"}, Case{"ZT-2295", "ZT-2295"}, Case{"Linux I2C adapter", "Linux I2C adapter"},
                          Case{"CH341A", "CH341A (USB)"}}) {
        SCOPED_TRACE(c.kept);
        QSettings s = Settings();
        s.setValue(QStringLiteral("Choices/Hardware"), QLatin1String(c.kept));
        s.sync();
        TForm1 f(prompter);
        QStringList checked;
        for (const QAction* a : f.Hardware1->actions())
            if (a->isChecked())
                checked << a->text();
        EXPECT_EQ(checked, QStringList(QLatin1String(c.item)));
        f.ZT22711->trigger();
        for (QAction* a : f.Hardware1->actions())
            if (a->text() == QLatin1String(c.item))
                a->trigger();
        EXPECT_EQ(Settings().value(QStringLiteral("Choices/Hardware")).toString(), QLatin1String(c.kept));
    }
}
