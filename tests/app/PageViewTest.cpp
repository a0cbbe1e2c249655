// The hex page widget with real key events.
#include "app/TForm1.h"
#include "support/PageText.h"
#include "support/ScriptedPrompter.h"
#include "view/HexPageView.h"

#include "base/Texts.h"
#include "base/Translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class PageView : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = QDir::currentPath();
        QDir::setCurrent(BURNWICK_ASSETS);
        form = std::make_unique<TForm1>(prompter);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->RichEdit1->setFocus();
    }
    void TearDown() override
    {
        form.reset();
        QDir::setCurrent(saved_);
    }
    ScriptedPrompter prompter;
    std::unique_ptr<TForm1> form;
    QString saved_;
};

}  // namespace

TEST_F(PageView, TypingIntoAPage)
{
    HexPage& page = form->Pages[0];
    form->TypeAcrossGaps1->trigger(); // the page's own key rules
    ASSERT_FALSE(form->Editor.TypeAcrossGaps);
    page.SetCaret(6);
    QTest::keyClicks(form->RichEdit1, QStringLiteral("1a"));
    EXPECT_EQ(page.Text().mid(6, 2), QByteArray("1A"));
    EXPECT_EQ(page.Text()[36], char(31));
    EXPECT_EQ(page.SelStart(), 8);
    EXPECT_EQ(HexPageView::DisplayChar(31), HexPageView::DisplayChar(0));
    EXPECT_NE(HexPageView::DisplayChar(31), QChar(' '));

    // Arrows, Shift, Backspace, Delete through real key events.
    QTest::keyClick(form->RichEdit1, Qt::Key_Backspace);
    EXPECT_EQ(page.Text().mid(6, 2), QByteArray("1F"));
    EXPECT_EQ(page.SelStart(), 7);
    QTest::keyClick(form->RichEdit1, Qt::Key_Down);
    EXPECT_EQ(page.SelStart(), 53);
    QTest::keyClick(form->RichEdit1, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(page.SelLength(), 1);
    QTest::keyClick(form->RichEdit1, Qt::Key_Home);
    EXPECT_EQ(page.SelLength(), 1);

    // Paste, cut, undo and Enter change nothing.
    const QByteArray before = page.Text();
    page.SetCaret(9);
    QTest::keyClick(form->RichEdit1, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(form->RichEdit1, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(form->RichEdit1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(form->RichEdit1, Qt::Key_Return);
    EXPECT_EQ(page.Text(), before);

    // A Cyrillic letter typed into the character column is its code page 1251 byte.
    page.SetCaret(36);
    QKeyEvent ya(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("Я"));
    QApplication::sendEvent(form->RichEdit1, &ya);
    uint8_t v = 0;
    ASSERT_TRUE(page.ReadByte(0, v));
    EXPECT_EQ(v, 0xDF);
    EXPECT_EQ(HexPageView::DisplayChar(0xDF), QString::fromUtf8("Я").at(0));
    EXPECT_EQ(HexPageView::DisplayChar(0xFF), QString::fromUtf8("я").at(0));
}

// A chord meant for a menu or a shortcut never edits the page, in either column.
TEST_F(PageView, ChordsNeverEditThePage)
{
    HexPage& page = form->Pages[0];
    const QByteArray before = page.Text();
    struct Chord {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;
    };
    const Chord chords[] = {
        {Qt::Key_B, Qt::AltModifier, "b"},          {Qt::Key_C, Qt::AltModifier, "c"},
        {Qt::Key_H, Qt::ControlModifier, "\x08"},   {Qt::Key_5, Qt::MetaModifier, "5"},
        {Qt::Key_Delete, Qt::ControlModifier, ""},  {Qt::Key_Backspace, Qt::AltModifier, ""},
        {Qt::Key_Period, Qt::AltModifier, "."},
    };
    for (int caret : {6, 36}) {
        for (const Chord& c : chords) {
            SCOPED_TRACE(std::to_string(caret) + " key " + std::to_string(int(c.key)));
            page.SetCaret(caret);
            QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
            QApplication::sendEvent(form->RichEdit1, &e);
            EXPECT_EQ(page.Text(), before);
            EXPECT_EQ(page.Caret(), caret);
        }
    }
    // Arrows still move with Ctrl held.
    page.SetCaret(6);
    QTest::keyClick(form->RichEdit1, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(page.Caret(), 7);
}

TEST_F(PageView, KeysGoToTheCurrentPageAndTheCaretStaysInView)
{
    form->AT24C5121Click();
    form->PageControl1->setCurrentIndex(2);
    form->RichEdit3->setFocus();
    HexPage& page = form->Pages[2];
    const int last = 8191;
    page.SetCaret(last * 46 + 6);
    form->RichEdit3->EnsureCaretVisible();
    QTest::keyClicks(form->RichEdit3, QStringLiteral("00"));
    uint8_t v = 0;
    ASSERT_TRUE(page.ReadByte(last * 8, v));
    EXPECT_EQ(v, 0x00);
    EXPECT_EQ(PageBytes(form->Pages[0], 65536), std::vector<uint8_t>(65536, 0xFF));
    EXPECT_GT(form->RichEdit3->verticalScrollBar()->value(), 8000);
    // A click places the caret.
    QTest::mouseClick(form->RichEdit3->viewport(), Qt::LeftButton, {}, QPoint(3 + 7 * form->RichEdit3->CharWidth(), 2));
    EXPECT_EQ(page.Caret() % 46, 7);
}

namespace {

// Runs of ink across one row of the view, as drawn: [left, right] in pixels.
// Runs closer than `join` pixels are one (the two digits of a pair).
std::vector<std::pair<int, int>> InkRuns(const QImage& image, int top, int height, int join)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = top; y < top + height && y < image.height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 128;
        if (!ink)
            continue;
        if (!runs.empty() && x - runs.back().second <= join)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

}  // namespace

// Under the window's own fonts, every digit is drawn where a click selects
// it: click the first digit of each byte of a line, type a pair, and that
// byte (and no other) takes it.
TEST_F(PageView, ClicksLandOnTheDigitsAsDrawn)
{
    HexPageView* view = form->RichEdit1;
    HexPage& page = form->Pages[0];
    for (int k = 0; k < 8; ++k)
        page.WriteByte(k, uint8_t('A' + k));
    page.SetCaret(PageLayout().HexPos(40)); // the caret's bar away from line 0
    const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int cw = view->CharWidth();
    const auto runs = InkRuns(image, 0, view->LineHeight(), cw / 2);
    // "0000", ":", eight pairs, "|", the character column.
    std::string seen;
    for (const auto& [l, r] : runs)
        seen += std::to_string(l) + "-" + std::to_string(r) + " ";
    ASSERT_EQ(runs.size(), 12u) << seen;
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const auto [left, right] = runs[size_t(k + 2)];
        const QRect first = view->CellRect(PageLayout().HexPos(k));
        const QRect second = view->CellRect(PageLayout().HexPos(k) + 1);
        EXPECT_GE(left, first.left() - 1);
        EXPECT_LE(right, second.right() + 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(left + 1, view->LineHeight() / 2));
        EXPECT_EQ(page.Caret(), PageLayout().HexPos(k));
        QTest::keyClicks(view, QStringLiteral("12"));
        for (int n = 0; n < 8; ++n) {
            uint8_t v = 0;
            ASSERT_TRUE(page.ReadByte(n, v));
            EXPECT_EQ(v, n == k ? 0x12 : uint8_t('A' + n)) << n;
        }
        page.WriteByte(k, uint8_t('A' + k));
    }
    // The character column stands in its cells too.
    const auto [left, right] = runs[11];
    EXPECT_GE(left, view->CellRect(36).left() - 1);
    EXPECT_LE(right, view->CellRect(43).right() + 1);
    EXPECT_GE(right, view->CellRect(43).left());
}

// A page is a grid of cells, not a text with gaps: a click on either half
// of a digit, as drawn, puts the caret on that digit, and the digit typed
// next replaces it and nothing else. A click on the space between two pairs
// is the next byte's first digit, one on a character that character; the
// address is the line's first byte, past the line's end its last character.
TEST_F(PageView, AClickOnEitherHalfOfACellTypesIntoThatCell)
{
    HexPageView* view = form->RichEdit1;
    HexPage& page = form->Pages[0];
    // Sixteen different digits, none of them E, each drawn apart from the next.
    const std::vector<uint8_t> line = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xF0};
    std::vector<uint8_t> before(256, 0xFF);
    std::copy(line.begin(), line.end(), before.begin());
    FillPage(page, before);
    page.SetCaret(PageLayout().HexPos(40)); // the caret's bar away from line 0
    const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int cw = view->CharWidth();
    const int y = view->LineHeight() / 2;
    // The ink of each digit, between the colon and the bar.
    std::vector<std::pair<int, int>> digits;
    std::string seen;
    for (const auto& run : InkRuns(image, 0, view->LineHeight(), 1)) {
        seen += std::to_string(run.first) + "-" + std::to_string(run.second) + " ";
        if (run.first > view->CellRect(5).right() && run.second < view->CellRect(29).left())
            digits.push_back(run);
    }
    ASSERT_EQ(digits.size(), 16u) << seen;

    struct Click {
        int x;
        const char* key;
        int byte;      // the byte the key must change
        uint8_t value; // to this
        std::string what;
    };
    std::vector<Click> clicks;
    for (int d = 0; d < 16; ++d) {
        const int n = d / 2;
        const uint8_t typed = d % 2 == 0 ? uint8_t(0xE0 | (line[size_t(n)] & 0x0F)) : uint8_t((line[size_t(n)] & 0xF0) | 0x0E);
        clicks.push_back({digits[size_t(d)].first, "e", n, typed, "left edge of digit " + std::to_string(d)});
        clicks.push_back({digits[size_t(d)].second, "e", n, typed, "right edge of digit " + std::to_string(d)});
    }
    for (int n = 0; n < 7; ++n) {
        const int between = (digits[size_t(2 * n + 1)].second + digits[size_t(2 * n + 2)].first) / 2;
        clicks.push_back({between, "e", n + 1, uint8_t(0xE0 | (line[size_t(n + 1)] & 0x0F)), "space after byte " + std::to_string(n)});
    }
    for (int n = 0; n < 8; ++n) {
        const QRect cell = view->CellRect(36 + n);
        clicks.push_back({cell.left() + 1, "x", n, 'x', "left of character " + std::to_string(n)});
        clicks.push_back({cell.right() - 1, "x", n, 'x', "right of character " + std::to_string(n)});
    }
    clicks.push_back({view->CellRect(1).center().x(), "e", 0, 0xE1, "address"});
    clicks.push_back({view->CellRect(5).center().x(), "e", 0, 0xE1, "space after the colon"});
    clicks.push_back({view->CellRect(43).right() + 2 * cw, "x", 7, 'x', "past the line's end"});

    for (const Click& c : clicks) {
        SCOPED_TRACE(c.what + " at x " + std::to_string(c.x));
        FillPage(page, before);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(c.x, y));
        QTest::keyClicks(view, QLatin1String(c.key));
        auto want = before;
        want[size_t(c.byte)] = c.value;
        const auto now = PageBytes(page, 256);
        EXPECT_EQ(std::vector<uint8_t>(now.begin(), now.begin() + 8), std::vector<uint8_t>(want.begin(), want.begin() + 8));
        EXPECT_TRUE(std::equal(now.begin() + 8, now.end(), want.begin() + 8)); // the other lines untouched
    }
}

namespace {

// The window's box of that name, once shown.
QDialog* Box(TForm1& f, const char* name)
{
    QDialog* box = f.findChild<QDialog*>(QLatin1String(name));
    return box && box->isVisible() ? box : nullptr;
}

}  // namespace

// Go to Address through keys: Ctrl+G, an address, Return; one past the chip
// is refused in the box with the range and nothing moves; after Escape the
// keys go to the page.
TEST_F(PageView, GoToAddressThroughKeys)
{
    HexPage& page = form->Pages[0];
    const int caret = page.Caret();
    QTest::keyClick(form->RichEdit1, Qt::Key_G, Qt::ControlModifier);
    QDialog* box = Box(*form, "GoToBox");
    ASSERT_TRUE(box);
    auto* line = box->findChild<QLineEdit*>(QStringLiteral("Line"));
    // Not an address: said in two lines, both shown whole.
    auto* message = box->findChild<QLabel*>(QStringLiteral("Message"));
    QTest::keyClicks(line, QStringLiteral("1x"));
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(message->text(), U(Texts::NotAnAddress));
    EXPECT_GE(message->heightForWidth(message->width()), 2 * message->fontMetrics().height());
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_LE(message->geometry().bottom(), box->contentsRect().bottom());
    line->clear();
    QTest::keyClicks(line, QStringLiteral("100"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("Message"))->text(), U(Texts::AddressPastEnd).arg(QStringLiteral("00FF")));
    EXPECT_EQ(page.Caret(), caret);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("0x3a"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0x3A));
    QApplication::processEvents(); // as between a user's keys
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    uint8_t v = 0;
    ASSERT_TRUE(page.ReadByte(0x3A, v));
    EXPECT_EQ(v, 0x12);
}

// Find through keys: Ctrl+F, hex bytes with ??, Return finds the next match;
// F3 and Shift+F3 go on; at the end it wraps and says so; text finds text;
// nothing found moves nothing; Escape gives the keys to the page.
TEST_F(PageView, FindThroughKeys)
{
    HexPage& page = form->Pages[0];
    for (int at : {0x10, 0x80, 0xF0})
        for (int k = 0; k < 4; ++k)
            page.WriteByte(at + k, uint8_t("\xDE\xAD\x01\xEF"[k] + (k == 2 ? at : 0)));
    page.WriteByte(0x40, 'O');
    page.WriteByte(0x41, 'K');
    page.SetCaret(PageLayout().HexPos(0x20));
    QTest::keyClick(form->RichEdit1, Qt::Key_F, Qt::ControlModifier);
    QDialog* box = Box(*form, "FindBox");
    ASSERT_TRUE(box);
    auto* line = box->findChild<QLineEdit*>(QStringLiteral("Line"));
    QTest::keyClicks(line, QStringLiteral("DEAD ?? ef"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0x80));
    EXPECT_EQ(form->StaticText1->text(), U(Texts::FoundAt).arg(QStringLiteral("0080")));
    EXPECT_TRUE(form->RichEdit1->Marked(0x83) && !form->RichEdit1->Marked(0x84));
    QTest::keyClick(line, Qt::Key_F3);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0xF0));
    QTest::keyClick(line, Qt::Key_F3);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0x10));
    EXPECT_EQ(form->StaticText1->text(), U(Texts::FoundWrapped).arg(QStringLiteral("0010")));
    QTest::keyClick(line, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0xF0));
    EXPECT_EQ(form->StaticText1->text(), U(Texts::FoundWrappedBack).arg(QStringLiteral("00F0")));
    // Text, as the character column shows it.
    box->findChild<QCheckBox*>(QStringLiteral("AsText"))->setChecked(true);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("OK"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0x40));
    // Nothing found: said, and nothing moves.
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("nowhere"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0x40));
    EXPECT_EQ(form->StaticText1->text(), U(Texts::NotFound).arg(QStringLiteral("nowhere")));
    // Escape: the next digits typed land on the found byte.
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
    uint8_t v = 0;
    ASSERT_TRUE(page.ReadByte(0x40, v));
    EXPECT_EQ(v, 0x99);
}

