// The window linked with one more way, the tests' fake bus: it stands in
// the Hardware menu and the port box, and the chip reads through it.
#include "app/FormFixture.h"

#include <QMenuBar>
#include <QSettings>

TEST_F(Form, AWayOfOneMoreFileIsInTheWindow)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QStringList hardware;
    for (const QAction* a : f.Hardware1->actions())
        hardware << a->text();
    EXPECT_EQ(hardware.mid(2), QStringList({U("Linux I2C adapter"), U("CH341A (USB)"), U("Fake bus")}));
    const int item = f.ComboBox1->findText(QStringLiteral("fake:0"));
    ASSERT_GE(item, 0);
    EXPECT_EQ(f.ComboBox1->itemData(item, Qt::ToolTipRole).toString(), QStringLiteral("fake:0\na bus in memory"));

    // Chosen from the menu with the mouse, it offers its port; a read shows its bytes.
    QMenuBar* bar = f.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(f.Hardware1->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Hardware1->isVisible(); }, 10000));
    QTest::mouseClick(f.Hardware1, Qt::LeftButton, Qt::NoModifier, f.Hardware1->actionGeometry(&WayItem(f, "fake")).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Hardware1->isVisible(); }, 10000));
    EXPECT_TRUE(WayItem(f, "fake").isChecked());
    EXPECT_FALSE(f.ZT22951->isChecked());
    EXPECT_FALSE(f.RadioButton2->isChecked());
    EXPECT_FALSE(f.TrackBar1->isEnabled());
    EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("fake:0"));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    ASSERT_TRUE(Connected(f)) << (prompter.boxes.empty() ? std::string() : prompter.boxes[0].text.toStdString());
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Read complete"));
    auto bytes = [](int fill) {
        std::vector<uint8_t> b(256);
        for (size_t n = 0; n < b.size(); ++n)
            b[n] = uint8_t(n * 7 + size_t(fill));
        return b;
    };
    EXPECT_EQ(PageBytes(f.Pages[0], 256), bytes(0));

    // A setting the window has no field for holds for the connect it is typed for.
    f.ComboBox1->setEditText(QStringLiteral("fake:0,fill=5"));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    ASSERT_TRUE(Connected(f)) << (prompter.boxes.size() < 2 ? std::string() : prompter.boxes[1].text.toStdString());
    EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("fake:0"));
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    EXPECT_EQ(PageBytes(f.Pages[0], 256), bytes(5));

    // Kept under its name, it is the way of the next start.
    EXPECT_EQ(QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).value(QStringLiteral("Choices/Hardware")).toString(),
              QStringLiteral("Fake bus"));
    TForm1 next(prompter);
    EXPECT_TRUE(WayItem(next, "fake").isChecked());
    EXPECT_EQ(next.ComboBox1->currentText(), QStringLiteral("fake:0"));
}
