// Tools > Inspector: the value under the caret of the current page, read
// and typed over, through the real main window.
#include "FormFixture.h"

#include "app/CaretValuesWindow.h"
#include "base/Addresses.h"
#include "base/Checksums.h"

#include <QMenu>
#include <QScrollBar>
#include <QTabBar>

namespace {

class Inspector : public Form {
protected:
    void SetUp() override
    {
        Form::SetUp();
        form = std::make_unique<TForm1>(prompter);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->Inspector1->trigger();
        window = form->findChild<CaretValuesWindow*>(QStringLiteral("CaretValuesWindow"));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
    }
    void TearDown() override
    {
        form.reset();
        Form::TearDown();
    }

    QLineEdit* Row(const char* name) { return window->findChild<QLineEdit*>(QLatin1String(name)); }
    QString Shown(const char* name) { return Row(name)->text(); }
    QString Message() { return window->findChild<QLabel*>(QStringLiteral("Message"))->text(); }

    // The caret put on a cell as a user does: a click where it is drawn.
    void ClickOn(HexPageView* view, int position)
    {
        view->verticalScrollBar()->setValue(PageLayout().LineOf(position));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellRect(position).center());
        QApplication::processEvents();
    }
    // Typed over the row's value, then Return; the window takes the changes of the moment.
    void Enter(const char* name, const QString& text)
    {
        QLineEdit* line = Row(name);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(line, char(c.unicode()));
            } else {
                // A key of a Cyrillic (or Greek) layout gives its letter as text.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(line, &press);
            }
        }
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
    }
    // What the checksum field says of these bytes.
    static QString ChecksumsOf(const std::vector<uint8_t>& v)
    {
        const QByteArray b(reinterpret_cast<const char*>(v.data()), int(v.size()));
        return QStringLiteral("CRC %1 Σ %2")
            .arg(Crc32(b), 8, 16, QLatin1Char('0'))
            .arg(Sum16(b), 4, 16, QLatin1Char('0'))
            .toUpper();
    }

    std::unique_ptr<TForm1> form;
    CaretValuesWindow* window = nullptr;
};

}  // namespace

TEST_F(Inspector, IsAToolWindowOfTheMainWindowInTheToolsMenu)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Inspector"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(window->parentWidget(), form.get());
    EXPECT_TRUE(form->Tools1->actions().contains(form->Inspector1));
    EXPECT_EQ(form->Inspector1->objectName(), QStringLiteral("Inspector1"));
    EXPECT_EQ(form->Inspector1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    // Triggered again, the one window shows again.
    window->close();
    form->Inspector1->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(form->findChildren<CaretValuesWindow*>().size(), 1);
}

