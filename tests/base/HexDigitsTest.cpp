// The one reading of hex digits every part of the program shares.
#include "base/HexDigits.h"

#include <gtest/gtest.h>

TEST(HexDigits, EveryCharacter)
{
    // Each of the 256 char values: only 0-9, A-F and a-f are digits.
    for (int i = 0; i < 256; ++i) {
        const char c = char(i);
        int want = -1;
        if (c >= '0' && c <= '9')
            want = c - '0';
        else if (c >= 'A' && c <= 'F')
            want = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            want = c - 'a' + 10;
        EXPECT_EQ(HexDigitValue(c), want) << i;
        EXPECT_EQ(IsHexDigit(c), want >= 0) << i;
        EXPECT_EQ(HexDigitValue(QChar(char16_t(i))), want) << i;
    }
}

TEST(HexDigits, CasesThatLookLikeDigits)
{
    const struct {
        char16_t c;
        int value;
    } cases[] = {
        {u'0', 0},  {u'9', 9},       {u'a', 10},      {u'F', 15},      {u'g', -1},      {u'G', -1},      {u'/', -1},
        {u':', -1}, {u'@', -1},      {u'`', -1},      {u' ', -1},      {u'\0', -1},
        {u'\uFF10', -1}, // fullwidth 0
        {u'\uFF21', -1}, // fullwidth A
        {u'\u0660', -1}, // Arabic-Indic 0
        {u'\u0130', -1}, // a QChar whose low byte is '0'
        {u'\u0141', -1}, // a QChar whose low byte is 'A'
    };
    for (const auto& t : cases)
        EXPECT_EQ(HexDigitValue(QChar(t.c)), t.value) << int(t.c);
}

TEST(HexDigits, PairsAndWriting)
{
    const struct {
        const char* pair;
        int value;
    } cases[] = {
        {"00", 0x00}, {"0f", 0x0F}, {"F0", 0xF0}, {"fF", 0xFF}, {"7a", 0x7A}, {"A5", 0xA5},
        {"G0", -1},   {"0G", -1},   {" 1", -1},   {"1 ", -1},   {"--", -1},   {"\xC0\xB0", -1},
    };
    for (const auto& t : cases)
        EXPECT_EQ(HexPairValue(t.pair[0], t.pair[1]), t.value) << t.pair;

    // Written in upper case, from the low four bits only; every byte reads back.
    EXPECT_EQ(HexDigitChar(0xA), 'A');
    EXPECT_EQ(HexDigitChar(0x1F), 'F');
    EXPECT_EQ(HexDigitChar(-1), 'F');
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(HexPairValue(HexDigitChar(v >> 4), HexDigitChar(v)), v) << v;
}
