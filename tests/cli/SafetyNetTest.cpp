// The safety net of burnwick-cli on a paced line, at both gateway speeds:
// writing only what changed, backups, reads that must agree, and failures
// that name their likely cause. The simulator supplies the faults.
#include "SimProcess.h"
#include "support/CheckCost.h"

namespace {

class SafetyNet : public ::testing::TestWithParam<SimLine> {
protected:
    QStringList On(const Sim& sim, const char* chip) const
    {
        return {QStringLiteral("--port"), sim.Device(), QStringLiteral("--chip"), QLatin1String(chip), QStringLiteral("--gateway"),
                QLatin1String(GetParam().model)};
    }
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// A count in the simulator's summary: "5 bytes written" for " bytes written".
int Counted(const QString& summary, const char* what)
{
    const int at = summary.indexOf(QLatin1String(what));
    return at < 0 ? -1 : summary.left(at).section(QLatin1Char(' '), -1).toInt();
}
// Data bytes that reached the memory.
int BytesWritten(const QString& summary) { return Counted(summary, " bytes written"); }

}  // namespace

// A write cut off by a hang-up says that --changed finishes it, and it does.
TEST_P(SafetyNet, AWriteCutOffIsFinishedByWritingWhatChanged)
{
    const auto image = RandomBytes(8192, 41);
    WriteFile(Path("image.bin"), Bytes(image));
    {
        Sim sim(QStringLiteral("AT24C64"), QString(), Path("dump.bin"), {QStringLiteral("--hangup-after"), QStringLiteral("2000")}, GetParam());
        const Result r = Cli(On(sim, "AT24C64") << QStringLiteral("write") << Path("image.bin"));
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        // The command that finishes it, as it can be run again.
        EXPECT_TRUE(r.err.contains(QStringLiteral("to write what is still different: burnwick-cli --changed --port")))
            << r.err.toStdString();
    }
    ASSERT_NE(ReadFile(Path("dump.bin")), Bytes(image));
    Sim sim(QStringLiteral("AT24C64"), Path("dump.bin"), Path("dump2.bin"), {}, GetParam());
    const Result r = Cli(On(sim, "AT24C64") << QStringLiteral("--changed") << QStringLiteral("write") << Path("image.bin"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QString summary = sim.Stop();
    ExpectNothingLost(summary);
    EXPECT_LT(BytesWritten(summary), 8192);
    EXPECT_EQ(ReadFile(Path("dump2.bin")), Bytes(image));
}

// What a changed write plans from, and what a backup keeps, is a proven
// read. On a line that counts no errors, a stray byte and a lost reply in
// one stretch of the first read cancel in the count and shift the bytes
// between them: the chip is read again, and the write and the backup take
// what two reads agree on. A cell that never reads the same twice stops the
// write before a byte is written.
TEST_P(SafetyNet, AChangedWritePlansFromAProvenRead)
{
    // The reply lost first, then the stray byte: the count never runs ahead
    // of the commands sent, however the replies happen to be taken, so no
    // read can tell on its own. Both in the first read, after the check of the chip.
    const QStringList faults{QStringLiteral("--no-reply"), QString::number(kCheckReads4 + 50), QStringLiteral("--stray-after"),
                             QString::number(kCheckReads4 + 60)};
    const QByteArray chipBytes = Bytes(RandomBytes(256, 46));
    WriteFile(Path("chip.bin"), chipBytes);
    QByteArray shifted;
    {
        // What a single read makes of the chip with these faults: exit 0, wrong bytes.
        Sim sim(QStringLiteral("AT24C02"), Path("chip.bin"), Path("d.bin"), faults, GetParam());
        const Result r = Cli(On(sim, "AT24C02") << QStringLiteral("read") << Path("shifted.bin"));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        shifted = ReadFile(Path("shifted.bin"));
        ASSERT_NE(shifted.mid(0x30, 8), chipBytes.mid(0x30, 8));
    }
    // A file the shifted read holds at 0x30-0x37, with one more change at 0xC0.
    QByteArray image = chipBytes;
    image.replace(0x30, 8, shifted.mid(0x30, 8));
    image[0xC0] = char(image[0xC0] ^ 0x5A);
    WriteFile(Path("image.bin"), image);
    {
        Sim sim(QStringLiteral("AT24C02"), Path("chip.bin"), Path("dump.bin"), faults, GetParam());
        const Result r = Cli(On(sim, "AT24C02") << QStringLiteral("--changed") << QStringLiteral("--backup") << Path("backup.bin")
                                                << QStringLiteral("write") << Path("image.bin"));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        sim.Stop();
        EXPECT_EQ(ReadFile(Path("dump.bin")), image);
        EXPECT_EQ(ReadFile(Path("backup.bin")), chipBytes);
    }
    // Two unstable cells: listed with their values, and nothing written or backed up.
    Sim sim(QStringLiteral("AT24C02"), Path("chip.bin"), Path("dump2.bin"),
            {QStringLiteral("--unstable"), QStringLiteral("0x40"), QStringLiteral("--unstable"), QStringLiteral("0x41")}, GetParam());
    const Result r = Cli(On(sim, "AT24C02") << QStringLiteral("--changed") << QStringLiteral("--backup") << Path("backup2.bin")
                                            << QStringLiteral("write") << Path("image.bin"));
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    const auto pair = [&](int a) {
        const uint8_t v = uint8_t(chipBytes[a]);
        return QStringLiteral("%1: %2 %3\n").arg(a, 4, 16, QLatin1Char('0')).arg(v, 2, 16, QLatin1Char('0')).arg(v ^ 1, 2, 16, QLatin1Char('0')).toUpper();
    };
    EXPECT_EQ(r.out, pair(0x40) + pair(0x41));
    EXPECT_TRUE(r.err.contains(QStringLiteral("reads differently from one read to the next at 2 addresses"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("backup2.bin")));
    EXPECT_EQ(BytesWritten(sim.Stop()), 0);
}

// A map: an image whose checksums or copies disagree is refused before a
// packet is sent; fixed, it is written and the chip holds it; check and fix
// say what they find, and a read prints the check of what the chip holds.
TEST_P(SafetyNet, AMapStopsAnImageThatDisagrees)
{
    WriteFile(Path("map.json"), R"({"title": "test", "chip": "AT24C02",
        "fields": [{"name": "Mileage", "at": "0x0010", "type": "u32le", "note": "km"}],
        "checksums": [{"name": "Sum", "algorithm": "sum8", "range": "0x0010-0x0017", "at": "0x0018"},
                      {"name": "CRC", "algorithm": "CRC-16/XMODEM", "range": "0x0000:0x20", "at": "0x0080", "order": "big"}],
        "copies": [{"name": "Backup", "from": "0x0010:8", "to": "0x0040"}]})");
    WriteFile(Path("image.bin"), Bytes(RandomBytes(256, 47)));
    const QStringList map{QStringLiteral("--map"), Path("map.json")};
    Result r = Cli(map + QStringList{QStringLiteral("check"), Path("image.bin")});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("checksum Sum, sum8 over 0x0010-0x0017 at 0x0018: stored "))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("copy Backup, 0x0010:8 at 0x0040: 8 bytes differ"))) << r.out.toStdString();
    {
        Sim sim(QStringLiteral("AT24C02"), QString(), Path("dump.bin"), {}, GetParam());
        // The map names the chip: no --chip is needed.
        r = Cli(map + QStringList{QStringLiteral("--port"), sim.Device(), QStringLiteral("--gateway"), QLatin1String(GetParam().model),
                                  QStringLiteral("write"), Path("image.bin")});
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was written"))) << r.err.toStdString();
        const QString summary = sim.Stop();
        EXPECT_TRUE(summary.contains(QStringLiteral(": 0 packets"))) << summary.toStdString();
    }
    r = Cli(map + QStringList{QStringLiteral("fix"), Path("image.bin"), Path("fixed.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = Cli(map + QStringList{QStringLiteral("check"), Path("fixed.bin")});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    // Two sums that each cover the other's result can never both agree: the
    // map itself is wrong, for every command.
    WriteFile(Path("ring.json"), R"({"chip": "AT24C02", "checksums": [
        {"name": "A", "algorithm": "sum8", "range": "0x0000-0x000F", "at": "0x0010"},
        {"name": "B", "algorithm": "sum8", "range": "0x0010-0x001F", "at": "0x0000"}]})");
    for (const QStringList& command : {QStringList{QStringLiteral("fix"), Path("image.bin"), Path("ring.bin")},
                                       QStringList{QStringLiteral("check"), Path("image.bin")}}) {
        r = Cli(QStringList{QStringLiteral("--map"), Path("ring.json")} + command);
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("entries 'A' and 'B' feed each other in a ring"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(Path("ring.bin")));
    }
    Sim sim(QStringLiteral("AT24C02"), QString(), Path("dump.bin"), {}, GetParam());
    const QStringList on = map + QStringList{QStringLiteral("--port"), sim.Device(), QStringLiteral("--gateway"), QLatin1String(GetParam().model)};
    r = Cli(on + QStringList{QStringLiteral("write"), Path("fixed.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = Cli(on + QStringList{QStringLiteral("read"), Path("back.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("copy Backup, 0x0010:8 at 0x0040: same"))) << r.out.toStdString();
    // A write of a range checks every entry it touches, with the chip's
    // bytes outside the range: the CRC's first bytes and result, the copy's to-side.
    WriteFile(Path("range.bin"), ReadFile(Path("fixed.bin")).mid(0x10, 0x10));
    r = Cli(on + QStringList{QStringLiteral("--range"), QStringLiteral("0x0010:16"), QStringLiteral("write"), Path("range.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("not checked"))) << r.err.toStdString();
    for (const char* line : {"checksum Sum, sum8", "checksum CRC, CRC-16/XMODEM", "copy Backup, 0x0010:8 at 0x0040: same"})
        EXPECT_TRUE(r.out.contains(QLatin1String(line))) << line << "\n" << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("WRONG"))) << r.out.toStdString();
    sim.Stop();
    EXPECT_EQ(ReadFile(Path("dump.bin")), ReadFile(Path("fixed.bin")));
    // A map that does not read stops a read before the chip is touched.
    {
        WriteFile(Path("bad.json"), R"({"chip": "AT24C02", "fields": [{"name": "X", "at": "0x0100", "type": "u8"}]})");
        Sim idle(QStringLiteral("AT24C02"), QString(), Path("idle.bin"), {}, GetParam());
        r = Cli({QStringLiteral("--map"), Path("bad.json"), QStringLiteral("--port"), idle.Device(), QStringLiteral("--gateway"),
                 QLatin1String(GetParam().model), QStringLiteral("read"), Path("never.bin")});
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(Path("never.bin")));
        EXPECT_TRUE(idle.Stop().contains(QStringLiteral(": 0 packets")));
    }
    // A --chip that is not the map's is refused, naming both.
    r = Cli(map + QStringList{QStringLiteral("--chip"), QStringLiteral("AT24C04"), QStringLiteral("check"), Path("fixed.bin")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("is for the AT24C02, not the AT24C04"))) << r.err.toStdString();
}

// A write of a range is checked against what the chip will hold: a sum
// over 0x00-0x07 stored at 0x08, written 0-7. Bytes that disagree with the
// stored sum are refused before the backup, the chip unchanged; bytes that
// agree are written. An entry the range does not touch is named as not
// checked; a cell the check needs that never reads the same stops the write
// as the read before a changed write does. Where no byte outside the range
// is needed, nothing more is read. verify of a range prints its check.
TEST_P(SafetyNet, AWriteOfARangeChecksWhatTheChipWillHold)
{
    WriteFile(Path("map.json"), R"({"chip": "AT24C02",
        "fields": [{"name": "Far", "at": "0x0080", "type": "u8"}],
        "checksums": [{"name": "Sum", "algorithm": "sum8", "range": "0x0000-0x0007", "at": "0x0008"}]})");
    const auto SumOf = [](const QByteArray& bytes) {
        uint8_t sum = 0;
        for (char b : bytes)
            sum = uint8_t(sum + uint8_t(b));
        return sum;
    };
    const auto Hex2 = [](uint8_t v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    QByteArray chipBytes = Bytes(RandomBytes(256, 48));
    const uint8_t sum = SumOf(chipBytes.left(8));
    chipBytes[8] = char(sum);
    WriteFile(Path("chip.bin"), chipBytes);
    QByteArray agrees = chipBytes.left(8); // new bytes, the same sum
    agrees[0] = char(agrees[0] + 1);
    agrees[1] = char(agrees[1] - 1);
    WriteFile(Path("agrees.bin"), agrees);
    QByteArray disagrees = chipBytes.left(8);
    disagrees[3] = char(disagrees[3] ^ 0x10);
    WriteFile(Path("disagrees.bin"), disagrees);
    const QStringList map{QStringLiteral("--map"), Path("map.json"), QStringLiteral("--range"), QStringLiteral("0-7")};
    const QString untouched = QStringLiteral("1 entry of the map touches no byte of the range 0x0000-0x0007: not checked");
    {
        Sim sim(QStringLiteral("AT24C02"), Path("chip.bin"), Path("dump.bin"), {}, GetParam());
        const Result r = Cli(On(sim, "AT24C02") + map + QStringList{QStringLiteral("--changed"), QStringLiteral("--backup"),
                                                                   Path("backup.bin"), QStringLiteral("write"), Path("disagrees.bin")});
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("checksum Sum, sum8 over 0x0000-0x0007 at 0x0008: stored 0x%1, computed 0x%2, WRONG")
                                       .arg(Hex2(sum), Hex2(SumOf(disagrees)))))
            << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("1 checksum of the map does not agree with %1 over what the AT24C02 holds: nothing was written")
                                       .arg(Path("disagrees.bin"))))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(untouched)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(Path("backup.bin")));
        EXPECT_EQ(BytesWritten(sim.Stop()), 0);
        EXPECT_EQ(ReadFile(Path("dump.bin")), chipBytes);
    }
    {
        Sim sim(QStringLiteral("AT24C02"), Path("chip.bin"), Path("dump.bin"), {}, GetParam());
        Result r = Cli(On(sim, "AT24C02") + map + QStringList{QStringLiteral("write"), Path("agrees.bin")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral(", ok\n"))) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(untouched)) << r.err.toStdString();
        // The whole sum in the range: verify prints its check.
        WriteFile(Path("nine.bin"), agrees + chipBytes.mid(8, 1));
        r = Cli(On(sim, "AT24C02") << QStringLiteral("--map") << Path("map.json") << QStringLiteral("--range") << QStringLiteral("0-8")
                                   << QStringLiteral("verify") << Path("nine.bin"));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("checksum Sum, sum8 over 0x0000-0x0007 at 0x0008: stored"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.endsWith(QStringLiteral(", ok\n"))) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("1 entry of the map lies outside the range 0x0000-0x0008: not checked")))
            << r.err.toStdString();
        const QString summary = sim.Stop();
        ExpectNothingLost(summary);
        EXPECT_EQ(ReadFile(Path("dump.bin")), agrees + chipBytes.mid(8));
    }
    // Nothing outside 0-8 is needed: the write reads no more than one without the map.
    int reads[2] = {};
    for (int withMap = 0; withMap < 2; ++withMap) {
        Sim sim(QStringLiteral("AT24C02"), Path("chip.bin"), Path("dump.bin"), {}, GetParam());
        QStringList args = On(sim, "AT24C02") << QStringLiteral("--range") << QStringLiteral("0-8") << QStringLiteral("--no-verify")
                                              << QStringLiteral("write") << Path("nine.bin");
        if (withMap)
            args << QStringLiteral("--map") << Path("map.json");
        const Result r = Cli(args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        reads[withMap] = Counted(sim.Stop(), " reads");
    }
    EXPECT_EQ(reads[1], reads[0]);
    // The stored sum reads differently each time: listed, nothing written.
    Sim sim(QStringLiteral("AT24C02"), Path("chip.bin"), Path("dump.bin"), {QStringLiteral("--unstable"), QStringLiteral("0x08")}, GetParam());
    const Result r = Cli(On(sim, "AT24C02") + map + QStringList{QStringLiteral("write"), Path("agrees.bin")});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    // The check of the chip reads it three times first: the read before the write meets it flipped.
    EXPECT_EQ(r.out, QStringLiteral("0008: %1 %2\n").arg(Hex2(sum ^ 1), Hex2(sum)));
    EXPECT_TRUE(r.err.contains(QStringLiteral("reads differently from one read to the next at 1 address (listed on standard output); "
                                              "nothing was written")))
        << r.err.toStdString();
    EXPECT_EQ(BytesWritten(sim.Stop()), 0);
}

