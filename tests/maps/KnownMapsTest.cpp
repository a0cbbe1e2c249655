// The formats the program knows by itself: samples built from the
// standards' layouts are recognised, with their checksums judged; random,
// all-FF and all-00 images never are.
#include "maps/ChecksumAlgorithms.h"
#include "maps/ImageMap.h"
#include "maps/KnownMaps.h"
#include "support/FormatSamples.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

using namespace samples;

namespace {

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
