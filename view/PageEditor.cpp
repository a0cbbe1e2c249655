#include "view/PageEditor.h"

#include <cstring>

namespace {

constexpr uint8_t kErase = 46;

bool IsAcceptedHexDigit(uint8_t c) { return c != 0 && std::strchr("0123456789abcdefABCDEF", c) != nullptr; }

}  // namespace

void PageEditor::EditCell(HexPage& page, int position, int column, int line, uint8_t ch)
{
    const PageLayout& layout = page.Layout();
    const PageLayout::Place at = layout.At(line, column);
    const bool hexCell = at.Kind == PageLayout::Cell::HighDigit || at.Kind == PageLayout::Cell::LowDigit;
    const bool charCell = at.Kind == PageLayout::Cell::Character;
    if (!hexCell && !charCell)
        return;
    const int pairPos = layout.HexPos(at.Byte);
    const int charPos = layout.CharPos(at.Byte);

    if (hexCell) {
        if (!IsAcceptedHexDigit(ch) && ch != kErase && !BackspacePending)
            return;
        if (ch == kErase || BackspacePending)
            ch = 'F';
        if (ch >= 'a' && ch <= 'f')
            ch = uint8_t(ch - 'a' + 'A');
        page.SetCharAt(position, char(ch));
        const QByteArray& t = page.Text();
        const int hi = HexPage::HexValue(t[pairPos]);
        const int lo = HexPage::HexValue(t[pairPos + 1]);
        const uint8_t v = uint8_t((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
        page.SetCharAt(charPos, HexPage::CharFor(v));
    } else {
        if (ch == kErase || BackspacePending)
            ch = 255;
        // Typed straight into the character column: the code stands as typed.
        page.SetCharAt(position, char(ch));
        page.SetCharAt(pairPos, HexPage::HexDigit(ch >> 4));
        page.SetCharAt(pairPos + 1, HexPage::HexDigit(ch));
    }
    page.SetCaret(position);
}

void PageEditor::RichEdit1KeyDown(HexPage& page, int& key, int chipSize)
{
    const PageLayout& layout = page.Layout();
    const int p = page.SelStart();
    const int line = layout.LineOf(p);
    const int column = layout.ColumnOf(p);
    const int last = PageLayout::Line(chipSize - 1);
    BackspacePending = false;

    switch (key) {
    case Vk::Backspace: {
        key = Vk::Left;
        int target = p;
        // From a line's first digit or character, back round to the end of
        // the line above (the last line from the first).
        if (column == layout.HexColumn(0)) {
            target = layout.AfterHex(line == 0 ? last : line - 1);
            key = 0;
        } else if (column == layout.CharColumn(0)) {
            target = layout.AfterChars(line == 0 ? last : line - 1);
            key = 0;
        }
        page.SetCaret(target);
        BackspacePending = true;
        break;
    }
    case Vk::Left:
    case Vk::Up:
    case Vk::Right:
    case Vk::Down:
        break;
    case Vk::Delete: {
        EditCell(page, p, column, line, kErase);
        int target = p;
        if (column == layout.HexEndColumn())
            target = layout.BeforeHex(line == last ? 0 : line + 1);
        else if (column == layout.LineChars())
            target = layout.BeforeChars(line == last ? 0 : line + 1);
        page.SetCaret(target);
        key = Vk::Right;
        break;
    }
    default:
        key = 0;
    }
}

bool PageEditor::RichEdit1KeyPress(HexPage& page, uint8_t& key, int chipSize)
{
    const PageLayout& layout = page.Layout();
    int p = page.SelStart();
    int line = layout.LineOf(p);
    int column = layout.ColumnOf(p);
    if (key == 13) {
        key = 0;
        return false;
    }
    const int last = PageLayout::Line(chipSize - 1);
    const int next = line == last ? 0 : line + 1;
    // Every key typed in the character column is a character kept: one typed
    // on a line's end (the caret put there by an arrow) goes into the next
    // line's first cell, not into the gap. Backspace there only steps.
    if (column == layout.LineChars() && !BackspacePending) {
        line = next;
        column = layout.FirstCharColumn();
        p = layout.Position(line, column);
        page.SetCaret(p);
    }
    EditCell(page, p, column, line, key);
    if (BackspacePending)
        return false;
    // Past a line's last digit, on to the next line (the first from the
    // last); the step right that follows lands on its first digit. After a
    // line's last character the caret goes to the next line's first at once.
    if (column == layout.HexEndColumn())
        page.SetCaret(layout.BeforeHex(next));
    else if (column == layout.CharColumn(PageLayout::BytesPerLine - 1))
        page.SetCaret(layout.BeforeChars(line == last ? 0 : line + 1));
    key = 0;
    return true;
}

void PageEditor::Key(HexPage& page, int vk, bool shift, int ch, int chipSize)
{
    const PageLayout& layout = page.Layout();
    int k = vk;
    RichEdit1KeyDown(page, k, chipSize);
    if (k >= Vk::Left && k <= Vk::Down)
        page.MoveCaret(k, shift);
    if (ch < 0)
        return;
    const int at = page.SelStart();
    // Typing across the gaps, a space typed on a byte's first digit is the
    // gap the caret has already stepped over: taken, and nothing moves, so
    // that "DE AD" lands as "DEAD" does.
    if (TypeAcrossGaps && ch == ' ' && layout.At(at).Kind == PageLayout::Cell::HighDigit)
        return;
    uint8_t c = uint8_t(ch);
    if (RichEdit1KeyPress(page, c, chipSize)) {
        int right = Vk::Right;
        RichEdit1KeyDown(page, right, chipSize);
        page.MoveCaret(right, false);
        // The next byte follows the last of a line, and the first byte the last of the chip.
        const PageLayout::Place typed = layout.At(at);
        const bool wrote = IsAcceptedHexDigit(uint8_t(ch)) || ch == kErase;
        if (TypeAcrossGaps && wrote && typed.Kind == PageLayout::Cell::LowDigit)
            page.SetCaret(layout.HexPos((typed.Byte + 1) % chipSize));
    }
}
