// Motorola S-records: read and written, cross-checked with srec_cat both
// ways on every chip size and address width, and refused line by line.
#include "base/Translation.h"
#include "chips/ChipCatalogue.h"
#include "files/ImageFiles.h"
#include "files/SRecord.h"
#include "support/Files.h"
#include "support/PageText.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size())); }

}  // namespace

TEST(SRecord, AgreesWithSrecCatOnEveryChipSize)
{
    const QString srec = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
    if (srec.isEmpty())
        GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed";
    QTemporaryDir dir;
    int lastSize = 0;
    for (const CatalogueRow& row : ChipCatalogue::Rows()) {
        const int size = row.Row.Size;
        if (size == lastSize)
            continue;
        lastSize = size;
        const QByteArray image = Bytes(RandomBytes(size, uint32_t(size) + 5));
        const QString bin = dir.filePath(QStringLiteral("src.bin"));
        WriteFile(bin, image);
        for (const char* ending : {"s19", "s28", "s37", "srec", "MOT"}) {
            SCOPED_TRACE(std::to_string(size) + " " + ending);
            // Ours, read by srec_cat.
            const QString ours = dir.filePath(QStringLiteral("ours.") + QLatin1String(ending));
            ASSERT_TRUE(SaveImageFile(ours, KindByName(ours), BufferImage(image), nullptr).Ok);
            const char type = ReadFile(ours).split('\n').at(1).at(1);
            EXPECT_EQ(type, *ending == 's' && ending[1] == '2' ? '2' : *ending == 's' && ending[1] == '3' ? '3' : '1');
            const QString back = dir.filePath(QStringLiteral("back.bin"));
            ASSERT_EQ(QProcess::execute(srec, {ours, QStringLiteral("-o"), back, QStringLiteral("-binary")}), 0);
            EXPECT_EQ(ReadFile(back), image);
        }
        // Theirs, of every address width, read by us.
        for (const char* width : {"2", "3", "4"}) {
            SCOPED_TRACE(std::to_string(size) + " width " + width);
            const QString theirs = dir.filePath(QStringLiteral("theirs.srec"));
            ASSERT_EQ(QProcess::execute(srec, {bin, QStringLiteral("-binary"), QStringLiteral("-o"), theirs, QStringLiteral("-motorola"),
                                               QStringLiteral("-address-length=") + QLatin1String(width)}),
                      0);
            BufferImage got(size);
            const FileOutcome r = LoadImageFile(theirs, FileKind::SRecord16, got, nullptr);
            EXPECT_TRUE(r.Ok) << r.Message.toStdString();
            EXPECT_EQ(got.Data(), image);
        }
    }
}

// Every record is checked as Intel HEX records are, and its data must lie
// within the chip: the first bad line is named.
TEST(SRecord, CorruptRecordsAreNamedByTheirLine)
{
    const QByteArray good = "S00600004844521B\r\nS1070000112233444E\r\nS5030001FB\r\nS9030000FC\r\n";
    struct Case {
        const char* what;
        QByteArray text;
        int line;
        const char* says; // what is wrong, in English
    };
    const Case cases[] = {
        {"sound", good, 0, ""},
        {"checksum", "S1070000112233444F\r\n", 1, "line 1: the checksum is 4F, the record's bytes make 4E"},
        {"count", "S00600004844521B\r\nS108000011223344\r\n", 2, "line 2: the line is 16 characters long, the record's byte count calls for 20"},
        {"junk after the checksum", "S1070000112233444Exx\r\n", 1, "line 1: the line is 20 characters long, the record's byte count calls for 18"},
        {"not hex", "S10700001122G3444E\r\n", 1, "line 1: character 13 is not a hex digit"},
        {"past the chip", "S10700FE1122334450\r\n", 1, "line 1: address 0100 lies past the chip's last address 00FF"},
        // Records after the end record would be lost without a word; blank lines are not records.
        {"a record after the end record", "S1070000112233444E\r\nS9030000FC\r\nS1070000112233444E\r\n", 3, "line 3: a record after the end record"},
        {"anything after the end record", "S804000000FB\r\nxx\r\n", 2, "line 2: a record after the end record"},
        {"blank lines after the end record", "S70500000000FA\r\n\r\n  \r\n", 0, ""},
        // The count of data records must be the number before it.
        {"count too high", "S1070000112233444E\r\nS5030002FA\r\n", 2, "line 2: the count record says 2, the data records before it number 1"},
        {"count too low", "S1070000112233444E\r\nS1070004112233444A\r\nS5030001FB\r\nS9030000FC\r\n", 3,
         "line 3: the count record says 1, the data records before it number 2"},
        {"count of none", "S5030000FC\r\n", 0, ""},
        {"24-bit count", "S1070000112233444E\r\nS1070004112233444A\r\nS604000002F9\r\n", 0, ""},
        {"24-bit count too high", "S1070000112233444E\r\nS604000003F8\r\n", 2, "line 2: the count record says 3, the data records before it number 1"},
    };
    InstallTranslation(QLocale(QLocale::English));
    for (const Case& c : cases) {
        EXPECT_EQ(FirstCorruptSRecordLine(c.text, 256), c.line) << c.what;
        EXPECT_EQ(RecordFaultWords(FirstSRecordFault(c.text, 256)), QString::fromUtf8(c.says)) << c.what;
    }
    RemoveTranslation();

    BufferImage image(256);
    LoadStats stats;
    EXPECT_EQ(LoadSRecordText(good, image, nullptr, &stats), RecordLoadResult::Ended);
    EXPECT_EQ(image.Data().left(5), QByteArray("\x11\x22\x33\x44\xFF"));
    EXPECT_EQ(stats.Covered, 4);
    EXPECT_EQ(LoadSRecordText("S1070000112233444E\r\nS4030000FC\r\n", image, nullptr, &stats), RecordLoadResult::BadType);
    EXPECT_EQ(stats.StopLine, 2);
    EXPECT_EQ(LoadSRecordText("S1070000112233444E\r\n:00000001FF\r\n", image, nullptr, &stats), RecordLoadResult::BadLine);
    EXPECT_EQ(stats.StopLine, 2);
    // The file kinds by name.
    EXPECT_EQ(KindByName(QStringLiteral("a.S19")), FileKind::SRecord16);
    EXPECT_EQ(KindByName(QStringLiteral("a.s28")), FileKind::SRecord24);
    EXPECT_EQ(KindByName(QStringLiteral("a.S37")), FileKind::SRecord32);
    EXPECT_EQ(KindByName(QStringLiteral("a.srec")), FileKind::SRecord);
    EXPECT_EQ(KindByName(QStringLiteral("a.mot")), FileKind::SRecord);
    EXPECT_EQ(KindByName(QStringLiteral("a.s19.bin")), FileKind::Binary);
}
