// A chip above 64 KiB in the real window: its page's lines take a fifth
// address digit, and everything that turns a place of the page into an
// address (clicks, keys, the caret field, Go to, Find, files) follows.
#include "FormFixture.h"

#include "app/CaretValuesWindow.h"
#include "chips/ChipCatalogue.h"

namespace {

constexpr int kSize = 262144; // an AT24CM02

QDialog* Box(TForm1& f, const char* name)
{
    QDialog* box = f.findChild<QDialog*>(QLatin1String(name));
    return box && box->isVisible() ? box : nullptr;
}

// Types into a box's line, replacing what was there, then Return.
void Enter(QDialog* box, const QString& text)
{
    auto* line = box->findChild<QLineEdit*>(QStringLiteral("Line"));
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

// The caret put on a cell as a user does: the line scrolled into view, a
// click where the cell is drawn.
void ClickOn(HexPageView* view, int position)
{
    view->verticalScrollBar()->setValue(view->Page().Layout().LineOf(position));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellRect(position).center());
    QApplication::processEvents();
}

// A line of the page as the bytes make it: five address digits, the pairs,
// the bar and the characters.
QByteArray LineOf(const std::vector<uint8_t>& bytes, int line)
{
    QByteArray s = QByteArray::number(line * 8, 16).toUpper().rightJustified(5, '0') + ':';
    for (int k = 0; k < 8; ++k)
        s += ' ' + QByteArray::number(bytes[size_t(line * 8 + k)] | 0x100, 16).toUpper().mid(1);
    s += "   |   ";
    for (int k = 0; k < 8; ++k)
        s += HexPage::CharFor(bytes[size_t(line * 8 + k)]);
    return s;
}

QString Caret(const TForm1& f) { return f.CaretText1->text(); }

}  // namespace

