#pragma once

#include "base/Addresses.h"

// Where everything stands in the text of a hex page, both ways: from a
// byte's address to its line, its columns and its text positions, and from
// a position (or a line and column) back to the byte and the kind of cell
// there. Eight bytes a line, 46 positions a line (the line break counts as
// two, CR LF), the last line without its break:
//
//   0000: FF FF FF FF FF FF FF FF   |   yyyyyyyy
//   0     6  9                   29 32  36     43
//
// A chip above 64 KiB needs a fifth address digit; its lines are 47
// positions, everything after the address one further along:
//
//   00000: FF FF FF FF FF FF FF FF   |   yyyyyyyy
//   0      7  10                  30 33  37     44
//
// Every other part of the program asks a page's layout; none counts columns.
class PageLayout {
public:
    static constexpr int BytesPerLine = 8;
    static constexpr int PairStride = 3; // two digits and a space

    // The layout of the 46-position line.
    constexpr PageLayout() = default;
    // The layout a chip of `chipSize` bytes needs: five address digits
    // where its last address does not fit in four.
    constexpr explicit PageLayout(int chipSize) : digits_(::AddressDigits(chipSize)) {}

    constexpr int AddressDigits() const { return digits_; }
    constexpr int LineChars() const { return digits_ + 40; }           // visible characters a line
    constexpr int LineLen() const { return LineChars() + 2; }          // positions a line, line break included
    constexpr int FirstHexColumn() const { return digits_ + 2; }       // byte 0's first digit
    constexpr int HexEndColumn() const { return FirstHexColumn() + PairStride * BytesPerLine - 1; } // just after the last pair
    constexpr int BarColumn() const { return digits_ + 28; }
    constexpr int FirstCharColumn() const { return digits_ + 32; }     // byte 0's character
    bool operator==(const PageLayout& o) const { return digits_ == o.digits_; }
    bool operator!=(const PageLayout& o) const { return digits_ != o.digits_; }

    // What stands at a column of a line.
    enum class Cell {
        Address,   // the address and its colon, up to byte 0's pair
        HighDigit, // a pair's first digit
        LowDigit,  // a pair's second digit
        Space,     // after a pair: the space before the next, or the gap with the bar
        Character, // the character column
        LineEnd,   // after the last character: the line break
    };
    struct Place {
        // The byte the cell belongs to: for the address, the line's first
        // byte; for a space, the byte of the pair before it; for the line
        // end, the line's last byte.
        int Byte;
        Cell Kind;
        bool operator==(const Place& o) const { return Byte == o.Byte && Kind == o.Kind; }
    };

    // From an address.
    static constexpr int Line(int n) { return n / BytesPerLine; }
    constexpr int HexColumn(int n) const { return FirstHexColumn() + PairStride * (n % BytesPerLine); }
    constexpr int CharColumn(int n) const { return FirstCharColumn() + n % BytesPerLine; }
    constexpr int HexPos(int n) const { return Position(Line(n), HexColumn(n)); }
    constexpr int CharPos(int n) const { return Position(Line(n), CharColumn(n)); }

    // Lines and positions.
    constexpr int Position(int line, int column) const { return LineLen() * line + column; }
    constexpr int LineStart(int line) const { return Position(line, 0); }
    constexpr int LineOf(int position) const { return position / LineLen(); }
    constexpr int ColumnOf(int position) const { return position % LineLen(); }
    // The text of `size` bytes, without the last line's break, and back.
    constexpr int TextLength(int size) const { return LineLen() * (size / BytesPerLine) - 2; }
    constexpr int LineCount(int length) const { return (length + 2) / LineLen(); }

    // The positions the caret wraps to and from at a line's ends: just
    // before the first pair, just after the last one, just before the first
    // character, and after the last (the line break).
    constexpr int BeforeHex(int line) const { return Position(line, FirstHexColumn() - 1); }
    constexpr int AfterHex(int line) const { return Position(line, HexEndColumn()); }
    constexpr int BeforeChars(int line) const { return Position(line, FirstCharColumn() - 1); }
    constexpr int AfterChars(int line) const { return Position(line, LineChars()); }

    // From a position: what stands there. A column before the line counts
    // as the address, one past its characters as the line end.
    Place At(int line, int column) const;
    Place At(int position) const { return At(LineOf(position), ColumnOf(position)); }
    bool IsHexCell(int column) const;
    bool IsCharCell(int column) const;

    // The position of the cell a pointer over (line, column) means, the one
    // typed into next: the digit or character itself; for the address, the
    // line's first digit; for a space between pairs, the next pair's first
    // digit; for the gap up to the bar, the last pair's second digit, after
    // it the first character; past the line's end, its last character.
    int CellAt(int line, int column) const;

private:
    int digits_ = 4;
};
