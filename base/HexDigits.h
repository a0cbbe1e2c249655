#pragma once

#include <QChar>

// Hex digits, read and written the one way every part of the program uses:
// 0-9, A-F and a-f are digits, nothing else is (no sign, no space, no
// letters from other scripts); digits are written in upper case.

// 0..15, or -1 for a character that is not a hex digit.
constexpr int HexDigitValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The same for text the user types (a character outside ASCII is no digit).
constexpr int HexDigitValue(QChar c) { return c.unicode() < 0x80 ? HexDigitValue(char(c.unicode())) : -1; }

constexpr bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

// The byte two digits stand for, or -1 when either is not a digit.
constexpr int HexPairValue(char hi, char lo)
{
    const int h = HexDigitValue(hi), l = HexDigitValue(lo);
    return h < 0 || l < 0 ? -1 : h << 4 | l;
}

// The digit of the low four bits of v.
constexpr char HexDigitChar(int v) { return "0123456789ABCDEF"[v & 15]; }
