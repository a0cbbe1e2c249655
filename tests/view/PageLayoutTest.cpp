#include "chips/ChipCatalogue.h"
#include "view/HexPage.h"
#include "view/PageLayout.h"

#include <gtest/gtest.h>

namespace {

using Cell = PageLayout::Cell;
using Place = PageLayout::Place;

const char* Name(Cell c)
{
    switch (c) {
    case Cell::Address: return "address";
    case Cell::HighDigit: return "high digit";
    case Cell::LowDigit: return "low digit";
    case Cell::Space: return "space";
    case Cell::Character: return "character";
    case Cell::LineEnd: return "line end";
    }
    return "?";
}

}  // namespace

TEST(PageLayout, WhereAnAddressStands)
{
    struct Case {
        int n;
        int line, hexColumn, charColumn, hexPos, charPos;
    };
    for (const Case& c : {
             Case{0, 0, 6, 36, 6, 36},
             Case{1, 0, 9, 37, 9, 37},
             Case{7, 0, 27, 43, 27, 43},
             Case{8, 1, 6, 36, 52, 82},
             Case{9, 1, 9, 37, 55, 83},
             Case{8 * 5 + 7, 5, 27, 43, 46 * 5 + 27, 46 * 5 + 43},
             Case{0xFFFF, 8191, 27, 43, 46 * 8191 + 27, 46 * 8191 + 43},
         }) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(PageLayout::Line(c.n), c.line);
        EXPECT_EQ(PageLayout().HexColumn(c.n), c.hexColumn);
        EXPECT_EQ(PageLayout().CharColumn(c.n), c.charColumn);
        EXPECT_EQ(PageLayout().HexPos(c.n), c.hexPos);
        EXPECT_EQ(PageLayout().CharPos(c.n), c.charPos);
        EXPECT_EQ(PageLayout().LineOf(c.hexPos), c.line);
        EXPECT_EQ(PageLayout().ColumnOf(c.charPos), c.charColumn);
    }
}

TEST(PageLayout, WhatStandsAtAColumn)
{
    struct Case {
        int column;
        int k; // the byte within the line
        Cell kind;
    };
    const Case cases[] = {
        {-1, 0, Cell::Address},    {0, 0, Cell::Address},     {4, 0, Cell::Address},    {5, 0, Cell::Address},
        {6, 0, Cell::HighDigit},   {7, 0, Cell::LowDigit},    {8, 0, Cell::Space},      {9, 1, Cell::HighDigit},
        {10, 1, Cell::LowDigit},   {26, 6, Cell::Space},      {27, 7, Cell::HighDigit}, {28, 7, Cell::LowDigit},
        {29, 7, Cell::Space},      {32, 7, Cell::Space},      {35, 7, Cell::Space},     {36, 0, Cell::Character},
        {40, 4, Cell::Character},  {43, 7, Cell::Character},  {44, 7, Cell::LineEnd},   {45, 7, Cell::LineEnd},
    };
    for (int line : {0, 1, 300}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "line " << line << ", column " << c.column);
            const Place at = PageLayout().At(line, c.column);
            EXPECT_EQ(at.Byte, line * 8 + c.k);
            EXPECT_STREQ(Name(at.Kind), Name(c.kind));
            if (c.column >= 0) {
                EXPECT_EQ(PageLayout().At(PageLayout().Position(line, c.column)), at);
            }
        }
    }
}

TEST(PageLayout, EveryByteFoundWhereItStands)
{
    for (int n = 0; n < 1024; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(PageLayout().At(PageLayout().HexPos(n)), (Place{n, Cell::HighDigit}));
        EXPECT_EQ(PageLayout().At(PageLayout().HexPos(n) + 1), (Place{n, Cell::LowDigit}));
        EXPECT_EQ(PageLayout().At(PageLayout().CharPos(n)), (Place{n, Cell::Character}));
    }
    // The cells agree with the text of a real line: digits where the pairs
    // are, the bar and spaces between, characters after.
    const QByteArray line = HexPage::BlankLine(3);
    for (int column = 0; column < PageLayout().LineChars(); ++column) {
        SCOPED_TRACE(column);
        const bool digit = column >= PageLayout().FirstHexColumn() && column < PageLayout().FirstCharColumn() && line[column] == 'F';
        EXPECT_EQ(PageLayout().IsHexCell(column), digit);
        EXPECT_EQ(PageLayout().IsCharCell(column), line[column] == char(0xFF));
        if (column > 4 && column < PageLayout().FirstCharColumn() && !digit) {
            EXPECT_TRUE(line[column] == ' ' || (column == PageLayout().BarColumn() && line[column] == '|'));
        }
    }
    EXPECT_FALSE(PageLayout().IsHexCell(PageLayout().LineChars()));
    EXPECT_FALSE(PageLayout().IsCharCell(PageLayout().LineChars() + 1));
}

