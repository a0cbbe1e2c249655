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
    // Two CEA-861 extensions, the second's sum wrong.
    QByteArray secondWrong = EdidWith({0x02, 0x02});
    secondWrong[300] = char(secondWrong[300] ^ 1);
    // A DisplayID extension: its block's sum wrong, or its section's (the block's put right after).
    QByteArray displayIdWrong = EdidWith({0x70});
    displayIdWrong[200] = char(displayIdWrong[200] ^ 1);
    QByteArray sectionWrong = EdidWith({0x70});
    sectionWrong[133] = char(sectionWrong[133] ^ 1);
    SealEdidBlock(sectionWrong, 1);
    // Six extensions, the second's block sum and the sixth's DisplayID section wrong: summed up.
    QByteArray six = EdidWith({0x02, 0x02, 0x02, 0x02, 0x02, 0x70});
    six[300] = char(six[300] ^ 1);
    six[6 * 128 + 5] = char(six[6 * 128 + 5] ^ 1);
    SealEdidBlock(six, 6);
    // Byte 126 says two, the image (a 24C02's) holds one.
    QByteArray cut = EdidWith({0x02, 0x02}).left(256);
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
        {"EDID with two extensions, the second broken", secondWrong + QByteArray(128, '\xFF'),
         "EDID 1.3, base block + 2 extensions (CEA-861, CEA-861)", "edid-cea",
         "checksums: base right, extension 1 right, extension 2 wrong; the map edid-cea checks the base block and extension 1 only"},
        {"EDID with DisplayID", EdidWith({0x70}), "EDID 1.3, base block + 1 extension (DisplayID)", "edid",
         "checksums: base right, extension right, its DisplayID section right; the map edid checks the base block only"},
        {"EDID with DisplayID, block broken", displayIdWrong, "EDID 1.3, base block + 1 extension (DisplayID)", "edid",
         "checksums: base right, extension wrong, its DisplayID section right; the map edid checks the base block only"},
        {"EDID with DisplayID, section broken", sectionWrong, "EDID 1.3, base block + 1 extension (DisplayID)", "edid",
         "checksums: base right, extension right, its DisplayID section wrong; the map edid checks the base block only"},
        {"EDID with a block map and a tag of no standard", EdidWith({0xF0, 0x33}),
         "EDID 1.3, base block + 2 extensions (block map, tag 33)", "edid",
         "checksums: base right, extension 1 right, extension 2 right; the map edid checks the base block only"},
        {"EDID with six extensions", six + QByteArray(128, '\xFF'), "EDID 1.3, base block + 6 extensions (CEA-861, DisplayID)",
         "edid-cea", "checksums: base right, extensions 1-6: 2 wrong (2, 6); the map edid-cea checks the base block and extension 1 only"},
        {"EDID cut short", cut, "EDID 1.3, base block + 2 extensions (CEA-861)", "edid-cea",
         "checksums: base right, extension 1 right, 1 extension past the end of the image (256 bytes); "
         "the map edid-cea checks the base block and extension 1 only"},
        {"SFP ID page", SfpA0(), "SFF-8472 SFP module, ID page (A0h)", "sff8472-a0", "checksums: CC_BASE right, CC_EXT right"},
        {"SFP ID page, serial changed", sfpWrong, "SFF-8472 SFP module, ID page (A0h)", "sff8472-a0",
         "checksums: CC_BASE right, CC_EXT wrong"},
        {"SFP ID page, vendor name blank", SfpA0(QByteArray(16, ' ')), "SFF-8472 SFP module, ID page (A0h)", "sff8472-a0",
         "checksums: CC_BASE right, CC_EXT right"},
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
        // It agrees where every block it checks and every one it does not is right.
        const bool beyond = QLatin1String(k.checks).contains(QLatin1String("wrong"));
        EXPECT_EQ(!beyond && !QLatin1String(k.checks).contains(QLatin1String("past the end")), found[0].Agrees);
        if (CheckImage(map, k.image).Disagreeing() != 0) {
            EXPECT_FALSE(found[0].Agrees);
        }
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