// Known bytes read every way, with the caret put on them by a click on the
// pair, on the character, or moved there by the page's keys.
TEST_F(Inspector, ShowsTheBytesAtTheCaretEveryWay)
{
    HexPage& page = form->Pages[0];
    // 0008: 81 34 56 78 DF E0 31 00, the rest of the chip blank (FF).
    const uint8_t known[] = {0x81, 0x34, 0x56, 0x78, 0xDF, 0xE0, 0x31, 0x00};
    for (int k = 0; k < 8; ++k)
        page.WriteByte(0x08 + k, known[k]);
    const QString mark = HexPageView::DisplayChar(0x00);
    const QString dash = U("—");

    struct Case {
        const char* how;
        int byte;
        std::vector<std::pair<const char*, QString>> shown;
    };
    const Case cases[] = {
        {"pair", 0x08,
         {{"u8", "129"},
          {"i8", "-127"},
          {"u16le", "13441"},
          {"u16be", "33076"},
          {"i16le", "13441"},
          {"i16be", "-32460"},
          {"u32le", "2018915457"},
          {"u32be", "2167690872"},
          {"i32le", "2018915457"},
          {"i32be", "-2127276424"},
          {"bcd2", "8134"},
          {"bcd4", "81345678"},
          {"bits", "10000001"},
          {"text", U("Ѓ4VxЯа1") + mark}}},
        {"character", 0x0B,
         {{"u8", "120"},
          {"i8", "120"},
          {"u16le", "57208"},
          {"u16be", "30943"},
          {"i16le", "-8328"},
          {"i16be", "30943"},
          {"u32le", "836820856"},
          {"u32be", "2027937841"},
          {"i32le", "836820856"},
          {"i32be", "2027937841"},
          {"bcd2", "78??"},
          {"bcd4", "78???031"},
          {"bits", "01111000"},
          {"text", U("xЯа1") + mark + U("яяя")}}},
        // Three bytes before the end of the image: what needs four does not fit.
        {"keys", 0xFD,
         {{"u8", "255"},
          {"i16be", "-1"},
          {"u16le", "65535"},
          {"u32le", dash},
          {"i32be", dash},
          {"bcd2", "????"},
          {"bcd4", dash},
          {"text", U("яяя")}}},
        {"keys", 0xFF,
         {{"u8", "255"}, {"i8", "-1"}, {"u16le", dash}, {"i16be", dash}, {"bcd2", dash}, {"bits", "11111111"}, {"text", U("я")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        const std::string how = c.how;
        if (how == "pair") {
            ClickOn(form->RichEdit1, PageLayout().HexPos(c.byte));
        } else if (how == "character") {
            ClickOn(form->RichEdit1, PageLayout().CharPos(c.byte));
        } else {
            // From the line's first pair, Down to the last line, then Right over the pairs.
            ClickOn(form->RichEdit1, PageLayout().HexPos(0));
            for (int line = 0; line < PageLayout::Line(c.byte); ++line)
                QTest::keyClick(form->RichEdit1, Qt::Key_Down);
            for (int k = 0; k < PageLayout::PairStride * (c.byte % 8); ++k)
                QTest::keyClick(form->RichEdit1, Qt::Key_Right);
            QApplication::processEvents();
        }
        ASSERT_EQ(PageLayout().At(page.Caret()).Byte, c.byte);
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Where"))->text(), QStringLiteral("Address ") + Hex4(c.byte));
        for (const auto& [row, want] : c.shown)
            EXPECT_EQ(Shown(row), want) << row;
    }
}

// A value typed over a row and Return: its bytes land at the caret's byte
// and nowhere else, the checksums follow, the caret stays, and the row
// shows what the page now holds.
TEST_F(Inspector, WritesTheValueTypedAtTheCaret)
{
    HexPage& page = form->Pages[0];
    const int size = form->Chip.Size;
    const std::vector<uint8_t> others[2] = {PageBytes(form->Pages[1], size), PageBytes(form->Pages[2], size)};
    struct Case {
        const char* row;
        QString typed;
        std::vector<uint8_t> bytes;
        QString shownAfter;
    };
    const Case cases[] = {
        {"u8", "200", {0xC8}, "200"},
        {"i8", "-128", {0x80}, "-128"},
        {"u16le", "0x1234", {0x34, 0x12}, "4660"},
        {"i16be", "-2", {0xFF, 0xFE}, "-2"},
        {"u32be", "305419896", {0x12, 0x34, 0x56, 0x78}, "305419896"},
        {"i32le", "-3", {0xFD, 0xFF, 0xFF, 0xFF}, "-3"},
        {"bcd2", "1947", {0x19, 0x47}, "1947"},
        {"bcd4", "42", {0x00, 0x00, 0x00, 0x42}, "00000042"},
        {"bits", "10100101", {0xA5}, "10100101"},
        // Only the characters typed are written; the rest of the eight stays.
        {"text", U("Да!"), {0xC4, 0xE0, 0x21}, U("Да!") + QString(5, HexPageView::DisplayChar(0x00))},
    };
    const int n = 0x1D;
    // The caret on the pair's second digit: the byte is still 001D.
    ClickOn(form->RichEdit1, PageLayout().HexPos(n) + 1);
    const int caret = page.Caret();
    ASSERT_EQ(caret, PageLayout().HexPos(n) + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Known bytes around: 001D..0024 zero, the rest blank.
        for (int k = 0; k < 8; ++k)
            page.WriteByte(n + k, 0x00);
        page.SetCaret(caret);
        QApplication::processEvents();
        std::vector<uint8_t> want = PageBytes(page, size);
        std::copy(c.bytes.begin(), c.bytes.end(), want.begin() + n);
        const QString checksumsBefore = form->ChecksumText1->text();

        Enter(c.row, c.typed);
        EXPECT_EQ(PageBytes(page, size), want);
        EXPECT_EQ(form->ChecksumText1->text(), ChecksumsOf(want));
        EXPECT_NE(form->ChecksumText1->text(), checksumsBefore);
        EXPECT_EQ(page.Caret(), caret);
        EXPECT_EQ(page.SelLength(), 0);
        EXPECT_EQ(Shown(c.row), c.shownAfter);
        EXPECT_TRUE(Message().isEmpty()) << Message().toStdString();
    }
    EXPECT_EQ(PageBytes(form->Pages[1], size), others[0]);
    EXPECT_EQ(PageBytes(form->Pages[2], size), others[1]);
    EXPECT_EQ(page.Text().mid(PageLayout().HexPos(n), 2), QByteArray("C4"));
}

// A compared page is marked and counted again after an edit from the
// inspector, as after a typed digit.
TEST_F(Inspector, AnEditIsCountedByTheComparison)
{
    form->CompareWith[1]->trigger();
    ClickOn(form->RichEdit1, PageLayout().HexPos(0x09));
    Enter("u16be", "0x1234");
    EXPECT_EQ(form->StaticText1->text(), U("Страницы 1 и 2: отличаются 2 байта, первый по адресу 0009"));
}

// Input the row cannot hold, a value past the end of the image, or any
// edit while the window is busy: refused with a word why, the page as it was.
TEST_F(Inspector, RefusesWhatItCannotWriteAndChangesNothing)
{
    HexPage& page = form->Pages[0];
    struct Case {
        int byte;
        const char* row;
        QString typed;
        QString why;
    };
    const Case cases[] = {
        {0x20, "u8", "300", "from 0 to 255"},
        {0x20, "i8", "128", "from -128 to 127"},
        {0x20, "u16be", "-1", "from 0 to 65535"},
        {0x20, "bcd2", "12x", "up to 4 decimal digits"},
        {0x20, "bcd4", "123456789", "up to 8 decimal digits"},
        {0x20, "bits", "1012", "eight bits"},
        {0x20, "text", U("Ωmega"), "code page 1251"},
        {0x20, "text", "123456789", "at most 8 characters"},
        {0x20, "text", "", "nothing typed"},
        {0xFF, "u32le", "1", "does not fit"},
        {0xFD, "i32be", "1", "does not fit"},
        {0xFF, "bcd2", "12", "does not fit"},
        {0xFE, "text", "abc", "at most 2 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.typed.toStdString());
        page.SetCaret(PageLayout().HexPos(c.byte));
        QApplication::processEvents();
        const QByteArray before = page.Text();
        const QString checksums = form->ChecksumText1->text();
        Enter(c.row, c.typed);
        EXPECT_EQ(page.Text(), before);
        EXPECT_EQ(form->ChecksumText1->text(), checksums);
        EXPECT_EQ(page.Caret(), PageLayout().HexPos(c.byte));
        EXPECT_TRUE(Message().contains(c.why)) << Message().toStdString();
        // What was typed stays to be mended.
        EXPECT_EQ(Shown(c.row), c.typed);
    }
    // The word goes when the caret moves on.
    QTest::keyClick(form->RichEdit1, Qt::Key_Left);
    QApplication::processEvents();
    EXPECT_TRUE(Message().isEmpty());

    // Busy with an operation: a good value is refused too.
    page.SetCaret(PageLayout().HexPos(0x20));
    const QByteArray before = page.Text();
    form->SetBusy(true);
    Enter("u8", "1");
    form->SetBusy(false);
    EXPECT_EQ(page.Text(), before);
    EXPECT_TRUE(Message().contains("busy")) << Message().toStdString();
}

// The values are those of the page in view: they follow a tab switch, a
// chip read into the page, and a new chip.
TEST_F(Inspector, FollowsThePageInView)
{
    form->Pages[1].WriteByte(0x00, 0x42);
    form->Pages[2].WriteByte(0x00, 0x07);
    ClickOn(form->RichEdit1, PageLayout().HexPos(0));
    EXPECT_EQ(Shown("u8"), "255");
    QTabBar* tabs = form->PageControl1->findChild<QTabBar*>();
    for (const auto& [tab, value] : {std::pair{1, "66"}, std::pair{2, "7"}, std::pair{0, "255"}}) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QApplication::processEvents();
        ASSERT_EQ(form->PageControl1->currentIndex(), tab);
        EXPECT_EQ(Shown("u8"), value) << tab;
    }
    // A change of the page under the caret, not typed in the inspector.
    form->Pages[0].SetCaret(PageLayout().HexPos(0x10));
    FillPage(form->Pages[0], std::vector<uint8_t>(0x20, 0x11));
    form->Pages[0].SetCaret(PageLayout().HexPos(0x10));
    QApplication::processEvents();
    EXPECT_EQ(Shown("u16le"), "4369");

    // Edits go to the page in view.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    ClickOn(form->RichEdit3, PageLayout().HexPos(0x01));
    Enter("u8", "9");
    uint8_t v = 0;
    ASSERT_TRUE(form->Pages[2].ReadByte(0x01, v));
    EXPECT_EQ(v, 9);
    ASSERT_TRUE(form->Pages[0].ReadByte(0x01, v));
    EXPECT_EQ(v, 0x11);

    // A larger chip, blank: the end of the image moves with it.
    form->N24C041Click();
    form->Pages[2].SetCaret(PageLayout().HexPos(0x1FE));
    QApplication::processEvents();
    EXPECT_EQ(Shown("u16le"), "65535");
    EXPECT_EQ(Shown("i32le"), U("—"));
}

// With bytes selected, the inspector stands where a typed digit would land:
// the selection's first byte, whichever way it was made.
TEST_F(Inspector, ASelectionIsInspectedFromItsFirstByte)
{
    form->N24C021Click();
    std::vector<uint8_t> bytes(256);
    for (int n = 0; n < 256; ++n)
        bytes[size_t(n)] = uint8_t(n);
    FillPage(form->Pages[0], bytes);
    ClickOn(form->RichEdit1, PageLayout().HexPos(0x10));
    for (int k = 0; k < 11; ++k)
        QTest::keyClick(form->RichEdit1, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(Shown("u8"), QStringLiteral("16"));
    Enter("u8", "0");
    bytes[0x10] = 0;
    EXPECT_EQ(PageBytes(form->Pages[0], 256), bytes);
}

// A one-letter change of a text that shows marks for bytes without a
// character changes that one byte: the marks keep what they stand for.
TEST_F(Inspector, TextTypedOverKeepsTheBytesItLeaves)
{
    form->N24C021Click();
    std::vector<uint8_t> bytes(256, 0xFF);
    const uint8_t held[] = {0x41, 0x42, 0x00, 0x01, 0x43, 0xAD, 0x98, 0x44};
    std::copy(std::begin(held), std::end(held), bytes.begin() + 0x40);
    FillPage(form->Pages[0], bytes);
    ClickOn(form->RichEdit1, PageLayout().HexPos(0x40));
    QString text = Shown("text");
    ASSERT_EQ(text.size(), 8);
    text[0] = QLatin1Char('X');
    Enter("text", text);
    bytes[0x40] = 'X';
    EXPECT_EQ(PageBytes(form->Pages[0], 256), bytes) << Message().toStdString();
}
