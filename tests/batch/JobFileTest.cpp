#include "batch/FieldStamp.h"
#include "batch/JobFile.h"
#include "maps/KnownMaps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// A job in a folder of its own: an image of the chip's size and the job
// file, whose fields (and any other keys) are given as JSON text.
struct JobFolder {
    QTemporaryDir dir;
    QByteArray Chip = "AT24C02";
    explicit JobFolder(const QByteArray& image = QByteArray(256, '\0'))
    {
        QFile f(dir.filePath(QStringLiteral("base.bin")));
        f.open(QIODevice::WriteOnly);
        f.write(image);
    }
    bool Read(const QByteArray& fields, Job& job, QString& why, const QByteArray& more = "\"map\": \"sff8472-a0\",")
    {
        const QString path = dir.filePath(QStringLiteral("job.json"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("{\"chip\": \"" + Chip + "\", \"image\": \"base.bin\", " + more + " \"fields\": [" + fields + "]}");
        f.close();
        return ReadJob(path, job, why);
    }
};

QByteArray Hex(const QByteArray& b) { return b.toHex(' ').toUpper(); }

// SFF-8472's own sums, computed here rather than through the map.
uint8_t Sum8(const QByteArray& b, int from, int to)
{
    unsigned s = 0;
    for (int k = from; k <= to; ++k)
        s += uint8_t(b[k]);
    return uint8_t(s);
}

}  // namespace

// Each kind, at its start and at its last value, as shown and as bytes.
TEST(BatchFields, EveryKindAtBothEnds)
{
    struct Case {
        const char* Field;
        const char* ShownFirst;
        const char* BytesFirst;
        const char* ShownLast;
        const char* BytesLast;
    } cases[] = {
        {R"({"name":"n","at":"60","kind":"int","length":2,"endian":"little","start":1,"last":65535})", "1", "01 00", "65535", "FF FF"},
        {R"({"name":"n","at":"60","kind":"int","length":3,"endian":"big","start":"0x10203","last":16777215})", "66051", "01 02 03", "16777215", "FF FF FF"},
        {R"({"name":"n","at":"60","kind":"int","length":8,"endian":"big","start":"18446744073709551614","last":"0xFFFFFFFFFFFFFFFF"})",
         "18446744073709551614", "FF FF FF FF FF FF FF FE", "18446744073709551615", "FF FF FF FF FF FF FF FF"},
        {R"({"name":"n","at":"60","kind":"bcd","length":2,"start":1234,"last":9999})", "1234", "12 34", "9999", "99 99"},
        {R"({"name":"n","at":"60","kind":"bcd","length":3,"endian":"little","start":12345,"last":999999})", "12345", "45 23 01", "999999", "99 99 99"},
        {R"({"name":"n","at":"60","kind":"ascii-decimal","length":6,"start":42,"last":999999})", "42", "30 30 30 30 34 32", "999999", "39 39 39 39 39 39"},
        {R"({"name":"n","at":"60","kind":"ascii-decimal","length":5,"pad":" ","align":"left","start":7,"step":5,"last":99997})", "7",
         "37 20 20 20 20", "99997", "39 39 39 39 37"},
        {R"({"name":"n","at":"60","kind":"ascii-hex","length":4,"case":"lower","start":"0xab","last":"0xfffe"})", "ab", "30 30 61 62", "fffe",
         "66 66 66 65"},
        {R"({"name":"n","at":"60","kind":"ascii-hex","length":3,"pad":"-","align":"right","start":10,"last":4095})", "A", "2D 2D 41", "FFF", "46 46 46"},
        {R"({"name":"n","at":"60","kind":"eui48","start":"02-00-00-FF-FF-FE","last":"02:00:00:FF:FF:FF"})", "02-00-00-FF-FF-FE",
         "02 00 00 FF FF FE", "02-00-00-FF-FF-FF", "02 00 00 FF FF FF"},
        {R"({"name":"n","at":"60","kind":"eui64","start":"00-11-22-00-00-00-00-01","last":"00-11-22-FF-FF-FF-FF-FF"})",
         "00-11-22-00-00-00-00-01", "00 11 22 00 00 00 00 01", "00-11-22-FF-FF-FF-FF-FF", "00 11 22 FF FF FF FF FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        JobFolder folder;
        Job job;
        QString why;
        ASSERT_TRUE(folder.Read(c.Field, job, why, "")) << why.toStdString();
        const JobField& f = job.Fields[0];
        StampedField s;
        ASSERT_TRUE(StampField(f, f.Start, QDate(2027, 1, 3), s, why)) << why.toStdString();
        EXPECT_EQ(s.Shown.toStdString(), c.ShownFirst);
        EXPECT_EQ(Hex(s.Bytes).toStdString(), c.BytesFirst);
        // The last unit's values: counted from the start, the last that the step reaches.
        const uint64_t units = (f.Last - f.Start) / f.Step + 1;
        bool past = false;
        const std::vector<uint64_t> last = NthValues(job, units - 1, past);
        ASSERT_FALSE(past);
        ASSERT_TRUE(StampField(f, last[0], QDate(2027, 1, 3), s, why)) << why.toStdString();
        EXPECT_EQ(s.Shown.toStdString(), c.ShownLast);
        EXPECT_EQ(Hex(s.Bytes).toStdString(), c.BytesLast);
        // One more never wraps.
        NthValues(job, units, past);
        EXPECT_TRUE(past);
    }
}

TEST(BatchFields, DatesAndConstants)
{
    struct Case {
        const char* Field;
        QDate Day;
        const char* Bytes;
    } cases[] = {
        {R"({"name":"d","at":"60","kind":"date","format":"YYMMDD"})", QDate(2027, 1, 3), "32 37 30 31 30 33"},
        {R"({"name":"d","at":"60","kind":"date","format":"YYYYMMDD"})", QDate(2026, 12, 31), "32 30 32 36 31 32 33 31"},
        {R"({"name":"d","at":"60","kind":"date","format":"YYMMDD","length":8,"pad":" "})", QDate(2027, 1, 3), "32 37 30 31 30 33 20 20"},
        // ISO 8601: 3 January 2027 is a Sunday in week 53 of 2026; 4 January is in week 1 of 2027.
        {R"({"name":"d","at":"60","kind":"date","format":"edid-week-year"})", QDate(2027, 1, 3), "35 24"},
        {R"({"name":"d","at":"60","kind":"date","format":"edid-week-year"})", QDate(2027, 1, 4), "01 25"},
        {R"({"name":"t","at":"60","kind":"text","value":"AB"})", QDate(), "41 42"},
        {R"({"name":"t","at":"60","kind":"text","value":"AB","length":4,"pad":"_"})", QDate(), "41 42 5F 5F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        JobFolder folder;
        Job job;
        QString why;
        ASSERT_TRUE(folder.Read(c.Field, job, why, "")) << why.toStdString();
        StampedField s;
        ASSERT_TRUE(StampField(job.Fields[0], 0, c.Day, s, why)) << why.toStdString();
        EXPECT_EQ(Hex(s.Bytes).toStdString(), c.Bytes);
    }
}

// Refused before the first unit, with the reason.
TEST(BatchFields, RefusedWithTheReason)
{
    struct Case {
        const char* Fields;
        const char* Why;
    } cases[] = {
        {R"({"name":"s","at":"44","kind":"ascii-decimal","length":16,"start":"10000000000000000","last":"10000000000000001"})",
         "does not fit 16 decimal digits"},
        {R"({"name":"s","at":"44","kind":"ascii-decimal","length":4,"start":1,"last":10000})", "\"last\" 10000 does not fit"},
        {R"({"name":"s","at":"60","kind":"int","length":1,"start":0,"last":256})", "does not fit 1 bytes"},
        {R"({"name":"s","at":"60","kind":"bcd","length":1,"start":0,"last":100})", "does not fit 2 BCD digits"},
        {R"({"name":"s","at":"60","kind":"int","length":9,"start":0,"last":1})", "takes 1 to 8 bytes"},
        {R"({"name":"s","at":"60","kind":"int","length":8,"start":0,"last":9007199254740993})", "past 2^53"},
        {R"({"name":"s","at":"60","kind":"int","length":2,"start":1.5,"last":9})", "without a sign, point or exponent"},
        {R"({"name":"s","at":"60","kind":"int","length":2,"start":1e3,"last":9999})", "without a sign, point or exponent"},
        {R"({"name":"s","at":"60","kind":"int","length":2,"start":-1,"last":9})", "without a sign, point or exponent"},
        {R"({"name":"s","at":"60","kind":"int","length":8,"start":"18446744073709551616","last":"1"})", "past 2^64"},
        {R"({"name":"s","at":"60","kind":"int","length":2,"start":9,"last":8})", "is below \"start\""},
        {R"({"name":"s","at":"60","kind":"int","length":2,"start":1,"step":0,"last":8})", "\"step\" is 0"},
        {R"({"name":"m","at":"60","kind":"eui48","start":"02-00-00-FF-FF-FE","last":"02-00-01-00-00-00"})", "never carries into the OUI"},
        {R"({"name":"a","at":"60","kind":"int","length":4,"start":0,"last":1},{"name":"b","at":"63","kind":"int","length":1,"start":0,"last":1})",
         "overlaps field 'a'"},
        {R"({"name":"s","at":"3E","kind":"int","length":2,"start":0,"last":1})", "checksum 'CC_BASE'"},
        {R"({"name":"s","at":"5F","kind":"text","value":"x"})", "checksum 'CC_EXT'"},
        {R"({"name":"s","at":"FE","kind":"int","length":4,"start":0,"last":1})", "run past the end"},
        {R"({"name":"s","at":"60","kind":"int","length":2,"start":0,"last":1,"pad":" "})", "takes no \"pad\""},
        {R"({"name":"s","at":"60","kind":"serial","length":2})", "unknown kind"},
        {R"({"name":"s","kind":"factory"})", "the AT24C02 has no factory serial number or EUI"},
        {R"({"name":"s","at":"60","kind":"factory"})", "takes no \"at\" (it is read, not written)"},
        {R"({"name":"s","at":"60","kind":"int","length":2,"start":0,"last":1},{"name":"s","at":"70","kind":"int","length":2,"start":0,"last":1})",
         "given twice"},
        {R"({"name":"s","at":"60","at":"61","kind":"int","length":2,"start":0,"last":1})", "given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fields);
        JobFolder folder;
        Job job;
        QString why;
        EXPECT_FALSE(folder.Read(c.Fields, job, why));
        EXPECT_TRUE(why.contains(QLatin1String(c.Why))) << why.toStdString();
    }
}

// On a chip with a factory area: the factory field names it and stands
// nowhere in the image; a field on the range the factory protects is refused.
TEST(BatchFields, FactoryAreas)
{
    JobFolder folder;
    folder.Chip = "24AA02E48";
    Job job;
    QString why;
    ASSERT_TRUE(folder.Read(R"({"name":"mac","kind":"factory"},{"name":"n","at":"70","kind":"int","length":2,"start":0,"last":9})", job, why, ""))
        << why.toStdString();
    EXPECT_EQ(job.Fields[0].FactoryArea, 0);
    bool past = false;
    Unit u;
    ASSERT_TRUE(MakeUnit(job, NthValues(job, 0, past), QDate(2027, 1, 4), u, why)) << why.toStdString();
    EXPECT_EQ(u.Changed, std::vector<int>{}); // the number 0 is the image's own bytes; the factory field writes none
    EXPECT_FALSE(folder.Read(R"({"name":"mac","kind":"factory","area":"serial"})", job, why, ""));
    EXPECT_TRUE(why.contains(QLatin1String("has no factory serial"))) << why.toStdString();
    EXPECT_FALSE(folder.Read(R"({"name":"n","at":"7E","kind":"int","length":4,"start":0,"last":9})", job, why, ""));
    EXPECT_TRUE(why.contains(QLatin1String("takes no write"))) << why.toStdString();
}

// A map's named field may be stamped over; its checksums come right after,
// judged by the standards' own sums.
TEST(BatchFields, ChecksumsRightAfterStamping)
{
    QByteArray sfp(256, '\0');
    sfp[0] = 3;
    sfp[0x3F] = char(0x55); // wrong to begin with
    JobFolder folder(sfp);
    Job job;
    QString why;
    ASSERT_TRUE(folder.Read(R"({"name":"serial","at":"0044","kind":"ascii-decimal","length":16,"pad":" ","align":"left","start":1000,"last":999999},
                               {"name":"vendor","at":"14","kind":"text","value":"ACME","length":16,"pad":" "})",
                            job, why))
        << why.toStdString();
    for (uint64_t k : {uint64_t(0), uint64_t(998999)}) {
        bool past = false;
        Unit u;
        ASSERT_TRUE(MakeUnit(job, NthValues(job, k, past), QDate(2027, 1, 3), u, why)) << why.toStdString();
        EXPECT_EQ(uint8_t(u.Image[0x3F]), Sum8(u.Image, 0, 0x3E));
        EXPECT_EQ(uint8_t(u.Image[0x5F]), Sum8(u.Image, 0x40, 0x5E));
        EXPECT_EQ(u.Image.mid(0x44, 16), k ? QByteArray("999999          ") : QByteArray("1000            "));
    }

    // An EDID's serial and week: the base block's bytes add up to 0 mod 256.
    QByteArray edid(256, '\0');
    edid.replace(0, 8, QByteArray::fromHex("00FFFFFFFFFFFF00"));
    edid[0x7F] = 0x12;
    JobFolder edidFolder(edid);
    ASSERT_TRUE(edidFolder.Read(R"({"name":"serial","at":"0C","kind":"int","length":4,"start":"0xFFFFFFF0","last":"0xFFFFFFFF"},
                                   {"name":"made","at":"10","kind":"date","format":"edid-week-year"})",
                                job, why, "\"map\": \"edid\","))
        << why.toStdString();
    for (uint64_t k : {uint64_t(0), uint64_t(15)}) {
        bool past = false;
        Unit u;
        ASSERT_TRUE(MakeUnit(job, NthValues(job, k, past), QDate(2027, 1, 4), u, why)) << why.toStdString();
        EXPECT_EQ(Sum8(u.Image, 0, 0x7F), 0);
        EXPECT_EQ(Hex(u.Image.mid(0x0C, 6)), k ? QByteArray("FF FF FF FF 01 25") : QByteArray("F0 FF FF FF 01 25"));
    }
    // The checksum's own byte is refused as a field.
    EXPECT_FALSE(edidFolder.Read(R"({"name":"s","at":"7F","kind":"int","length":1,"start":0,"last":1})", job, why, "\"map\": \"edid\","));
    EXPECT_TRUE(why.contains(QLatin1String("checksum"))) << why.toStdString();
}
