#include "view/BlankPages.h"
#include "view/HexPage.h"

#include <gtest/gtest.h>

namespace {

std::string Line(const HexPage& p, int line)
{
    return p.Text().mid(line * PageLayout().LineLen(), PageLayout().LineChars()).toStdString();
}

}  // namespace

TEST(HexPage, BlankPagesForEachSize)
{
    struct Case {
        int size;
        int lines;
        const char* lastAddress;
        int length;
    };
    for (const Case& c : {Case{128, 16, "0078", 734}, Case{256, 32, "00F8", 1470}, Case{65536, 8192, "FFF8", 46 * 8192 - 2}}) {
        SCOPED_TRACE(c.size);
        HexPage a, b, d;
        std::vector<int> progress;
        BuildBlankPages({&a, &b, &d}, c.size, [&](int p) { progress.push_back(p); });
        for (const HexPage* p : {&a, &b, &d}) {
            EXPECT_EQ(p->Length(), c.length);
            EXPECT_EQ(p->LineCount(), c.lines);
            EXPECT_EQ(Line(*p, c.lines - 1).substr(0, 4), c.lastAddress);
            EXPECT_EQ(p->Caret(), c.length);
            EXPECT_NE(p->Text().back(), '\n');
        }
        EXPECT_EQ(int(progress.size()), c.lines);
        EXPECT_EQ(progress.back(), (c.lines - 1) * 800 / c.size);
    }
    HexPage p;
    std::vector<int> progress;
    BuildBlankPages({&p}, 128, [&](int v) { progress.push_back(v); });
    EXPECT_EQ(progress, (std::vector<int>{0, 6, 12, 18, 25, 31, 37, 43, 50, 56, 62, 68, 75, 81, 87, 93}));
    EXPECT_EQ(Line(p, 1), "0008: FF FF FF FF FF FF FF FF   |   " + std::string(8, char(0xFF)));
    EXPECT_EQ(p.Text().mid(44, 2), QByteArray("\r\n"));
}

TEST(HexPage, BytePositionsAndCharacterRule)
{
    EXPECT_EQ(PageLayout().HexPos(0), 6);
    EXPECT_EQ(PageLayout().CharPos(0), 36);
    EXPECT_EQ(PageLayout().HexPos(9), 55);
    EXPECT_EQ(PageLayout().CharPos(9), 83);
    EXPECT_EQ(PageLayout().HexPos(8 * 5 + 7), 46 * 5 + 27);
    EXPECT_EQ(PageLayout().CharPos(8 * 5 + 7), 46 * 5 + 43);

    HexPage p;
    BuildBlankPages({&p}, 128, nullptr);
    struct Case {
        uint8_t v;
        const char* pair;
        char ch;
    };
    for (const Case& c : {Case{0x00, "00", 31}, Case{0x1F, "1F", 31}, Case{0x20, "20", ' '}, Case{0x41, "41", 'A'},
                          Case{0xFF, "FF", char(0xFF)}}) {
        p.WriteByte(9, c.v);
        EXPECT_EQ(p.Text().mid(55, 2), QByteArray(c.pair));
        EXPECT_EQ(p.Text()[83], c.ch);
        uint8_t back = 0;
        ASSERT_TRUE(p.ReadByte(9, back));
        EXPECT_EQ(back, c.v);
    }
    // Lower-case digits read the same; anything else does not read.
    p.WriteHexDigits(3, 'a', 'b');
    uint8_t v = 0;
    ASSERT_TRUE(p.ReadByte(3, v));
    EXPECT_EQ(v, 0xAB);
    p.SetCharAt(PageLayout().HexPos(4), 'x');
    EXPECT_FALSE(p.ReadByte(4, v));
    EXPECT_EQ(p.FirstUnreadableByte(128), 4);
    EXPECT_EQ(p.Length(), 734);
}

TEST(HexPage, CaretMovesAsInATextControlWithCrLf)
{
    HexPage p;
    BuildBlankPages({&p}, 256, nullptr);
    struct Case {
        int from;
        int vk;
        int to;
    };
    const int end = p.Length();
    for (const Case& c : {Case{46, 37, 44}, Case{44, 39, 46}, Case{0, 37, 0}, Case{end, 39, end}, Case{46 + 7, 38, 7},
                          Case{7, 38, 7}, Case{7, 40, 46 + 7}, Case{46 * 31 + 7, 40, 46 * 31 + 7}, Case{10, 39, 11}}) {
        p.SetCaret(c.from);
        p.MoveCaret(c.vk, false);
        EXPECT_EQ(p.Caret(), c.to) << c.from << " key " << c.vk;
    }
    // Shift extends the selection; a plain arrow collapses it to that side.
    p.SetCaret(6);
    p.MoveCaret(39, true);
    p.MoveCaret(39, true);
    EXPECT_EQ(p.SelStart(), 6);
    EXPECT_EQ(p.SelLength(), 2);
    EXPECT_EQ(p.SelText(), QByteArray("FF"));
    p.MoveCaret(37, false);
    EXPECT_EQ(p.Caret(), 6);
    EXPECT_EQ(p.SelLength(), 0);
}

// The blank page of a 256 KiB chip: 47-position lines from 00000 to
// 3FFF8, and the caret's keys step over them as over the 46-position ones.
TEST(HexPage, TheBlankPageOfAChipAbove64KiB)
{
    HexPage p;
    BuildBlankPages({&p}, 262144, nullptr);
    EXPECT_EQ(p.Layout(), PageLayout(262144));
    EXPECT_EQ(p.Length(), 47 * 32768 - 2);
    EXPECT_EQ(p.LineCount(), 32768);
    const std::string tail = ": FF FF FF FF FF FF FF FF   |   " + std::string(8, char(0xFF));
    for (const auto& [line, address] : {std::pair{0, "00000"}, {8191, "0FFF8"}, {8192, "10000"}, {32767, "3FFF8"}}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(p.Text().mid(47 * line, 47).toStdString(), address + tail + (line < 32767 ? "\r\n" : ""));
    }
    // Up and down keep the column; Right from the line's end goes to the next line's start.
    p.SetCaret(p.HexPos(0xFFFF));
    p.MoveCaret(40, false);
    EXPECT_EQ(p.Caret(), p.HexPos(0x10007));
    p.SetCaret(p.Layout().AfterChars(8191));
    p.MoveCaret(39, false);
    EXPECT_EQ(p.Caret(), p.Layout().LineStart(8192));
    p.MoveCaret(37, false);
    EXPECT_EQ(p.Caret(), p.Layout().AfterChars(8191));
    p.WriteByte(0x3FFFF, 0x41);
    EXPECT_EQ(p.Text().mid(47 * 32767), QByteArray("3FFF8: FF FF FF FF FF FF FF 41   |   ") + QByteArray(7, char(0xFF)) + 'A');
}
