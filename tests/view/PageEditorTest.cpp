#include "support/PageText.h"
#include "view/BlankPages.h"
#include "view/PageEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

struct Key {
    int vk;
    int ch;
};
Key Type(char c) { return {Vk::Other, uint8_t(c)}; }
const Key Del{Vk::Delete, -1};
const Key Bs{Vk::Backspace, 8};
const Key Enter{Vk::Enter, 13};
const Key Home{Vk::Other, -1};

constexpr int kSize = 256;
constexpr int kLast = 31;
int Pos(int line, int col) { return line * 46 + col; }

struct Case {
    const char* what;
    int caret;
    std::vector<Key> keys;
    std::map<int, uint8_t> bytes; // bytes that differ from the start image afterwards
    int caretAfter;
};

// Start image: byte 0 = 12, byte 1 = 34, the rest FF.
HexPage StartPage()
{
    HexPage p;
    BuildBlankPages({&p}, kSize, nullptr);
    p.WriteByte(0, 0x12);
    p.WriteByte(1, 0x34);
    return p;
}

}  // namespace

TEST(PageEditor, KeysAtTheEdges)
{
    const std::vector<Case> cases = {
        {"hex digit at 6", 6, {Type('1')}, {{0, 0x12}}, 7},
        {"digits then a space", 6, {Type('9'), Type('a'), Type('5')}, {{0, 0x9A}}, 9},
        {"low digit of byte 31, then the jump", Pos(3, 28), {Type('c'), Type('0')}, {{31, 0xFC}}, Pos(4, 6)},
        {"column 29 of the last line wraps to 6", Pos(kLast, 29), {Type('7')}, {}, 6},
        // The character column loses no key at a line's end: typed on the
        // end, a character goes into the next line's first cell; the last
        // one of a line hands the caret on to it.
        {"column 44 of the last line types into byte 0", Pos(kLast, 44), {Type('7')}, {{0, '7'}}, 37},
        {"over a line's end in the character column", Pos(2, 43), {Type('A'), Type('B')}, {{23, 'A'}, {24, 'B'}}, Pos(3, 37)},
        {"A in the character column", 36, {Type('A')}, {{0, 0x41}}, 37},
        {"full stop in the character column", 36, {Type('.')}, {{0, 0xFF}}, 37},
        {"full stop in a hex cell", 6, {Type('.')}, {{0, 0xF2}}, 7},
        {"g in a hex cell", 6, {Type('g')}, {}, 7},
        {"space in a hex cell", 6, {Type(' ')}, {}, 7},
        {"Delete in the character column", 37, {Del}, {{1, 0xFF}}, 38},
        {"Delete on a low digit", 10, {Del}, {{1, 0x3F}}, 11},
        {"Backspace after a pair", 8, {Bs}, {{0, 0x1F}}, 7},
        {"Backspace on a space", 9, {Bs}, {}, 8},
        {"Backspace at column 6 of line 0", 6, {Bs}, {}, Pos(kLast, 29)},
        {"Backspace at column 36 of line 5", Pos(5, 36), {Bs}, {}, Pos(4, 44)},
        {"Delete at column 44 of the last line", Pos(kLast, 44), {Del}, {}, 36},
        {"Delete at column 29 of line 2", Pos(2, 29), {Del}, {}, Pos(3, 6)},
        {"Enter", 7, {Enter}, {}, 7},
        {"Home and other keys", 7, {Home, Home}, {}, 7},
        {"address field: steps only", 2, {Type('5')}, {}, 3},
        {"typed ahead lands on the next digit", 12, {Type('0'), Type('1'), Type('2'), Type('3')}, {{2, 0x01}, {3, 0x3F}}, 16},
        {"control character into the character column", 38, {Type('\x1b')}, {{2, 0x1B}}, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HexPage page = StartPage();
        const std::vector<uint8_t> before = PageBytes(page, kSize);
        PageEditor ed;
        ed.TypeAcrossGaps = false; // the page's own rules: the key after a second digit steps over the space
        page.SetCaret(c.caret);
        for (const Key& k : c.keys)
            ed.Key(page, k.vk, false, k.ch, kSize);
        std::vector<uint8_t> want = before;
        for (const auto& [n, v] : c.bytes)
            want[size_t(n)] = v;
        EXPECT_EQ(PageBytes(page, kSize), want);
        EXPECT_EQ(page.SelStart(), c.caretAfter);
        EXPECT_EQ(page.Length(), PageLayout().TextLength(kSize));
    }
}

TEST(PageEditor, CharacterColumnFollowsTheHexDigits)
{
    HexPage page;
    BuildBlankPages({&page}, kSize, nullptr);
    PageEditor ed;
    ed.TypeAcrossGaps = false;
    page.SetCaret(6);
    ed.Key(page, Vk::Other, false, '1', kSize);
    EXPECT_EQ(page.Text().mid(6, 2), QByteArray("1F"));
    EXPECT_EQ(page.Text()[36], char(31));
    ed.Key(page, Vk::Other, false, 'a', kSize);
    EXPECT_EQ(page.Text().mid(6, 2), QByteArray("1A"));
    EXPECT_EQ(page.SelStart(), 8);
    // A code typed into the character column stands as typed, even below 31.
    page.SetCaret(37);
    ed.Key(page, Vk::Other, false, 0x05, kSize);
    EXPECT_EQ(page.Text()[37], char(0x05));
    EXPECT_EQ(page.Text().mid(9, 2), QByteArray("05"));
    // Delete on a character cell erases to FF, shown as the character 255.
    page.SetCaret(37);
    ed.Key(page, Vk::Delete, false, -1, kSize);
    EXPECT_EQ(page.Text()[37], char(0xFF));
}

TEST(PageEditor, RandomKeysKeepTheLayout)
{
    const int size = 128;
    HexPage page;
    BuildBlankPages({&page}, size, nullptr);
    const QByteArray blank = page.Text();
    PageEditor ed;
    std::mt19937 rng(7);
    const int vks[] = {Vk::Backspace, Vk::Enter, Vk::Left, Vk::Up, Vk::Right, Vk::Down, Vk::Delete, Vk::Other};
    for (int i = 0; i < 20000; ++i) {
        const int vk = vks[rng() % 8];
        int ch = -1;
        if (vk == Vk::Other)
            ch = int(rng() % 256);
        else if (vk == Vk::Backspace)
            ch = 8;
        else if (vk == Vk::Enter)
            ch = 13;
        ed.Key(page, vk, rng() % 5 == 0, ch, size);
        if (rng() % 50 == 0)
            page.SetCaret(int(rng() % unsigned(page.Length() + 1)));
    }
    ASSERT_EQ(page.Length(), 46 * 16 - 2);
    EXPECT_EQ(page.FirstUnreadableByte(size), -1);
    // Everything but the pairs and the character column stays as it was.
    for (int p = 0; p < page.Length(); ++p) {
        const int col = p % 46;
        if (!PageLayout().IsHexCell(col) && !PageLayout().IsCharCell(col)) {
            ASSERT_EQ(page.Text()[p], blank[p]) << "position " << p;
        }
    }
}
