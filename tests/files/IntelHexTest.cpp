#include "base/Texts.h"
#include "base/Translation.h"
#include "chips/ChipCatalogue.h"
#include "files/IntelHex.h"
#include "support/Images.h"
#include "support/PageText.h"
#include "view/BlankPages.h"
#include "view/PageImage.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

RecordLoadResult Load(BufferImage& image, const QByteArray& text)
{
    return LoadHexText(text, image, nullptr);
}

}  // namespace

TEST(IntelHex, WorkedExamples)
{
    BufferImage p(256);
    const QByteArray all = SaveHexText(p, nullptr);
    EXPECT_EQ(all.size(), 731);
    EXPECT_TRUE(all.startsWith(":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00\r\n"
                               ":10001000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF0\r\n"));
    EXPECT_TRUE(all.endsWith("\r\n:00000001FF"));

    for (int n = 0; n < 16; ++n)
        p.Set(n, uint8_t(n));
    EXPECT_TRUE(SaveHexText(p, nullptr).startsWith(":10000000000102030405060708090A0B0C0D0E0F78\r\n"));

    BufferImage big(65536);
    std::vector<int> progress;
    const QByteArray b = SaveHexText(big, [&](int v) { progress.push_back(v); });
    EXPECT_EQ(b.size(), 4096 * 45 + 11);
    EXPECT_EQ(b.count(":10"), 4096);
    EXPECT_EQ(b.mid(4095 * 45, 9), QByteArray(":10FFF000"));
    EXPECT_EQ(progress.size(), 4096u);
    EXPECT_EQ(progress.back(), 65520 * 100 / 65536);
}

TEST(IntelHex, RoundTripForEveryChipSize)
{
    uint32_t salt = 11;
    for (int size : {128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536}) {
        SCOPED_TRACE(size);
        BufferImage p(size);
        const auto image = RandomBytes(size, salt++);
        Fill(p, image);
        BufferImage q(size);
        ASSERT_EQ(Load(q, SaveHexText(p, nullptr)), RecordLoadResult::Ended);
        EXPECT_EQ(Vec(q, size), image);
    }
}

TEST(IntelHex, ReaderCases)
{
    struct Case {
        const char* what;
        QByteArray text;
        RecordLoadResult result;
        std::map<int, uint8_t> bytes; // bytes that are no longer FF
    };
    const std::vector<Case> cases = {
        {"only the end record", ":00000001FF", RecordLoadResult::Ended, {}},
        {"end record then a line break", ":0100000041BE\r\n:00000001FF\r\n", RecordLoadResult::Ended, {{0, 0x41}}},
        {"lone CR and LF line ends", ":0100000041BE\r:0100010042BC\n:00000001FF", RecordLoadResult::Ended, {{0, 0x41}, {1, 0x42}}},
        {"wrong checksum and start mark are not examined", "x0100020043FF\r\n:00000001FF", RecordLoadResult::Ended, {{2, 0x43}}},
        {"segment base", ":020000020010EC\r\n:01000800AA4D\r\n:00000001FF", RecordLoadResult::Ended, {{0x108, 0xAA}}},
        {"linear base drops everything", ":020000040001F9\r\n:01000000AA55\r\n:00000001FF", RecordLoadResult::Ended, {}},
        {"beyond the chip is dropped", ":02FFFF00AABB00\r\n:00000001FF", RecordLoadResult::Ended, {}},
        {"later record overwrites", ":0100000011EE\r\n:0100000022DD\r\n:00000001FF", RecordLoadResult::Ended, {{0, 0x22}}},
        {"type 3 stops", ":0100000011EE\r\n:0400000300000000F9\r\n:0100010022DC\r\n:00000001FF", RecordLoadResult::StartSegment, {{0, 0x11}}},
        {"type 5 stops", ":0400000500000000F7\r\n:00000001FF", RecordLoadResult::StartLinear, {}},
        {"type 6 stops", ":0100000011EE\r\n:00000006FA", RecordLoadResult::BadType, {{0, 0x11}}},
        {"no end record", ":0100000011EE\r\n", RecordLoadResult::NoEnd, {{0, 0x11}}},
        {"empty file", "", RecordLoadResult::NoEnd, {}},
        {"blank lines are skipped", "\r\n:0100000011EE\r\n   \r\n:00000001FF", RecordLoadResult::Ended, {{0, 0x11}}},
        {"short line stops", ":0100000011EE\r\n:0400100011\r\n:00000001FF", RecordLoadResult::BadLine, {{0, 0x11}}},
        {"not hex where digits are read", ":0100000011EE\r\n:01000100ZZ00\r\n", RecordLoadResult::BadLine, {{0, 0x11}}},
        {"header too short", ":0100", RecordLoadResult::BadLine, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BufferImage p(512);
        EXPECT_EQ(Load(p, c.text), c.result);
        std::vector<uint8_t> want(512, 0xFF);
        for (const auto& [n, v] : c.bytes)
            want[size_t(n)] = v;
        EXPECT_EQ(Vec(p, 512), want);
        EXPECT_EQ(p.Size(), 512);
    }
    EXPECT_STREQ(RecordLoadFailureText(RecordLoadResult::StartSegment), Texts::Hex8086);
    EXPECT_STREQ(RecordLoadFailureText(RecordLoadResult::BadLine), Texts::HexBadFormat);
    EXPECT_STREQ(RecordLoadFailureText(RecordLoadResult::NoEnd), Texts::HexNoEnd);
}

// The window's page through its adapter keeps a file's digits as they stand.
TEST(IntelHex, LowerCaseDigitsStandAsTheyAre)
{
    HexPage p;
    BuildBlankPages({&p}, 128, nullptr);
    PageImage onPage(p, 128);
    ASSERT_EQ(LoadHexText(":02000000abcd86\r\n:00000001FF", onPage, nullptr), RecordLoadResult::Ended);
    EXPECT_EQ(p.Text().mid(6, 5), QByteArray("ab cd"));
    EXPECT_EQ(p.Text()[36], char(0xAB));
    const QByteArray saved = SaveHexText(onPage, nullptr);
    // Data digits as they stand; offsets and checksums upper case.
    EXPECT_TRUE(saved.startsWith(":10000000abcdFFFFFFFFFFFFFFFFFFFFFFFFFFFF86\r\n"));
}

TEST(IntelHex, AgreesWithSrecCat)
{
    const QString srec = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
    if (srec.isEmpty())
        GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed";
    QTemporaryDir dir;
    const QString hexPath = dir.filePath(QStringLiteral("ours.hex"));
    const QString binPath = dir.filePath(QStringLiteral("theirs.bin"));
    const int size = 2048;
    BufferImage p(size);
    const auto image = RandomBytes(size, 99);
    Fill(p, image);
    {
        QFile f(hexPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SaveHexText(p, nullptr));
    }
    ASSERT_EQ(QProcess::execute(srec, {hexPath, QStringLiteral("-intel"), QStringLiteral("-o"), binPath, QStringLiteral("-binary")}), 0);
    QFile bin(binPath);
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    const QByteArray theirs = bin.readAll();
    EXPECT_EQ(std::vector<uint8_t>(theirs.begin(), theirs.end()), image);

    // Their Intel HEX, with other record lengths and address records, loads into our page.
    struct Form {
        QStringList args;
    };
    const QString srcBin = dir.filePath(QStringLiteral("src.bin"));
    {
        QFile f(srcBin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(image.data()), size);
    }
    for (const QStringList& extra : {QStringList{QStringLiteral("-line-length=76")},
                                     QStringList{QStringLiteral("-address-length=4"), QStringLiteral("-line-length=20")},
                                     QStringList{QStringLiteral("-address-length=3")}}) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        const QString out = dir.filePath(QStringLiteral("theirs.hex"));
        QStringList args{srcBin, QStringLiteral("-binary"), QStringLiteral("-o"), out, QStringLiteral("-intel")};
        args += extra;
        ASSERT_EQ(QProcess::execute(srec, args), 0);
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        BufferImage q(size);
        EXPECT_EQ(Load(q, f.readAll()), RecordLoadResult::Ended);
        EXPECT_EQ(Vec(q, size), image);
    }
}