// An SPD by its memory type with its CRC agreeing, whatever its part number
// holds (unbranded modules leave it blank); an SFP by four fields, which
// are named.
TEST(KnownMaps, WhatAFormatIsKnownBy)
{
    struct Case {
        const char* what;
        QByteArray image;
        const char* format; // empty: none
        const char* knownBy;
    };
    QByteArray ddr3Wrong = Ddr3(false);
    ddr3Wrong[10] = 1;
    QByteArray ddr3BlankWrong = Ddr3(false, QByteArray(18, ' '));
    ddr3BlankWrong[10] = 1;
    const Case cases[] = {
        {"DDR3, part number of spaces", Ddr3(false, QByteArray(18, ' ')), "DDR3 SPD, CRC over bytes 0-125",
         "memory type 0B (DDR3) and its CRC over bytes 0-125"},
        {"DDR3, part number of 00", Ddr3(true, QByteArray(18, '\0')), "DDR3 SPD, CRC over bytes 0-116",
         "memory type 0B (DDR3) and its CRC over bytes 0-116"},
        {"DDR3, part number of FF", Ddr3(false, QByteArray(18, '\xFF')), "DDR3 SPD, CRC over bytes 0-125",
         "memory type 0B (DDR3) and its CRC over bytes 0-125"},
        {"DDR3, CRC wrong, part number in letters", ddr3Wrong, "DDR3 SPD, CRC over bytes 0-125",
         "memory type 0B (DDR3), bytes 0-1 12 13, part number \"M471B5173QH0-YK0\""},
        {"DDR3, CRC wrong, part number blank", ddr3BlankWrong, "", ""},
        {"DDR4, part number of spaces", Ddr4(QByteArray(20, ' ')), "DDR4 SPD", "memory type 0C (DDR4) and its base CRC"},
        {"DDR4, part number of FF", Ddr4(QByteArray(20, '\xFF')), "DDR4 SPD", "memory type 0C (DDR4) and its base CRC"},
        {"SFP", SfpA0(), "SFF-8472 SFP module, ID page (A0h)",
         "identifier 03 (SFP), extended identifier 04, connector 07 (LC), vendor name \"ACME OPTICS\""},
        {"SFP, vendor name of 00", SfpA0(QByteArray(16, '\0')), "SFF-8472 SFP module, ID page (A0h)",
         "identifier 03 (SFP), extended identifier 04, connector 07 (LC), vendor name blank"},
        {"EDID", Edid(false), "EDID 1.3, base block", "the header 00 FF FF FF FF FF FF 00, version 1.3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<Recognised> found = IdentifyImage(k.image);
        if (!*k.format) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].Format, QLatin1String(k.format));
        EXPECT_EQ(found[0].KnownBy, QString::fromUtf8(k.knownBy));
    }
}

// One byte is never enough: text with an SFP's identifier or an SPD's memory
// type in its place, and an SFP's identifier with one field of the four wrong.
TEST(KnownMaps, OneByteIsNeverEnough)
{
    QByteArray text;
    while (text.size() < 512)
        text += "The quick brown fox jumps over the lazy dog. 0123456789 ";
    text.truncate(512);
    QByteArray sfpText = text.left(256), ddr3Text = text.left(256), ddr4Text = text;
    sfpText[0] = 0x03;
    ddr3Text[2] = 0x0B;
    ddr4Text[2] = 0x0C;
    QByteArray badExtended = SfpA0(), badConnector = SfpA0(), badVendor = SfpA0();
    badExtended[1] = 0x41;
    badConnector[2] = 0x30; // reserved in SFF-8024's table
    badVendor[25] = 0x07;
    for (const QByteArray& image : {text, sfpText, ddr3Text, ddr4Text, badExtended, badConnector, badVendor})
        EXPECT_TRUE(IdentifyImage(image).empty()) << image.left(40).toHex().toStdString();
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
