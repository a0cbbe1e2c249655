#include "view/HexPage.h"

#include "base/HexDigits.h"

#include <algorithm>

int HexPage::HexValue(char c) { return HexDigitValue(c); }

QByteArray HexPage::BlankLine(int line, PageLayout layout)
{
    static const char kTail[] = ": FF FF FF FF FF FF FF FF   |   ";
    QByteArray s(layout.LineChars(), char(0xFF));
    const unsigned a = unsigned(line) * 8u;
    const int digits = layout.AddressDigits();
    for (int k = 0; k < digits; ++k)
        s[k] = HexDigit(int(a >> (4 * (digits - 1 - k))));
    std::copy(kTail, kTail + sizeof(kTail) - 1, s.begin() + digits);
    return s;
}

void HexPage::Clear()
{
    text_.clear();
    anchor_ = caret_ = 0;
    Notify();
}

void HexPage::AppendLine(const QByteArray& line)
{
    text_.append(line);
    text_.append("\r\n", 2);
    anchor_ = caret_ = Length();
    Notify();
}

int HexPage::Clamp(int p) const { return std::clamp(p, 0, Length()); }

void HexPage::SetSelStart(int p)
{
    anchor_ = caret_ = Clamp(p);
    Notify();
}

void HexPage::SetSelLength(int n)
{
    const int start = SelStart();
    anchor_ = start;
    caret_ = Clamp(start + std::max(n, 0));
    Notify();
}

void HexPage::Select(int anchor, int caret)
{
    anchor_ = Clamp(anchor);
    caret_ = Clamp(caret);
    Notify();
}

QByteArray HexPage::SelText() const { return text_.mid(SelStart(), SelLength()); }

void HexPage::ReplaceSelection(const QByteArray& s)
{
    const int start = SelStart();
    const int len = SelLength();
    if (s.size() == len)
        std::copy(s.begin(), s.end(), text_.begin() + start);
    else
        text_.replace(start, len, s);
    anchor_ = caret_ = start + int(s.size());
    Notify();
}

void HexPage::MoveCaret(int vk, bool shift)
{
    const int len = Length();
    int p = caret_;
    if (!shift && anchor_ != caret_ && (vk == 37 || vk == 39)) {
        // A plain Left or Right with a selection collapses it to that side.
        p = vk == 37 ? SelStart() : SelStart() + SelLength();
        anchor_ = caret_ = p;
        Notify();
        return;
    }
    const int line = layout_.LineOf(p);
    const int col = layout_.ColumnOf(p);
    const int lineLen = layout_.LineLen();
    switch (vk) {
    case 37: // Left: over a line break from column 0 to the last column above
        if (p > 0)
            p = col == 0 ? p - 2 : p - 1;
        break;
    case 39: // Right: from the last column to column 0 of the next line
        if (p < len)
            p = col == layout_.LineChars() ? p + 2 : p + 1;
        break;
    case 38: // Up keeps the column: all lines are the same length
        if (line > 0)
            p -= lineLen;
        break;
    case 40:
        if (p + lineLen <= len)
            p += lineLen;
        break;
    default:
        return;
    }
    caret_ = Clamp(p);
    if (!shift)
        anchor_ = caret_;
    Notify();
}

bool HexPage::ReadByte(int n, uint8_t& v) const
{
    const int p = HexPos(n);
    if (p + 1 >= Length())
        return false;
    const int b = HexPairValue(text_[p], text_[p + 1]);
    if (b < 0)
        return false;
    v = uint8_t(b);
    return true;
}

void HexPage::WriteByte(int n, uint8_t v)
{
    char* d = text_.data();
    d[CharPos(n)] = CharFor(v);
    const int p = HexPos(n);
    d[p] = HexDigit(v >> 4);
    d[p + 1] = HexDigit(v);
    anchor_ = caret_ = p + 2;
    Notify();
}

void HexPage::WriteHexDigits(int n, char hi, char lo)
{
    char* d = text_.data();
    const int p = HexPos(n);
    d[p] = hi;
    d[p + 1] = lo;
    const int h = HexDigitValue(hi);
    const int l = HexDigitValue(lo);
    d[CharPos(n)] = CharFor(uint8_t((h < 0 ? 0 : h) * 16 + (l < 0 ? 0 : l)));
    Notify();
}

void HexPage::SetCharAt(int pos, char c)
{
    text_.data()[pos] = c;
    Notify();
}

int HexPage::FirstUnreadableByte(int size) const
{
    uint8_t v = 0;
    for (int n = 0; n < size; ++n)
        if (!ReadByte(n, v))
            return n;
    return -1;
}
