// The window through a CH341A: Hardware > CH341A (USB), the board in the
// port box, its clock kept in the settings, a read and a write.
#include "app/FormFixture.h"
#include "support/I2cTestbed.h"

#include <QSettings>

namespace {

class Ch341Form : public Form {
protected:
    // Types `text` into the port box and clicks Connect, as a user does.
    void TypePortAndConnect(TForm1& f, const QString& text)
    {
        QLineEdit* line = f.ComboBox1->lineEdit();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::mouseClick(line, Qt::LeftButton);
        ASSERT_TRUE(line->hasFocus());
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, text);
        QTest::mouseClick(f.Button3, Qt::LeftButton);
    }
    void TearDown() override
    {
        QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).remove(QStringLiteral("Hardware"));
        Form::TearDown();
    }
};

}  // namespace

TEST_F(Ch341Form, ChooseTheBoardThenReadAndWrite)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).setValue(QStringLiteral("Hardware/I2cKhz"), 400);
    I2cTestbed bed;
    EmulatedCh341& board = bed.AddCh341();
    Eeprom& chip = board.AddChip("AT24C16A");
    chip.WriteCycleUs = 2000;
    const auto start = RandomBytes(2048, 80);
    std::copy(start.begin(), start.end(), chip.Memory.begin());

    TForm1 f(prompter);
    f.N24C161Click();
    // The port box offers the board by its name, with what it is in the hover text.
    const int item = f.ComboBox1->findText(QStringLiteral("ch341a:1-1.2"));
    ASSERT_GE(item, 0);
    EXPECT_TRUE(f.ComboBox1->itemData(item, Qt::ToolTipRole).toString().contains(QStringLiteral("CH341A USB programmer (I2C), bus 1 port 1-1.2")));
    // The clock field: the one kept, and only for the CH341A.
    EXPECT_EQ(Field(f, "khz").currentText(), QStringLiteral("400 kHz"));
    EXPECT_FALSE(Field(f, "khz").isEnabled());
    WayItem(f, "ch341a").trigger();
    EXPECT_TRUE(WayItem(f, "ch341a").isChecked());
    EXPECT_FALSE(WayItem(f, "i2c").isChecked());
    EXPECT_FALSE(f.ZT22951->isChecked());
    EXPECT_TRUE(Field(f, "khz").isEnabled());
    EXPECT_FALSE(f.TrackBar1->isEnabled());
    EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("ch341a"));
    f.Button3Click();
    ASSERT_TRUE(Connected(f)) << (prompter.boxes.empty() ? std::string() : prompter.boxes[0].text.toStdString())
                              << f.StaticText1->text().toStdString();

    f.Button1Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Read complete"));
    EXPECT_EQ(PageBytes(f.Pages[0], 2048), start);
    EXPECT_EQ(board.Khz(), 400);

    const auto next = RandomBytes(2048, 81);
    FillPage(f.Pages[0], next);
    f.Button2Click();
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[1].text, QStringLiteral("Write complete"));
    EXPECT_EQ(chip.Memory, next);

    // Another clock is kept, and taken at the next connect.
    Field(f, "khz").setCurrentIndex(Field(f, "khz").findData(100));
    EXPECT_TRUE(Disconnected(f));
    EXPECT_EQ(QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).value(QStringLiteral("Hardware/I2cKhz")).toInt(), 100);
    f.Button3Click();
    ASSERT_TRUE(Connected(f));
    f.VerifyChip1->trigger();
    EXPECT_EQ(board.Khz(), 100);
    f.Button4Click();
    EXPECT_FALSE(board.Claimed());
    for (const std::string& fault : board.Faults())
        ADD_FAILURE() << fault;
}

// No board plugged in, and a chip that is not there: said in the status
// line, in words a user can act on.
TEST_F(Ch341Form, NoBoardAndNoChipAreSaid)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        I2cTestbed bed;
        TForm1 f(prompter);
        WayItem(f, "ch341a").trigger();
        f.Button3Click();
        EXPECT_TRUE(Disconnected(f));
        EXPECT_TRUE(f.StaticText1->text().contains(QStringLiteral("no CH341A is plugged in"), Qt::CaseInsensitive)) << f.StaticText1->text().toStdString();
    }
    I2cTestbed bed;
    EmulatedCh341& board = bed.AddCh341();
    TForm1 f(prompter);
    WayItem(f, "ch341a").trigger();
    f.Button3Click();
    ASSERT_TRUE(Connected(f));
    prompter.boxes.clear();
    f.Button1Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(f.StaticText1->text().contains(QStringLiteral("no chip answers at 0x50 on the CH341A (ch341a:1-1.2)")))
        << f.StaticText1->text().toStdString();
    f.Button4Click();
    for (const std::string& fault : board.Faults())
        ADD_FAILURE() << fault;
}

// Settings typed after the board's port text are taken into the window's
// fields and kept there; the box and the kept port keep the port alone. One
// that will not do is said, and the text stays for mending.
TEST_F(Ch341Form, SettingsAfterThePortGoToTheFields)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).setValue(QStringLiteral("Hardware/I2cKhz"), 100);
    I2cTestbed bed;
    EmulatedCh341& board = bed.AddCh341();
    Eeprom& chip = board.AddChip("AT24C16A");
    const auto start = RandomBytes(2048, 82);
    std::copy(start.begin(), start.end(), chip.Memory.begin());

    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.N24C161Click();
    WayItem(f, "ch341a").trigger();
    struct Case {
        const char* typed;
        const char* said;
    };
    for (const Case& c : {Case{"ch341a:1-1.2,khz=401", "khz takes 20, 100, 400 or 750, not '401'"},
                          Case{"ch341a:1-1.2,khz=750", "the AT24C16A takes khz=20, 100, 400 here, not 750"},
                          Case{"ch341a:1-1.2,speed=3", "has no setting 'speed'"}}) {
        SCOPED_TRACE(c.typed);
        prompter.boxes.clear();
        TypePortAndConnect(f, QLatin1String(c.typed));
        EXPECT_TRUE(Disconnected(f));
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_TRUE(prompter.boxes[0].text.contains(QLatin1String(c.said), Qt::CaseInsensitive)) << prompter.boxes[0].text.toStdString();
        EXPECT_EQ(f.ComboBox1->currentText(), QLatin1String(c.typed));
        EXPECT_EQ(Field(f, "khz").currentData().toInt(), 100);
    }

    prompter.boxes.clear();
    TypePortAndConnect(f, QStringLiteral("ch341a:1-1.2,khz=400"));
    ASSERT_TRUE(Connected(f)) << (prompter.boxes.empty() ? std::string() : prompter.boxes[0].text.toStdString());
    EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("ch341a:1-1.2"));
    EXPECT_EQ(Field(f, "khz").currentText(), QStringLiteral("400 kHz"));
    f.Button1Click();
    EXPECT_EQ(PageBytes(f.Pages[0], 2048), start);
    EXPECT_EQ(board.Khz(), 400);
    f.Button4Click();
    QSettings kept(QStringLiteral("Burnwick"), QStringLiteral("Burnwick"));
    EXPECT_EQ(kept.value(QStringLiteral("Choices/Port")).toString(), QStringLiteral("ch341a:1-1.2"));
    EXPECT_EQ(kept.value(QStringLiteral("Hardware/I2cKhz")).toInt(), 400);
    for (const std::string& fault : board.Faults())
        ADD_FAILURE() << fault;
}