TEST(PageLayout, TheCellAPointerMeans)
{
    struct Case {
        int column;
        int cell; // the column of the cell meant
    };
    for (const Case& c : {
             Case{-1, 6}, Case{0, 6},   Case{5, 6},   Case{6, 6},   Case{7, 7},   Case{8, 9},   Case{9, 9},
             Case{11, 12}, Case{26, 27}, Case{27, 27}, Case{28, 28}, Case{29, 28}, Case{31, 28}, Case{32, 28},
             Case{33, 36}, Case{35, 36}, Case{36, 36}, Case{43, 43}, Case{44, 43}, Case{45, 43}, Case{80, 43},
         }) {
        for (int line : {0, 7}) {
            SCOPED_TRACE(testing::Message() << "line " << line << ", column " << c.column);
            EXPECT_EQ(PageLayout().CellAt(line, c.column), PageLayout().Position(line, c.cell));
        }
    }
}

TEST(PageLayout, LinesAndTheirEnds)
{
    EXPECT_EQ(PageLayout().LineStart(3), 138);
    EXPECT_EQ(PageLayout().BeforeHex(2), 92 + 5);
    EXPECT_EQ(PageLayout().AfterHex(2), 92 + 29);
    EXPECT_EQ(PageLayout().BeforeChars(2), 92 + 35);
    EXPECT_EQ(PageLayout().AfterChars(2), 92 + 44);
    struct Case {
        int size, length, lines;
    };
    for (const Case& c : {Case{128, 734, 16}, Case{256, 1470, 32}, Case{65536, 46 * 8192 - 2, 8192}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(PageLayout().TextLength(c.size), c.length);
        EXPECT_EQ(PageLayout().LineCount(c.length), c.lines);
        EXPECT_EQ(PageLayout().CharPos(c.size - 1), c.length - 1); // the last character ends the text
    }
}

// A chip above 64 KiB takes a fifth address digit: each cell of its line
// stands one column further than in the 46-position line, and is the same
// cell there; the chips of 64 KiB or less keep the 46 positions.
TEST(PageLayout, AChipAbove64KiBHasAFiveDigitAddress)
{
    for (const CatalogueRow* row : ChipCatalogue::All()) {
        SCOPED_TRACE(row->Row.Name);
        EXPECT_EQ(PageLayout(row->Row.Size).LineLen(), row->Row.Size > 65536 ? 47 : 46);
    }
    for (const CatalogueRow& row : ChipCatalogue::Rows())
        EXPECT_EQ(PageLayout(row.Row.Size), PageLayout());

    const PageLayout narrow, wide(262144);
    EXPECT_EQ(wide.AddressDigits(), 5);
    EXPECT_EQ(wide.LineChars(), 45);
    EXPECT_EQ(wide.FirstHexColumn(), 7);
    EXPECT_EQ(wide.BarColumn(), 33);
    EXPECT_EQ(wide.FirstCharColumn(), 37);
    for (int line : {0, 8191, 8192, 32767}) {
        for (int column = -1; column < 50; ++column) {
            SCOPED_TRACE(testing::Message() << "line " << line << ", column " << column);
            const int w = column < 5 ? column : column + 1; // the same cell in the wide line
            EXPECT_EQ(wide.At(line, w), narrow.At(line, column));
            EXPECT_EQ(wide.CellAt(line, w) - 47 * line - 1, narrow.CellAt(line, column) - 46 * line);
        }
    }
    EXPECT_EQ(wide.At(8192, 5).Kind, Cell::Address); // the colon, one further
    struct Case {
        int n, hexPos, charPos;
    };
    for (const Case& c : {Case{0, 7, 37}, Case{0x10009, 47 * 0x2001 + 10, 47 * 0x2001 + 38},
                          Case{0x3FFFF, 47 * 32767 + 28, 47 * 32767 + 44}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(wide.HexPos(c.n), c.hexPos);
        EXPECT_EQ(wide.CharPos(c.n), c.charPos);
        EXPECT_EQ(wide.At(c.hexPos), (Place{c.n, Cell::HighDigit}));
        EXPECT_EQ(wide.At(c.charPos), (Place{c.n, Cell::Character}));
    }
    EXPECT_EQ(wide.TextLength(262144), 47 * 32768 - 2);
    EXPECT_EQ(wide.CharPos(262143), wide.TextLength(262144) - 1);
    EXPECT_EQ(HexPage::BlankLine(0x2000, wide), QByteArray("10000: FF FF FF FF FF FF FF FF   |   ") + QByteArray(8, char(0xFF)));
}
