#pragma once

// Where everything stands in the text of a hex page, both ways: from a
// byte's address to its line, its columns and its text positions, and from
// a position (or a line and column) back to the byte and the kind of cell
// there. Eight bytes a line, 46 positions a line (the line break counts as
// two, CR LF), the last line without its break:
//
//   0000: FF FF FF FF FF FF FF FF   |   yyyyyyyy
//   0     6  9                   29 32  36     43
//
// Every other part of the program asks this class; none counts columns.
class PageLayout {
public:
    static constexpr int BytesPerLine = 8;
    static constexpr int LineChars = 44;           // visible characters a line
    static constexpr int LineLen = LineChars + 2;  // positions a line, line break included
    static constexpr int FirstHexColumn = 6;       // byte 0's first digit
    static constexpr int PairStride = 3;           // two digits and a space
    static constexpr int HexEndColumn = FirstHexColumn + PairStride * BytesPerLine - 1; // just after the last pair
    static constexpr int BarColumn = 32;
    static constexpr int FirstCharColumn = 36;     // byte 0's character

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
    static constexpr int HexColumn(int n) { return FirstHexColumn + PairStride * (n % BytesPerLine); }
    static constexpr int CharColumn(int n) { return FirstCharColumn + n % BytesPerLine; }
    static constexpr int HexPos(int n) { return Position(Line(n), HexColumn(n)); }
    static constexpr int CharPos(int n) { return Position(Line(n), CharColumn(n)); }

    // Lines and positions.
    static constexpr int Position(int line, int column) { return LineLen * line + column; }
    static constexpr int LineStart(int line) { return Position(line, 0); }
    static constexpr int LineOf(int position) { return position / LineLen; }
    static constexpr int ColumnOf(int position) { return position % LineLen; }
    // The text of `size` bytes, without the last line's break, and back.
    static constexpr int TextLength(int size) { return LineLen * (size / BytesPerLine) - 2; }
    static constexpr int LineCount(int length) { return (length + 2) / LineLen; }

    // The positions the caret wraps to and from at a line's ends: just
    // before the first pair, just after the last one, just before the first
    // character, and after the last (the line break).
    static constexpr int BeforeHex(int line) { return Position(line, FirstHexColumn - 1); }
    static constexpr int AfterHex(int line) { return Position(line, HexEndColumn); }
    static constexpr int BeforeChars(int line) { return Position(line, FirstCharColumn - 1); }
    static constexpr int AfterChars(int line) { return Position(line, LineChars); }

    // From a position: what stands there. A column before the line counts
    // as the address, one past its characters as the line end.
    static Place At(int line, int column);
    static Place At(int position) { return At(LineOf(position), ColumnOf(position)); }
    static bool IsHexCell(int column);
    static bool IsCharCell(int column);

    // The position of the cell a pointer over (line, column) means, the one
    // typed into next: the digit or character itself; for the address, the
    // line's first digit; for a space between pairs, the next pair's first
    // digit; for the gap up to the bar, the last pair's second digit, after
    // it the first character; past the line's end, its last character.
    static int CellAt(int line, int column);
};
