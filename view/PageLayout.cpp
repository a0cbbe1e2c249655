#include "view/PageLayout.h"

PageLayout::Place PageLayout::At(int line, int column) const
{
    const int first = line * BytesPerLine;
    const int last = first + BytesPerLine - 1;
    if (column < FirstHexColumn())
        return {first, Cell::Address};
    if (column < FirstCharColumn()) {
        // The gap with the bar belongs to the last pair, as its space does.
        const int k = (column - FirstHexColumn()) / PairStride;
        const int byte = k < BytesPerLine ? first + k : last;
        const int offset = column - HexColumn(byte);
        return {byte, offset == 0 ? Cell::HighDigit : offset == 1 ? Cell::LowDigit : Cell::Space};
    }
    if (column < LineChars())
        return {first + column - FirstCharColumn(), Cell::Character};
    return {last, Cell::LineEnd};
}

bool PageLayout::IsHexCell(int column) const
{
    const Cell k = At(0, column).Kind;
    return k == Cell::HighDigit || k == Cell::LowDigit;
}

bool PageLayout::IsCharCell(int column) const { return At(0, column).Kind == Cell::Character; }

int PageLayout::CellAt(int line, int column) const
{
    const Place at = At(line, column);
    const bool lastOfLine = at.Byte % BytesPerLine == BytesPerLine - 1;
    switch (at.Kind) {
    case Cell::Address: return HexPos(at.Byte);
    case Cell::HighDigit: return HexPos(at.Byte);
    case Cell::LowDigit: return HexPos(at.Byte) + 1;
    case Cell::Character: return CharPos(at.Byte);
    case Cell::LineEnd: return CharPos(at.Byte);
    case Cell::Space:
        if (!lastOfLine)
            return HexPos(at.Byte + 1);
        return column <= BarColumn() ? HexPos(at.Byte) + 1 : CharPos(at.Byte + 1 - BytesPerLine);
    }
    return HexPos(at.Byte);
}