TEST_F(Form, AChipAbove64KiBReadEditedFoundAndSaved)
{
    PtyRig rig("AT24CM02", 0);
    ASSERT_TRUE(rig.opened) << rig.openError;
    std::vector<uint8_t> memory = RandomBytes(kSize, 39);
    const uint8_t pattern[] = {0xDE, 0xAD, 0xBE, 0xEF};
    std::copy(pattern, pattern + 4, memory.begin() + 0x2FFF3);
    rig.sim.Chip().Memory = memory;
    rig.Start();
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.SelectChip(*ChipCatalogue::FindByName("AT24CM02"));
    ConnectTo(f, rig);
    f.Button1Click();
    HexPage& page = f.Pages[0];
    ASSERT_EQ(PageBytes(page, kSize), memory);
    EXPECT_EQ(page.Length(), 47 * 32768 - 2);
    EXPECT_EQ(page.Text().left(47), LineOf(memory, 0) + "\r\n");
    EXPECT_EQ(page.Text().mid(47 * 8192, 45), LineOf(memory, 8192));
    EXPECT_EQ(page.Text().mid(47 * 32767), LineOf(memory, 32767));

    // Clicks where the digits and characters are drawn, past line 8192.
    HexPageView* view = f.RichEdit1;
    EXPECT_LE(view->CellRect(page.CharPos(7)).right(), view->viewport()->width()); // the whole line in view
    view->setFocus();
    ClickOn(view, page.HexPos(0x10009) + 1);
    EXPECT_EQ(page.Caret(), page.HexPos(0x10009) + 1);
    EXPECT_EQ(Caret(f), QStringLiteral("10009: %1").arg(memory[0x10009], 2, 16, QLatin1Char('0')).toUpper());
    ClickOn(view, page.HexPos(0x10009));
    QTest::keyClicks(view, QStringLiteral("5a6b"));
    memory[0x10009] = 0x5A;
    memory[0x1000A] = 0x6B;
    EXPECT_EQ(page.Caret(), page.HexPos(0x1000B));
    EXPECT_EQ(page.Text().mid(47 * 0x2001, 45), LineOf(memory, 0x2001));
    ClickOn(view, page.CharPos(0x3FFFF));
    EXPECT_EQ(page.Caret(), page.CharPos(0x3FFFF));
    QTest::keyClicks(view, QStringLiteral("Q"));
    memory[0x3FFFF] = 'Q';
    EXPECT_EQ(page.Text().mid(47 * 32767), LineOf(memory, 32767));
    ClickOn(view, page.HexPos(0x12));
    EXPECT_EQ(Caret(f), QStringLiteral("00012: %1").arg(memory[0x12], 2, 16, QLatin1Char('0')).toUpper());

    // Go to an address past FFFF; one past the chip is refused with its last address.
    f.GoToAddress1->trigger(); // Edit > Go to Address...
    QDialog* box = Box(f, "GoToBox");
    ASSERT_TRUE(box);
    Enter(box, QStringLiteral("40000"));
    EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("Message"))->text(), U(Texts::AddressPastEnd).arg(QStringLiteral("3FFFF")));
    Enter(box, QStringLiteral("3FFF0"));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(page.Caret(), page.HexPos(0x3FFF0));
    EXPECT_EQ(Caret(f), QStringLiteral("3FFF0: %1").arg(memory[0x3FFF0], 2, 16, QLatin1Char('0')).toUpper());
    EXPECT_LE(f.CaretText1->sizeHint().width(), f.CaretText1->width()); // the field holds five digits
    const int top = view->verticalScrollBar()->value();
    EXPECT_TRUE(top <= 0x7FFE && 0x7FFE < top + view->viewport()->height() / view->CellRect(0).height());

    // The caret's values name the byte with as many digits.
    f.Inspector1->trigger();
    auto* inspector = f.findChild<CaretValuesWindow*>(QStringLiteral("CaretValuesWindow"));
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->findChild<QLabel*>(QStringLiteral("Where"))->text(), QStringLiteral("Address 3FFF0"));
    ClickOn(view, page.HexPos(0x40));
    EXPECT_EQ(inspector->findChild<QLabel*>(QStringLiteral("Where"))->text(), QStringLiteral("Address 00040"));
    inspector->close();
    ClickOn(view, page.HexPos(0x3FFF0));

    // Find from there goes round to the pattern.
    f.Find1->trigger();
    box = Box(f, "FindBox");
    ASSERT_TRUE(box);
    Enter(box, QStringLiteral("DE AD BE EF"));
    EXPECT_EQ(page.Caret(), page.HexPos(0x2FFF3));
    EXPECT_EQ(f.StaticText1->text(), U(Texts::FoundWrapped).arg(QStringLiteral("2FFF3")));
    EXPECT_TRUE(view->Marked(0x2FFF6) && !view->Marked(0x2FFF7));
    box->reject();

    // Saved as Intel HEX and as S-records and opened again: every byte back,
    // the addresses past FFFF in the records that hold them.
    QTemporaryDir dir;
    const struct {
        const char* name;
        const char* holds; // the record of the last 32 bytes, or the 04 record before them
    } files[] = {{"wide.hex", ":020000040003"}, {"wide.s28", "S22403FFE0"}};
    for (const auto& c : files) {
        SCOPED_TRACE(c.name);
        prompter.saveAnswers = {{dir.filePath(QLatin1String(c.name)), 1}};
        f.Save1Click();
        ASSERT_EQ(f.FileName, dir.filePath(QLatin1String(c.name)));
        EXPECT_TRUE(ReadFile(f.FileName).contains(c.holds));
        page.WriteByte(0x10009, 0);
        page.WriteByte(0x3FFFF, 0);
        prompter.openAnswers = {f.FileName};
        f.Open1Click();
        EXPECT_EQ(PageBytes(page, kSize), memory);
        EXPECT_EQ(page.Text().mid(47 * 32767), LineOf(memory, 32767));
    }

    // Page 2 differs past FFFF: the comparison and F8 find it there.
    std::vector<uint8_t> other = memory;
    other[0x2FFF3] ^= 0xFF;
    other[0x3FFF8] ^= 0xFF;
    FillPage(f.Pages[1], other);
    f.CompareWith[1]->trigger();
    EXPECT_EQ(f.StaticText1->text(), Count(Texts::CompareDiffers, 2).arg(1).arg(2).arg(QStringLiteral("2FFF3")));
    page.SetCaret(page.HexPos(0x20000));
    f.NextDifference1->trigger();
    EXPECT_EQ(page.Caret(), page.HexPos(0x2FFF3));
    EXPECT_TRUE(f.StaticText1->text().contains(QLatin1String("0x2FFF3"))) << f.StaticText1->text().toStdString();
    f.NextDifference1->trigger();
    EXPECT_EQ(page.Caret(), page.HexPos(0x3FFF8));
    EXPECT_EQ(Caret(f), QStringLiteral("3FFF8: %1").arg(memory[0x3FFF8], 2, 16, QLatin1Char('0')).toUpper());

    // Back to one of the twenty: the 46-position line.
    f.SelectChip(*ChipCatalogue::FindByName("AT24C512"));
    EXPECT_EQ(page.Layout(), PageLayout());
    EXPECT_EQ(page.Text().mid(46 * 8191), QByteArray("FFF8: FF FF FF FF FF FF FF FF   |   ") + QByteArray(8, char(0xFF)));
}