// Failures name their likely cause: a write-protected chip, an absent chip,
// a chip half the size chosen; verify --list gives every difference.
TEST_P(SafetyNet, FailuresNameTheirLikelyCause)
{
    const auto image = RandomBytes(512, 43);
    WriteFile(Path("image.bin"), Bytes(image));
    WriteFile(Path("old.bin"), Bytes(RandomBytes(512, 44)));
    {
        Sim sim(QStringLiteral("AT24C04"), Path("old.bin"), Path("d.bin"), {QStringLiteral("--write-protect")}, GetParam());
        const Result r = Cli(On(sim, "AT24C04") << QStringLiteral("--changed") << QStringLiteral("write") << Path("image.bin"));
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("likely cause: the chip did not take the write: it is write-protected (WP pin high) "
                                                  "or not answering")))
            << r.err.toStdString();
        // A plain write reads nothing first: the read-back alone shows that none of it was taken.
        const Result plain = Cli(On(sim, "AT24C04") << QStringLiteral("write") << Path("image.bin"));
        EXPECT_EQ(plain.code, 3) << plain.err.toStdString();
        EXPECT_TRUE(plain.err.contains(QStringLiteral("likely cause: the chip answers but took none of the write: it is write-protected "
                                                      "(WP pin high) or takes no writes")))
            << plain.err.toStdString();
        // Every difference, one a line, on standard output.
        int differ = 0;
        const QByteArray old = ReadFile(Path("old.bin"));
        for (int n = 0; n < 512; ++n)
            differ += uint8_t(old[n]) != image[size_t(n)];
        EXPECT_EQ(r.out.count(QLatin1Char('\n')), differ);
    }
    {
        // A chip of half the size: its address wraps, and the upper half mirrors the lower.
        WriteFile(Path("half.bin"), Bytes(RandomBytes(32768, 45)));
        Sim sim(QStringLiteral("AT24C256"), Path("half.bin"), Path("d.bin"), {}, GetParam());
        Result r = Cli(On(sim, "AT24C512") << QStringLiteral("read") << Path("r.bin"));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("note: the upper half repeats the lower: the chip looks like an AT24C256, not an AT24C512")))
            << r.err.toStdString();
    }
    // No chip: the gateway reads FF from an empty bus.
    WriteFile(Path("ff.bin"), QByteArray(512, '\xFF'));
    Sim sim(QStringLiteral("AT24C04"), Path("ff.bin"), Path("d.bin"), {}, GetParam());
    const Result r = Cli(On(sim, "AT24C04") << QStringLiteral("--list") << QStringLiteral("verify") << Path("image.bin"));
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("likely cause: every byte reads FF: no chip is answering, or the chip is blank")))
        << r.err.toStdString();
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 512 - int(std::count(image.begin(), image.end(), 0xFF)));
}

INSTANTIATE_TEST_SUITE_P(Gateways, SafetyNet, ::testing::Values(kZt2295, kZt2271),
                         [](const ::testing::TestParamInfo<SimLine>& i) { return std::string(i.param.baud == 250000 ? "ZT2295" : "ZT2271"); });

// After a read, a word where the image looks wrong for the chip chosen: a
// note, never a failure.
TEST_P(SafetyNet, AReadThatLooksWrongSaysSo)
{
    const QByteArray block = Bytes(RandomBytes(256, 62));
    struct Case {
        const char* chip;
        QByteArray image;
        const char* says;
    };
    const Case cases[] = {
        {"AT24C02", QByteArray(256, '\xFF'), "note: every byte reads FF: no chip is answering, or the chip is blank"},
        {"AT24C02", QByteArray(256, '\0'), "note: every byte reads 00"},
        {"AT24C16A", block.repeated(8), "note: every block holds the same bytes"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.says);
        WriteFile(Path("image.bin"), k.image);
        Sim sim(QLatin1String(k.chip), Path("image.bin"), Path("d.bin"), {}, GetParam());
        const Result r = Cli(On(sim, k.chip) << QStringLiteral("read") << Path("r.bin"));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(k.says))) << r.err.toStdString();
    }
}
