// The formats the program knows by itself: samples built from the
// standards' layouts are recognised, with their checksums judged; random,
// all-FF and all-00 images never are.
#include "maps/ChecksumAlgorithms.h"
#include "maps/ImageMap.h"
#include "maps/KnownMaps.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

void Put(QByteArray& b, int at, const char* text) { std::memcpy(b.data() + at, text, std::strlen(text)); }

// The byte that makes a 128-byte block's sum 0.
void SealEdidBlock(QByteArray& b, int block)
{
    uint8_t sum = 0;
    for (int k = block * 128; k < block * 128 + 127; ++k)
        sum = uint8_t(sum + uint8_t(b[k]));
    b[block * 128 + 127] = char(uint8_t(-sum));
}

uint8_t Sum8(const QByteArray& b, int from, int to)
{
    uint8_t s = 0;
    for (int k = from; k <= to; ++k)
        s = uint8_t(s + uint8_t(b[k]));
    return s;
}

void SealCrc(QByteArray& b, int from, int to, int at)
{
    const uint32_t crc = FindChecksumAlgorithm(QStringLiteral("CRC-16/XMODEM"))->Compute(b.constData() + from, to - from + 1);
    b[at] = char(crc & 0xFF); // little-endian, as SPD keeps it
    b[at + 1] = char(crc >> 8);
}

QByteArray Edid(bool extension)
{
    QByteArray b(extension ? 256 : 128, '\0');
    b.replace(0, 8, QByteArray("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8));
    b[8] = char(0x10); // "DEL": D=4 E=5 L=12, five bits each
    b[9] = char(0xAC);
    b[17] = char(25); // 2015
    b[18] = 1;
    b[19] = 3;
    b[126] = extension ? 1 : 0;
    SealEdidBlock(b, 0);
    if (extension) {
        b[128] = 0x02;
        b[129] = 3;
        SealEdidBlock(b, 1);
    }
    return b;
}

QByteArray SfpA0()
{
    QByteArray b(256, '\0');
    b[0] = 0x03;
    Put(b, 20, "ACME OPTICS     ");
    Put(b, 40, "SFP-10G-LR      ");
    b[63] = char(Sum8(b, 0, 62));
    Put(b, 68, "ABC1234567      ");
    b[95] = char(Sum8(b, 64, 94));
    return b;
}

QByteArray Ddr3(bool short117)
{
    QByteArray b(256, '\0');
    b[0] = char(short117 ? 0x92 : 0x12);
    b[1] = 0x13;
    b[2] = 0x0B;
    Put(b, 128, "M471B5173QH0-YK0  ");
    SealCrc(b, 0, short117 ? 116 : 125, 126);
    return b;
}

QByteArray Ddr4()
{
    QByteArray b(512, '\0');
    b[0] = 0x23;
    b[1] = 0x11;
    b[2] = 0x0C;
    Put(b, 329, "M378A1K43CB2-CTD    ");
    SealCrc(b, 0, 125, 126);
    SealCrc(b, 128, 253, 254);
    return b;
}

// A fast, fixed stream of bytes, so a failure can be run again.
struct Random {
    uint64_t s;
    QByteArray Bytes(int n)
    {
        QByteArray b(n, '\0');
        for (int k = 0; k < n; k += 8) {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            std::memcpy(b.data() + k, &s, size_t(std::min(8, n - k)));
        }
        return b;
    }
};

}  // namespace

TEST(KnownMaps, SamplesOfEachFormatAreRecognised)
{
    QByteArray wrongBase = Edid(true);
    wrongBase[20] = char(wrongBase[20] ^ 0x40);
    QByteArray sfpWrong = SfpA0();
    sfpWrong[80] = 'Z';
    struct Case {
        const char* what;
        QByteArray image;
        const char* format;
        const char* map;
        const char* checks;
    };
    const Case cases[] = {
        {"EDID base", Edid(false), "EDID 1.3, base block", "edid", "checksum right"},
        {"EDID base in a 24C02", Edid(false) + QByteArray(128, '\xFF'), "EDID 1.3, base block", "edid", "checksum right"},
        {"EDID with CEA, base broken", wrongBase, "EDID 1.3, base block + 1 extension", "edid-cea",
         "checksums: base wrong, extension right"},
        {"SFP ID page", SfpA0(), "SFF-8472 SFP module, ID page (A0h)", "sff8472-a0", "checksums: CC_BASE right, CC_EXT right"},
        {"SFP ID page, serial changed", sfpWrong, "SFF-8472 SFP module, ID page (A0h)", "sff8472-a0",
         "checksums: CC_BASE right, CC_EXT wrong"},
        {"DDR3 SPD", Ddr3(false), "DDR3 SPD, CRC over bytes 0-125", "ddr3-spd", "checksum right"},
        {"DDR3 SPD, CRC over 0-116", Ddr3(true), "DDR3 SPD, CRC over bytes 0-116", "ddr3-spd-117", "checksum right"},
        {"DDR4 SPD", Ddr4(), "DDR4 SPD", "ddr4-spd", "checksums: base right, module right"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<Recognised> found = IdentifyImage(k.image);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].Format, QLatin1String(k.format));
        EXPECT_EQ(found[0].Map, QLatin1String(k.map));
        EXPECT_EQ(found[0].Checks, QLatin1String(k.checks));
        // The shipped map it names reads the image and judges it alike.
        KnownMap known;
        ASSERT_TRUE(KnownMaps::Find(QLatin1String(k.map), known));
        QFile f(known.Path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ImageMap map;
        QString why;
        ASSERT_TRUE(ParseImageMap(f.readAll(), int(k.image.size()), map, why)) << why.toStdString();
        EXPECT_EQ(CheckImage(map, k.image).Disagreeing() == 0, found[0].Agrees);
    }
    // An EDID's maker and year, as the map shows them.
    KnownMap edid;
    ASSERT_TRUE(KnownMaps::Find(QStringLiteral("edid"), edid));
    QFile f(edid.Path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ImageMap map;
    QString why;
    ASSERT_TRUE(ParseImageMap(f.readAll(), 128, map, why));
    const MapCheck check = CheckImage(map, Edid(false));
    EXPECT_EQ(check.Fields[1].Value, QStringLiteral("DEL"));
    EXPECT_EQ(check.Fields[5].Value, QStringLiteral("2015"));
}

TEST(KnownMaps, NothingIsTakenForAFormatThatIsNotOne)
{
    Random random{0x9E3779B97F4A7C15ull};
    for (const int size : {128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536}) {
        SCOPED_TRACE(size);
        for (const char fill : {'\x00', '\xFF'})
            EXPECT_TRUE(IdentifyImage(QByteArray(size, fill)).empty());
        int taken = 0;
        for (int k = 0; k < 10000; ++k)
            taken += !IdentifyImage(random.Bytes(size)).empty();
        EXPECT_EQ(taken, 0);
    }
}

TEST(KnownMaps, TheShippedMapsAreThere)
{
    QStringList names;
    for (const KnownMap& m : KnownMaps::All())
        names << m.Name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("ddr3-spd-117"), QStringLiteral("ddr3-spd"), QStringLiteral("ddr4-spd"),
                                  QStringLiteral("edid-cea"), QStringLiteral("edid"), QStringLiteral("sff8472-a0"),
                                  QStringLiteral("sff8472-a2")}));
    EXPECT_TRUE(KnownMaps::IsName(QStringLiteral("edid")));
    EXPECT_FALSE(KnownMaps::IsName(QStringLiteral("./edid")));
    EXPECT_FALSE(KnownMaps::IsName(QStringLiteral("edid.json")));
}