namespace {

// A key as a user types it: the event loop has run since the last one, and
// the key goes to the window that has the keyboard, through its shortcuts,
// as the platform delivers it. With no such window it goes nowhere.
void UserKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QApplication::processEvents();
    if (QWindow* w = QGuiApplication::focusWindow())
        QTest::keyClick(w, key, mods);
}

void UserTypes(const char* text)
{
    for (const char* c = text; *c; ++c) {
        QApplication::processEvents();
        if (QWindow* w = QGuiApplication::focusWindow())
            QTest::keyClick(w, *c);
    }
}

}  // namespace

// Once the find box has gone (Return, then Escape), the main window has the
// keys again, with no click on it: F3 finds the next match, Ctrl+F opens the
// box again, and Ctrl+G the Go to box, whose Return gives them back too.
TEST_F(PageView, TheKeysComeBackToTheWindowWhenABoxCloses)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    HexPage& page = form->Pages[0];
    for (int at : {0x10, 0x50, 0x90})
        page.WriteByte(at, 0xA5);
    page.SetCaret(0);
    UserKey(Qt::Key_F, Qt::ControlModifier);
    QDialog* box = Box(*form, "FindBox");
    ASSERT_TRUE(box);
    UserTypes("a5");
    UserKey(Qt::Key_Return);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0x10));
    UserKey(Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    UserKey(Qt::Key_F3);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0x50));
    UserKey(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(box->isVisible());
    UserKey(Qt::Key_Escape);

    // Go to closes on Return.
    UserKey(Qt::Key_G, Qt::ControlModifier);
    QDialog* go = Box(*form, "GoToBox");
    ASSERT_TRUE(go);
    UserTypes("20");
    UserKey(Qt::Key_Return);
    EXPECT_FALSE(go->isVisible());
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0x20));
    UserKey(Qt::Key_F3);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0x50));
    UserTypes("7");
    uint8_t v = 0;
    ASSERT_TRUE(page.ReadByte(0x50, v));
    EXPECT_EQ(v, 0x75);
}

