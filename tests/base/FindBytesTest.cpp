// What Find takes and where it finds it.
#include "base/FindBytes.h"

#include <gtest/gtest.h>

// Parses hex and text into one reused BytePattern, then searches a 64-byte buffer holding two
// matches, in both directions and past its ends.
TEST(FindBytes, PatternsAndMatches)
{
    BytePattern p;
    ASSERT_TRUE(ParseHexPattern(QStringLiteral("de AD ?? Ef"), p));
    EXPECT_EQ(p.Size(), 4);
    EXPECT_TRUE(p.Any[2] && !p.Any[0]);
    // A wildcard takes both digits of a byte, so half of one is refused like an odd digit count.
    for (const char* bad : {"", "D", "DEA", "XY", "D?", "?A"})
        EXPECT_FALSE(ParseHexPattern(QString::fromLatin1(bad), p)) << bad;
    ASSERT_TRUE(ParseTextPattern(QString::fromUtf8("Яx"), p));
    EXPECT_EQ(p.Bytes, QByteArray("\xDFx"));
    EXPECT_FALSE(ParseTextPattern(QString::fromUtf8("€€\u4e2d"), p));

    QByteArray in(64, '\0');
    in[5] = '\xDE', in[6] = '\xAD', in[8] = '\xEF';
    // Bytes 60 to 63 are the last place four bytes fit, so a search bound one short would miss
    // this match.
    in[60] = '\xDE', in[61] = '\xAD', in[63] = '\xEF';
    ASSERT_TRUE(ParseHexPattern(QStringLiteral("DEAD??EF"), p));
    struct Case {
        int from;
        bool forward;
        int at;
        bool wrapped;
    };
    // A backward search excludes its start: from 5 it passes the match there and wraps to 60.
    for (const Case& c : {Case{0, true, 5, false}, Case{6, true, 60, false}, Case{61, true, 5, true}, Case{60, false, 5, false},
                          Case{5, false, 60, true}, Case{0, false, 60, true}}) {
        bool wrapped = false;
        EXPECT_EQ(FindPattern(in, p, c.from, c.forward, wrapped), c.at) << c.from << " " << c.forward;
        EXPECT_EQ(wrapped, c.wrapped) << c.from << " " << c.forward;
    }
    bool wrapped = false;
    ASSERT_TRUE(ParseHexPattern(QStringLiteral("01 02"), p));
    EXPECT_EQ(FindPattern(in, p, 0, true, wrapped), -1);
}