// A record whose checksum, byte count or tail does not add up marks the file
// corrupt, by its line; what the program writes always passes.
TEST(IntelHex, CorruptRecordsAreFoundByLine)
{
    struct Case {
        const char* what;
        QByteArray text;
        int line;
        const char* says; // what is wrong, in English
    };
    const Case cases[] = {
        {"sound", ":0100000042BD\r\n:00000001FF", 0, ""},
        {"wrong checksum", ":0100000042BE\r\n:00000001FF", 1, "line 1: the checksum is BE, the record's bytes make BD"},
        {"count says 2, one byte given", ":02000000420000\r\n:00000001FF", 1, "line 1: the checksum is 00, the record's bytes make BC"},
        {"checksum missing", ":0100000042\r\n:00000001FF", 1, "line 1: the line is 11 characters long, the record's byte count calls for 13"},
        {"junk after the checksum", ":0100000042BDxx\r\n:00000001FF", 1, "line 1: the line is 15 characters long, the record's byte count calls for 13"},
        {"not hex in the data", ":01000000G2BD\r\n:00000001FF", 1, "line 1: character 10 is not a hex digit"},
        {"spaces after the checksum are no junk", ":0100000042BD  \r\n:00000001FF", 0, ""},
        {"blank lines count", "\r\n\r\n:0100000042BD\r\n:0100010042BD\r\n:00000001FF", 4, "line 4: the checksum is BD, the record's bytes make BC"},
        {"bad end record", ":0100000042BD\r\n:00000001FE", 2, "line 2: the checksum is FE, the record's bytes make FF"},
        {"after the end record nothing counts", ":00000001FF\r\n:0100000042BE", 0, ""},
        {"lines the reader refuses are its own", ":01zz000042BD\r\n", 0, ""},
    };
    InstallTranslation(QLocale(QLocale::English));
    for (const Case& c : cases) {
        EXPECT_EQ(FirstCorruptHexLine(c.text), c.line) << c.what;
        EXPECT_EQ(RecordFaultWords(FirstHexFault(c.text)), QString::fromUtf8(c.says)) << c.what;
    }
    RemoveTranslation();
    for (int size : {128, 65536}) {
        BufferImage p(size);
        Fill(p, RandomBytes(size, 4));
        EXPECT_EQ(FirstCorruptHexLine(SaveHexText(p, nullptr)), 0);
    }
}