// What the find box says when it cannot search, whole in the box however
// many lines it takes: with Text ticked, the character the page's code page
// has not, or that there is nothing to find; hex that is not hex.
TEST_F(PageView, TheFindBoxSaysWhyItCannotSearch)
{
    struct Case {
        bool text;
        const char* typed;
        QString said;
    };
    const Case cases[] = {
        {true, "日", U(Texts::NotInCodePage).arg(U("日"))},
        {true, "ok😀x", U(Texts::NotInCodePage).arg(U("😀"))},
        {true, "Яя€ü", U(Texts::NotInCodePage).arg(U("ü"))},
        {true, "", U(Texts::NothingToFind)},
        {false, "  ", U(Texts::NothingToFind)},
        {false, "DE AD G0", U(Texts::NotAPattern)},
    };
    QTest::keyClick(form->RichEdit1, Qt::Key_F, Qt::ControlModifier);
    QDialog* box = Box(*form, "FindBox");
    ASSERT_TRUE(box);
    auto* line = box->findChild<QLineEdit*>(QStringLiteral("Line"));
    auto* message = box->findChild<QLabel*>(QStringLiteral("Message"));
    auto* asText = box->findChild<QCheckBox*>(QStringLiteral("AsText"));
    const QByteArray page = form->Pages[0].Text();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        asText->setChecked(c.text);
        line->setText(U(c.typed));
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(message->text(), c.said);
        EXPECT_EQ(form->Pages[0].Text(), page);
        // Shown whole: the label has the height its lines need, inside the box.
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
        EXPECT_LE(message->geometry().bottom(), box->contentsRect().bottom());
    }
    // The hex message takes two lines at least, and shows them.
    EXPECT_GE(message->heightForWidth(message->width()), 2 * message->fontMetrics().height());

    // In English too.
    ASSERT_TRUE(InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates)));
    asText->setChecked(true);
    line->setText(U("日本"));
    QTest::keyClick(line, Qt::Key_Return);
    RemoveTranslation();
    EXPECT_EQ(message->text(), U("The character “日” is not in code page 1251, so the page cannot hold it"));
}

