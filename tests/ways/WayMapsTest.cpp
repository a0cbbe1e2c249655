// Maps and ranges over every way: a map's check of what the chip will
// hold, bytes a map calls live, a map that does not apply, and a range
// saved with its addresses written back to its place.
#include "WayContract.h"
#include "support/FormatSamples.h"

// A map's sum stored outside a write's range: the chip's bytes outside it
// are read, and a range that would break the sum is refused before a byte
// is written; one that keeps it is written; a read prints the map's check.
TEST_P(WayContract, AMapChecksWhatTheChipWillHold)
{
    QByteArray held = Bytes(RandomBytes(8192, 43));
    const auto sumOf = [](const QByteArray& b) {
        uint8_t sum = 0;
        for (char c : b)
            sum = uint8_t(sum + uint8_t(c));
        return char(sum);
    };
    held[8] = sumOf(held.left(8));
    way->Put("AT24C64", held);
    WriteFile(Path("map.json"), R"({"chip": "AT24C64", "checksums": [{"name": "S", "algorithm": "sum8", "range": "0-7", "at": "8"}]})");
    const QStringList map{QStringLiteral("--map"), Path("map.json")};
    QByteArray breaks(8, '\x01');
    if (sumOf(breaks) == held[8])
        breaks[0] = '\x02';
    WriteFile(Path("breaks.bin"), breaks);
    Result r = Run(nullptr, map + QStringList{QStringLiteral("--range"), QStringLiteral("0-7"), QStringLiteral("write"), Path("breaks.bin")});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was written"))) << r.err.toStdString();
    EXPECT_EQ(way->BytesWritten(), 0u);

    QByteArray keeps = held.left(8);
    keeps[0] = char(keeps[0] + 1);
    keeps[1] = char(keeps[1] - 1);
    WriteFile(Path("keeps.bin"), keeps);
    r = Run(nullptr, map + QStringList{QStringLiteral("--range"), QStringLiteral("0-7"), QStringLiteral("write"), Path("keeps.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("checksum S, sum8"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("WRONG"))) << r.out.toStdString();
    EXPECT_EQ(way->Memory(), keeps + held.mid(8));
    r = Run(nullptr, map + QStringList{QStringLiteral("read"), Path("r.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("checksum S, sum8"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("WRONG"))) << r.out.toStdString();
}

// Bytes a map calls live change by themselves (an SFP's measurements): reads
// that must agree and verify leave them out, and say so; elsewhere an
// unstable cell still stops the read.
TEST_P(WayContract, LiveBytesAreLeftOut)
{
    const QByteArray image = Bytes(RandomBytes(256, 61));
    // The measurements, the status byte, alarm and warning flags and the extended status change as the module runs.
    ChipSetup live;
    live.unstable = {0x60, 0x68, 0x6E, 0x70, 0x75, 0x77};
    way->Put("AT24C02", image, live);
    const QStringList map{QStringLiteral("--map"), QStringLiteral("sff8472-a2")};
    Result r = Run("AT24C02", map + QStringList{QStringLiteral("--passes"), QStringLiteral("3"), QStringLiteral("read"), Path("p.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral(
                    "21 bytes the map calls live (Measurements 0x0060-0x006D, Status byte 0x006E, Alarm flag bytes 0x0070-0x0071, "
                    "Warning flag bytes 0x0074-0x0075, Extended status bytes 0x0076-0x0077) change by themselves")))
        << r.err.toStdString();
    r = Run("AT24C02", {QStringLiteral("--passes"), QStringLiteral("3"), QStringLiteral("read"), Path("q.bin")});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    // A file that differs from the chip in its live bytes only.
    QByteArray other = image;
    for (const int at : {0x62, 0x6E, 0x71, 0x74, 0x76})
        other[at] = char(~other[at]);
    WriteFile(Path("other.bin"), other);
    r = Run("AT24C02", map + QStringList{QStringLiteral("verify"), Path("other.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = Run("AT24C02", {QStringLiteral("verify"), Path("other.bin")});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    // The controls are not live: one that changes between reads still stops the read.
    for (const int at : {0x72, 0x73}) {
        SCOPED_TRACE(at);
        ChipSetup control;
        control.unstable = {at};
        way->Put("AT24C02", image, control);
        r = Run("AT24C02", map + QStringList{QStringLiteral("--passes"), QStringLiteral("2"), QStringLiteral("read"), Path("c.bin")});
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
    }
}

// A DDR3 SPD whose byte 0 says its CRC covers 0-116, written with the map of
// the CRC over 0-125: refused before a byte is written, naming the map that
// fits; a range that leaves byte 0 out is judged by the chip's byte 0.
TEST_P(WayContract, AMapThatDoesNotApplyRefusesTheWrite)
{
    const QByteArray spd = samples::Ddr3(true);
    QByteArray edited = spd;
    edited.replace(128, 4, "ABCD");
    samples::SealCrc(edited, 0, 116, 126);
    WriteFile(Path("edited.bin"), edited);
    struct Case {
        const char* map;
        QStringList range;
        int code;
    };
    const Case cases[] = {
        {"ddr3-spd", {}, 2},
        {"ddr3-spd", {QStringLiteral("--range"), QStringLiteral("0x80:4"), QStringLiteral("--at-image")}, 2},
        {"ddr3-spd-117", {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.map) + " " + k.range.join(QLatin1Char(' ')).toStdString());
        way->Put("AT24C02", spd);
        const Result r = Run("AT24C02", QStringList{QStringLiteral("--map"), QLatin1String(k.map)} + k.range
                                            + QStringList{QStringLiteral("write"), Path("edited.bin")});
        EXPECT_EQ(r.code, k.code) << r.err.toStdString();
        if (k.code == 0) {
            EXPECT_EQ(way->Memory(), edited);
            continue;
        }
        EXPECT_TRUE(r.err.contains(QStringLiteral("does not apply to what the chip would hold: byte 0x0000 holds 0x92, and the map's "
                                                  "condition 'CRC over bytes 0-125' needs 0x00 under the mask 0x80")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("ddr3-spd-117"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was written"))) << r.err.toStdString();
        EXPECT_EQ(way->BytesWritten(), 0u);
        EXPECT_EQ(way->Memory(), spd);
    }
}

// A range saved as Intel HEX or S-records carries the chip's addresses, and
// a write or a verify of the same range takes the records at those
// addresses: the file goes back where it came from.
TEST_P(WayContract, ARangeSavedWithItsAddressesWritesBackToItsPlace)
{
    const QByteArray chipBytes = Bytes(RandomBytes(8192, 73));
    const QByteArray range = chipBytes.mid(0x1D8, 40);
    for (const char* name : {"part.hex", "part.s19"}) {
        SCOPED_TRACE(name);
        way->Put("AT24C64", chipBytes);
        Result r = Run("AT24C64", {QStringLiteral("--range"), QStringLiteral("01D8:40"), QStringLiteral("read"), Path(name)});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        BufferImage saved(8192);
        ASSERT_TRUE(LoadImageFile(Path(name), KindByName(Path(name)), saved, nullptr).Ok);
        QByteArray want(8192, '\xFF');
        want.replace(0x1D8, 40, range);
        EXPECT_EQ(saved.Data(), want);

        // Into a blank chip, at the same addresses; then verified there.
        way->Put("AT24C64", QByteArray(8192, '\xFF'));
        r = Run("AT24C64", {QStringLiteral("--range"), QStringLiteral("01D8:40"), QStringLiteral("write"), Path(name)});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        r = Run("AT24C64", {QStringLiteral("--range"), QStringLiteral("01D8-01FF"), QStringLiteral("verify"), Path(name)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // A range the file does not give is refused, and nothing is written.
        r = Run("AT24C64", {QStringLiteral("--range"), QStringLiteral("0:40"), QStringLiteral("write"), Path(name)});
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("gives 0 of the 40 bytes of the range 0x0000-0x0027"))) << r.err.toStdString();
        EXPECT_EQ(way->BytesWritten(), 40u);
        EXPECT_EQ(way->Memory(), want);
    }
}
