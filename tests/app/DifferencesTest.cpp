// From difference to difference through the real window: F8 and Shift+F8
// over the runs of marked bytes (two pages compared, the cells that read
// differently), and the list of them in Tools > Differences...
#include "FormFixture.h"

#include <QDialog>
#include <QTableWidget>

namespace {

// Page 1 as it was, page 2 changed in three runs: 0010-0013, 0040, 00F0-00FF.
class Differences : public Form {
protected:
    void SetUp() override
    {
        Form::SetUp();
        InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
        f = std::make_unique<TForm1>(prompter);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        QApplication::setActiveWindow(f.get());
        f->RichEdit1->setFocus();
        one = RandomBytes(256, 60);
        auto two = one;
        for (int n : {0x10, 0x11, 0x12, 0x13, 0x40})
            two[size_t(n)] ^= 0x5A;
        for (int n = 0xF0; n < 0x100; ++n)
            two[size_t(n)] = uint8_t(~two[size_t(n)]);
        FillPage(f->Pages[0], one);
        FillPage(f->Pages[1], two);
        f->Pages[0].SetCaret(0);
    }
    void TearDown() override
    {
        f.reset();
        Form::TearDown();
    }
    // A key as the user presses it, in the page.
    QString Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(f->RichEdit1, key, mods);
        QApplication::processEvents(); // the map names the field under the caret once it has looked
        return f->StaticText1->text();
    }
    std::unique_ptr<TForm1> f;
    std::vector<uint8_t> one;
};

}  // namespace

TEST_F(Differences, F8AndShiftF8GoFromRunToRunAndRoundTheEnds)
{
    EXPECT_EQ(Press(Qt::Key_F8), QStringLiteral("no differences are marked: compare two pages, or read the chip twice"));
    EXPECT_EQ(f->Pages[0].Caret(), 0);

    f->CompareWith[1]->trigger();
    const struct {
        Qt::KeyboardModifiers mods;
        const char* said;
        int at;
    } steps[] = {
        {Qt::NoModifier, "difference 1 of 3: 0x0010\u20130x0013, 4 bytes", 0x10},
        {Qt::NoModifier, "difference 2 of 3: 0x0040, 1 byte", 0x40},
        {Qt::NoModifier, "difference 3 of 3: 0x00F0\u20130x00FF, 16 bytes", 0xF0},
        {Qt::NoModifier, "difference 1 of 3, from the start again: 0x0010\u20130x0013, 4 bytes", 0x10},
        {Qt::ShiftModifier, "difference 3 of 3, from the end again: 0x00F0\u20130x00FF, 16 bytes", 0xF0},
        {Qt::ShiftModifier, "difference 2 of 3: 0x0040, 1 byte", 0x40},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.said);
        EXPECT_EQ(Press(Qt::Key_F8, s.mods), QString::fromUtf8(s.said));
        EXPECT_EQ(f->Pages[0].Caret(), PageLayout().HexPos(s.at));
    }
    // From inside a run, Previous goes to its start, Next past it.
    f->Pages[0].SetCaret(PageLayout().HexPos(0xF8));
    EXPECT_TRUE(Press(Qt::Key_F8, Qt::ShiftModifier).startsWith(QStringLiteral("difference 3 of 3: ")));
    f->Pages[0].SetCaret(PageLayout().HexPos(0x12));
    EXPECT_TRUE(Press(Qt::Key_F8).startsWith(QStringLiteral("difference 2 of 3: ")));
    // Page 2's byte typed there: the comparison's count is back, and follows the edit.
    QTest::keyClicks(f->RichEdit1, QStringLiteral("%1").arg(PageBytes(f->Pages[1], 256)[0x40], 2, 16, QLatin1Char('0')));
    QApplication::processEvents();
    EXPECT_EQ(f->StaticText1->text(), QStringLiteral("Pages 1 and 2: 20 bytes differ, the first at address 0010"));

    // The page in front is the one gone through: page 3 is not compared.
    f->PageControl1->setCurrentIndex(2);
    f->RichEdit3->setFocus();
    QTest::keyClick(f->RichEdit3, Qt::Key_F8);
    EXPECT_EQ(f->StaticText1->text(), QStringLiteral("no differences are marked: compare two pages, or read the chip twice"));
}