// A search that went round says so, and which way: in English, past the
// chip's end and on from its start, or (Find Previous) round its start.
TEST_F(PageView, AFindThatWentRoundSaysSo)
{
    struct RemoveAtEnd {
        ~RemoveAtEnd() { RemoveTranslation(); }
    } restore;
    ASSERT_TRUE(InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates)));
    HexPage& page = form->Pages[0];
    page.WriteByte(0x10, 0x5A);
    page.SetCaret(PageLayout().HexPos(0x20));
    QTest::keyClick(form->RichEdit1, Qt::Key_F, Qt::ControlModifier);
    QDialog* box = Box(*form, "FindBox");
    ASSERT_TRUE(box);
    auto* line = box->findChild<QLineEdit*>(QStringLiteral("Line"));
    QTest::keyClicks(line, QStringLiteral("5A"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(form->StaticText1->text(), QStringLiteral("Found at address 0010, after going round from the end of the chip to its start"));
    QTest::keyClick(line, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(0x10));
    EXPECT_EQ(form->StaticText1->text(), QStringLiteral("Found at address 0010, after going round from the start of the chip to its end"));
}

// Edit > Type Across Byte Gaps, on at first: typing flows from byte to
// byte, over a line's end and round the chip's. Off, the key after a byte's
// second digit steps over the space, as the page's key rules have it. The
// character column loses no character at a line's end either way. The caret
// is put where a user clicks, on the digit or character as drawn; the
// choice is kept for the next start, and a choice kept stands.
TEST_F(PageView, TypingAcrossByteGapsByChoice)
{
    HexPageView* view = form->RichEdit1;
    HexPage& page = form->Pages[0];
    QAction* across = form->TypeAcrossGaps1;
    ASSERT_TRUE(across->isCheckable());
    EXPECT_TRUE(across->isChecked());
    EXPECT_TRUE(form->Edit2->actions().contains(across));
    struct Case {
        bool on;
        int at; // the position clicked
        const char* typed;
        std::vector<std::pair<int, uint8_t>> bytes; // address, value after
        int caret;
    };
    const int hex0 = PageLayout().HexPos(0), hex7 = PageLayout().HexPos(7), char6 = PageLayout().CharPos(6);
    const Case cases[] = {
        {false, hex0, "DEADBEEF", {{0, 0xDE}, {1, 0xDB}, {2, 0xEF}, {3, 0xFF}}, PageLayout().HexPos(3) - 1},
        {true, hex0, "DEADBEEF", {{0, 0xDE}, {1, 0xAD}, {2, 0xBE}, {3, 0xEF}, {4, 0xFF}}, PageLayout().HexPos(4)},
        {true, hex0, "12 34 56 78", {{0, 0x12}, {1, 0x34}, {2, 0x56}, {3, 0x78}}, PageLayout().HexPos(4)}, // a space typed for the gap
        {false, hex0, "12 34", {{0, 0x12}, {1, 0x34}}, PageLayout().HexPos(2) - 1},
        // Over a line's end in the hex columns: on, the next line's first byte
        // takes the next pair; off, a key goes on the jump.
        {true, hex7, "1234", {{7, 0x12}, {8, 0x34}, {9, 0xFF}}, PageLayout().HexPos(9)},
        {false, hex7, "1234", {{7, 0x12}, {8, 0x4F}}, PageLayout().HexPos(8) + 1},
        // Over a line's end in the character column, either way.
        {true, char6, "WXYZ", {{6, 'W'}, {7, 'X'}, {8, 'Y'}, {9, 'Z'}, {10, 0xFF}}, PageLayout().CharPos(10)},
        {false, char6, "WXYZ", {{6, 'W'}, {7, 'X'}, {8, 'Y'}, {9, 'Z'}, {10, 0xFF}}, PageLayout().CharPos(10)},
        {true, PageLayout().HexPos(6) + 2, "aabbcc", {{7, 0xAA}, {8, 0xBB}, {9, 0xCC}}, PageLayout().HexPos(10)}, // clicked on a gap
        {true, -255, "5a6b", {{255, 0x5A}, {0, 0x6B}}, PageLayout().HexPos(1)},
        {true, PageLayout().HexPos(1), "g", {{1, 0xFF}}, PageLayout().HexPos(1) + 1}, // a key that writes nothing only steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.on ? " on" : " off") + " at " + std::to_string(c.at));
        FillPage(page, std::vector<uint8_t>(256, 0xFF));
        if (across->isChecked() != c.on)
            across->trigger();
        if (c.at >= 0) {
            view->verticalScrollBar()->setValue(0);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellRect(c.at).center());
            // On a gap, the click lands on the next byte's first digit.
            ASSERT_EQ(page.Caret(), PageLayout().CellAt(PageLayout().LineOf(c.at), PageLayout().ColumnOf(c.at)));
        } else {
            page.SetCaret(PageLayout().HexPos(-c.at)); // the chip's last byte, out of view
        }
        QTest::keyClicks(view, QLatin1String(c.typed));
        for (const auto& [n, want] : c.bytes) {
            uint8_t v = 0;
            ASSERT_TRUE(page.ReadByte(n, v));
            EXPECT_EQ(v, want) << n;
        }
        EXPECT_EQ(page.Caret(), c.caret);
    }
    // Backspace and Delete go on as they were.
    page.SetCaret(PageLayout().HexPos(2) + 1);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(page.Caret(), PageLayout().HexPos(2) + 2);

    ASSERT_TRUE(across->isChecked());
    form.reset();
    form = std::make_unique<TForm1>(prompter);
    EXPECT_TRUE(form->TypeAcrossGaps1->isChecked());
    form->TypeAcrossGaps1->trigger();
    form = std::make_unique<TForm1>(prompter);
    EXPECT_FALSE(form->TypeAcrossGaps1->isChecked()); // kept off: stays off
    EXPECT_FALSE(form->Editor.TypeAcrossGaps);
}