// The cells that read differently when the chip was read twice are gone
// through the same way, with the map's field named.
TEST_F(Differences, TheUnstableCellsOfAReadTwiceWithTheMapsField)
{
    QTemporaryDir dir;
    PtyRig rig;
    rig.sim.Chip().Memory = one;
    rig.sim.Chip().Unstable = {0x21, 0x22, 0x80};
    rig.Start();
    ConnectTo(*f, rig);
    const QString map = dir.filePath(QStringLiteral("m.json"));
    WriteFile(map, QByteArray(R"({"fields": [{"name": "Trim", "at": "0x0020", "type": "u16le"}, {"name": "Gain", "at": "0x0022", "type": "u8"}]})"));
    prompter.openAnswers = {map};
    f->LoadMap1->trigger();
    f->ReadChipTwice1->trigger();
    QApplication::setActiveWindow(f.get());
    f->RichEdit1->setFocus();
    EXPECT_EQ(Press(Qt::Key_F8), QStringLiteral("Trim \u2014 difference 1 of 2: 0x0021\u20130x0022, 2 bytes"));
    EXPECT_EQ(Press(Qt::Key_F8), QStringLiteral("difference 2 of 2: 0x0080, 1 byte"));

    // In the list: the run, its bytes, and both fields it touches.
    f->Differences1->trigger();
    auto* list = f->findChild<QTableWidget*>(QStringLiteral("DifferencesList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("0x0021\u20130x0022"));
    EXPECT_EQ(list->item(0, 4)->text(), QStringLiteral("Trim, Gain"));
    EXPECT_TRUE(list->isColumnHidden(3)); // no page compared
}

// Tools > Differences... lists every run, with the bytes of each page; a
// double-click on one puts the caret there.
TEST_F(Differences, TheListOfDifferencesGoesWhereItIsDoubleClicked)
{
    f->CompareWith[1]->trigger();
    f->Differences1->trigger();
    auto* box = f->findChild<QDialog*>(QStringLiteral("DifferencesBox"));
    ASSERT_TRUE(box && box->isVisible());
    auto* list = box->findChild<QTableWidget*>(QStringLiteral("DifferencesList"));
    ASSERT_EQ(list->rowCount(), 3);
    auto hex = [](const std::vector<uint8_t>& b, int from, int count) {
        QStringList s;
        for (int n = from; n < from + count; ++n)
            s << QStringLiteral("%1").arg(b[size_t(n)], 2, 16, QLatin1Char('0')).toUpper();
        return s.join(QLatin1Char(' '));
    };
    const auto two = PageBytes(f->Pages[1], 256);
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("0x0010\u20130x0013"));
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("4"));
    EXPECT_EQ(list->item(0, 2)->text(), hex(one, 0x10, 4));
    EXPECT_EQ(list->item(0, 3)->text(), hex(two, 0x10, 4));
    EXPECT_EQ(list->horizontalHeaderItem(3)->text(), QStringLiteral("Page 2"));
    EXPECT_EQ(list->item(1, 0)->text(), QStringLiteral("0x0040"));
    EXPECT_EQ(list->item(2, 2)->text(), hex(one, 0xF0, 16));

    QApplication::setActiveWindow(box);
    const QRect row = list->visualItemRect(list->item(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(f->Pages[0].Caret(), PageLayout().HexPos(0xF0));
    EXPECT_EQ(f->StaticText1->text(), QStringLiteral("difference 3 of 3: 0x00F0\u20130x00FF, 16 bytes"));
    EXPECT_EQ(f->focusWidget(), f->RichEdit1); // the keys go back to the page
}
