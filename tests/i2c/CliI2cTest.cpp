// burnwick-cli through a Linux I2C adapter, as a user runs it: the program's
// own open(), ioctl() and sysfs reads answered by the emulated adapter in
// front of the chip models.
#include "CliOverTheBus.h"
#include "support/CheckCost.h"
#include "cli/WrongChips.h"
#include "cli/SimProcess.h"
#include "support/I2cTestbed.h"
#include "support/ProbeCases.h"
#include "chips/ChipCatalogue.h"
#include "transfer/ChipAddressing.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

QStringList On(const char* chip, QStringList more, const char* port = "/dev/i2c-1")
{
    return QStringList{QStringLiteral("--port"), QLatin1String(port), QStringLiteral("--chip"), QLatin1String(chip)} + more;
}

}  // namespace

// Every family but the X24C01: read, a page write (or a byte write where
// the chip has no pages), verify, at the family's address or one its pins give.
TEST(CliI2c, ReadWriteVerifyAcrossTheFamilies)
{
    struct Case {
        const char* chip;
        int address; // -1: the family's own
        bool byteWrite;
    };
    uint32_t salt = 700;
    for (const Case& k : {Case{"AT24C02", -1, false}, Case{"AT24C04", 0x54, true}, Case{"AT24C16A", -1, false}, Case{"SDA2546", -1, false},
                          Case{"24E16/25E16", -1, true}, Case{"AT24C64", 0x51, false}, Case{"AT24C512", -1, false},
                          Case{"PCF8594-C2", -1, false}}) {
        SCOPED_TRACE(k.chip);
        I2cTestbed bed;
        EmulatedI2cAdapter& adapter = bed.AddAdapter();
        Eeprom& chip = adapter.AddChip(k.chip, k.address);
        chip.WriteCycleUs = 3000;
        const QByteArray start = Bytes(RandomBytes(int(chip.Memory.size()), salt++));
        const QByteArray next = Bytes(RandomBytes(int(chip.Memory.size()), salt++));
        std::copy(start.begin(), start.end(), chip.Memory.begin());
        QTemporaryDir dir;
        const QString read = dir.filePath(QStringLiteral("read.bin")), file = dir.filePath(QStringLiteral("next.bin"));
        WriteFile(file, next);
        const QStringList address = k.address < 0 ? QStringList() : QStringList{QStringLiteral("--address"), QStringLiteral("0x%1").arg(k.address, 0, 16)};

        Result r = Cli(On(k.chip, address + QStringList{QStringLiteral("read"), read}));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(ReadFile(read), start);
        r = Cli(On(k.chip, address + (k.byteWrite ? QStringList{QStringLiteral("--byte-write")} : QStringList())
                               + QStringList{QStringLiteral("write"), file}));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(Memory(chip), next);
        r = Cli(On(k.chip, address + QStringList{QStringLiteral("verify"), file}));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("i2c-1 (Burnwick test adapter)")) || r.err.contains(QStringLiteral("holds")))
            << r.err.toStdString();
    }
}

// The safety net over an adapter: a changed write from two reads that agree,
// its backup, reads that must agree, a map's check and a range.
TEST(CliI2c, TheSafetyNetAndMapsAndRanges)
{
    I2cTestbed bed;
    EmulatedI2cAdapter& adapter = bed.AddAdapter();
    Eeprom& chip = adapter.AddChip("AT24C64");
    chip.WriteCycleUs = 3000;
    const QByteArray start = Bytes(RandomBytes(8192, 41));
    std::copy(start.begin(), start.end(), chip.Memory.begin());
    QTemporaryDir dir;
    QByteArray next = start;
    next[100] = char(~next[100]);
    next[5000] = char(~next[5000]);
    const QString file = dir.filePath(QStringLiteral("next.bin")), backup = dir.filePath(QStringLiteral("backup.bin"));
    WriteFile(file, next);
    const uint64_t callsBefore = adapter.Counters().Transfers.Calls;
    Result r = Cli(On("AT24C64", {QStringLiteral("--changed"), QStringLiteral("--backup"), backup, QStringLiteral("write"), file}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("writing 2 pages"))) << r.err.toStdString();
    EXPECT_EQ(Memory(chip), next);
    EXPECT_EQ(ReadFile(backup), start);
    // Two whole reads (the kernel counts no line errors), two pages with their polls, two read back.
    EXPECT_LT(adapter.Counters().Transfers.Calls - callsBefore, 200u);

    // A map over the range of a write: the sum stored outside it is read and checked.
    PassesMapsAndRanges([](QStringList more) { return On("AT24C64", more); }, chip, dir, next, QStringLiteral("0x1000:16"), 0x1000, 16);
}

// What an adapter cannot do with a chip is refused before a byte is sent,
// with the reason and what to do.
TEST(CliI2c, RefusalsNameWhyAndWhatToDo)
{
    I2cTestbed bed;
    EmulatedI2cAdapter& plain = bed.AddAdapter();
    plain.AddChip("AT24C02");
    plain.BindDriver(0x50);
    EmulatedAdapterOptions smbus;
    smbus.Number = 0;
    smbus.Name = "SMBus I801 adapter at efa0";
    smbus.Functionality = I2cFunctionality::SmbusI2cBlock;
    EmulatedI2cAdapter& pc = bed.AddAdapter(smbus);
    Eeprom& spd = pc.AddChip("AT24C02");
    const QByteArray before = Memory(spd);
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.bin"));
    WriteFile(image, QByteArray(256, '\x5A'));
    struct Case {
        QStringList args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {On("X24C01", {QStringLiteral("read"), image}), 2, "the X24C01 cannot be reached through an I2C adapter"},
        {On("AT24C64", {QStringLiteral("read"), image}, "/dev/i2c-0"), 2,
         "i2c-0 (SMBus I801 adapter at efa0) has SMBus transfers only, no plain I2C: the AT24C64 takes two address bytes"},
        {On("AT24C02", {QStringLiteral("write"), image}), 2,
         "0x50 on i2c-1 (Burnwick test adapter) is held by the kernel driver at24, which may write it too: unbind it first "
         "(echo 1-0050 | sudo tee /sys/bus/i2c/drivers/at24/unbind)"},
        {On("AT24C02", {QStringLiteral("write"), image}, "i2c-0"), 2, "is a PC's own SMBus, where memory modules keep their SPD"},
        {On("AT24C02", {QStringLiteral("read"), image}, "/dev/i2c-7"), 1,
         "no such I2C adapter: /dev/i2c-7; the adapters here: /dev/i2c-0 (SMBus I801 adapter at efa0), /dev/i2c-1 (Burnwick test adapter)"},
        {On("AT24C02", {QStringLiteral("--gateway"), QStringLiteral("ZT-2271"), QStringLiteral("read"), image}), 2,
         "--gateway does not apply to an I2C adapter"},
        {On("AT24C02", {QStringLiteral("--address"), QStringLiteral("0x53"), QStringLiteral("read"), image}), 1,
         "no chip answers at 0x53 on i2c-1 (Burnwick test adapter)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.says);
        const Result r = Cli(k.args);
        EXPECT_EQ(r.code, k.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(k.says))) << r.err.toStdString();
    }
    EXPECT_EQ(Memory(spd), before);
    // A read of the bound chip is no risk; a write on the SMBus is, once asked for, done.
    EXPECT_EQ(Cli(On("AT24C02", {QStringLiteral("read"), dir.filePath(QStringLiteral("bound.bin"))})).code, 0);
    const Result asked = Cli(On("AT24C02", {QStringLiteral("--allow-smbus-write"), QStringLiteral("write"), image}, "i2c-0"));
    EXPECT_EQ(asked.code, 0) << asked.err.toStdString();
    EXPECT_EQ(Memory(spd), QByteArray(256, '\x5A'));
}

// Adapters that take less: a bridge's limits on a message, and SMBus without
// block transfers. Reads fall back to shorter ones without a word; writes go
// in pieces inside the page.
TEST(CliI2c, AdaptersThatTakeLessStillReadAndWrite)
{
    struct Case {
        const char* what;
        unsigned long functions;
        I2cQuirks quirks;
        const char* chip;
        uint64_t maxReadCalls; // for one read of the chip, after the check of the chip
    };
    const Case cases[] = {
        {"a CP2112", I2cFunctionality::Plain, {2, 512, 61, true}, "AT24C512", 140},
        {"no limits", I2cFunctionality::Plain, {}, "AT24C512", 16},
        {"no limits, a small chip", I2cFunctionality::Plain, {}, "AT24C02", 2},
        {"SMBus with I2C blocks", I2cFunctionality::SmbusI2cBlock, {}, "AT24C16A", 2048 / 32 + 1},
        {"SMBus bytes only", I2cFunctionality::Smbus, {}, "AT24C02", 257},
    };
    uint32_t salt = 800;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        I2cTestbed bed;
        EmulatedAdapterOptions options;
        options.Functionality = k.functions;
        options.Quirks = k.quirks;
        EmulatedI2cAdapter& adapter = bed.AddAdapter(options);
        Eeprom& chip = adapter.AddChip(k.chip);
        chip.WriteCycleUs = 2000;
        const QByteArray start = Bytes(RandomBytes(int(chip.Memory.size()), salt++));
        std::copy(start.begin(), start.end(), chip.Memory.begin());
        QTemporaryDir dir;
        const QString read = dir.filePath(QStringLiteral("read.bin"));
        const I2cBusCounters before = adapter.Counters();
        Result r = Cli(On(k.chip, {QStringLiteral("read"), read}));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(ReadFile(read), start);
        const I2cBusCounters after = adapter.Counters();
        const uint64_t calls = after.Total().Calls - before.Total().Calls;
        EXPECT_LE(calls, k.maxReadCalls + kCheckTransfersAtMost);
        const QByteArray next = Bytes(RandomBytes(int(chip.Memory.size()), salt++));
        WriteFile(read, next);
        r = Cli(On(k.chip, {QStringLiteral("write"), read}));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(Memory(chip), next);
    }
}

// A missing acknowledge is "not answering" by whichever word the driver has
// for it; a chip that answers its address but refuses the data (the model's
// write-protect) is named as write-protected, and keeps what it held.
TEST(CliI2c, NotAnsweringAndWriteProtected)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    for (const int error : {ENXIO, EREMOTEIO, EIO, ETIMEDOUT}) {
        SCOPED_TRACE(error);
        I2cTestbed bed;
        EmulatedI2cAdapter& adapter = bed.AddAdapter();
        adapter.Bus().NackErrno = error;
        const Result r = Cli(On("AT24C02", {QStringLiteral("read"), out}));
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("no chip answers at 0x50 on i2c-1 (Burnwick test adapter)"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    I2cTestbed bed;
    Eeprom& chip = bed.AddAdapter().AddChip("AT24C02");
    chip.WriteCycleUs = 2000;
    chip.WriteProtect = true;
    const QByteArray held = Bytes(RandomBytes(256, 95));
    std::copy(held.begin(), held.end(), chip.Memory.begin());
    WriteFile(out, Bytes(RandomBytes(256, 96)));
    const Result r = Cli(On("AT24C02", {QStringLiteral("write"), out}));
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("answers but refused the data: it is write-protected"))) << r.err.toStdString();
    EXPECT_EQ(Memory(chip), held);
}

// The bridge pulled out in the middle, a chip gone, Ctrl-C: the address
// reached, the exit codes of the gateway, and no file from a read that failed.
TEST(CliI2c, FailuresInTheMiddle)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    {
        I2cTestbed bed;
        EmulatedAdapterOptions options;
        options.Quirks.MaxReadLen = 512;
        EmulatedI2cAdapter& adapter = bed.AddAdapter(options);
        adapter.AddChip("AT24C512");
        // The check of the blank chip's three reads, four reads refused as too long, one of 512 bytes, then
        // one of 41 reads of 512 chained.
        adapter.PullOutAfter(3 + 4 + 1 + 1);
        const Result r = Cli(On("AT24C512", {QStringLiteral("read"), out}));
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("read failed on i2c-1 (Burnwick test adapter) at address 0x5400")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("is gone: was the adapter unplugged?"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    {
        I2cTestbed bed;
        EmulatedI2cAdapter& adapter = bed.AddAdapter();
        Eeprom& chip = adapter.AddChip("AT24C512");
        chip.WriteCycleUs = 10000;
        const QString image = dir.filePath(QStringLiteral("image.bin"));
        WriteFile(image, Bytes(RandomBytes(65536, 900)));
        QProcess p;
        p.start(QStringLiteral(BURNWICK_CLI), On("AT24C512", {QStringLiteral("write"), image}));
        ASSERT_TRUE(p.waitForStarted());
        // Some pages in: a whole write takes over 5 s.
        while (adapter.Counters().Transfers.Calls < 100 && p.state() == QProcess::Running)
            ::usleep(10000);
        ::kill(pid_t(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 130) << err.toStdString();
        const QString said = QStringLiteral("write interrupted on i2c-1 (Burnwick test adapter) at address 0x");
        const int at = err.indexOf(said);
        ASSERT_GE(at, 0) << err.toStdString();
        const int address = err.mid(at + int(said.size()), 4).toInt(nullptr, 16);
        EXPECT_EQ(address % 128, 0);
        EXPECT_EQ(Memory(chip).left(address), ReadFile(image).left(address));
        EXPECT_EQ(Memory(chip).mid(address), QByteArray(65536 - address, '\xFF'));
    }
}

// probe through an adapter, which sees which addresses answer: every chip
// but the X24C01 found by reading only, one strapped elsewhere at its own
// address, an SFP module's two pages, and an empty bus.
TEST(CliI2c, ProbeFindsTheChipByReadingOnly)
{
    uint32_t salt = 1000;
    for (const CatalogueRow& row : ChipCatalogue::Rows()) {
        if (!ChipAddress::HasDevice(row.Row))
            continue;
        SCOPED_TRACE(row.Row.Name);
        I2cTestbed bed;
        EmulatedI2cAdapter& adapter = bed.AddAdapter();
        Eeprom& chip = adapter.AddChip(row.Row.Name.c_str());
        const QByteArray image = Bytes(RandomBytes(row.Row.Size, salt++));
        std::copy(image.begin(), image.end(), chip.Memory.begin());
        const Result r = Cli({QStringLiteral("--port"), QStringLiteral("/dev/i2c-1"), QStringLiteral("probe")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("geometry: %1 bytes, ").arg(row.Row.Size))) << r.out.toStdString();
        const int chips = r.out.indexOf(QStringLiteral("chips: "));
        ASSERT_GE(chips, 0);
        EXPECT_TRUE(r.out.mid(chips + 7).section(QLatin1Char('\n'), 0, 0).split(QStringLiteral(", ")).contains(QString::fromStdString(row.Row.Name)))
            << r.out.toStdString();
        EXPECT_EQ(chip.WrittenBytes, 0u);
        EXPECT_EQ(Memory(chip), image);
    }
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> chips; // name, address
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"strapped", {{"AT24C02", 0x54}}, 0, "geometry: 256 bytes, 1 address byte, at 0x54"},
        {"an SFP module", {{"AT24C02", 0x50}, {"AT24C02", 0x51}}, 0, "answering: 0x50, 0x51\ngeometry: 256 bytes, 1 address byte, at 0x50"},
        {"a blank chip", {{"AT24C64", -1}}, 3, ""},
        {"nothing", {}, 1, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        I2cTestbed bed;
        EmulatedI2cAdapter& adapter = bed.AddAdapter();
        for (const auto& [name, address] : k.chips) {
            Eeprom& e = adapter.AddChip(name, address);
            if (std::string(k.what) != "a blank chip")
                for (size_t n = 0; n < e.Memory.size(); ++n)
                    e.Memory[n] = uint8_t(n * 37 + address * 11 + 5);
        }
        const Result r = Cli({QStringLiteral("--port"), QStringLiteral("i2c-1"), QStringLiteral("probe")});
        EXPECT_EQ(r.code, k.code) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String(k.says))) << r.out.toStdString();
    }
}

// The probe's contents table through an adapter, which sees which
// addresses answer: a blank chip alone at 0x50 may be any row that answers
// there and nowhere else. --address in either form, one where nothing
// answers, and adapters with SMBus only, which cannot send two address
// bytes (nor, without block reads, read on after one).
TEST(CliI2c, ProbeContentsTableAndAddresses)
{
    for (const ProbeCase& k : ProbeContents()) {
        SCOPED_TRACE(k.what);
        I2cTestbed bed;
        Eeprom& chip = bed.AddAdapter().AddChip(k.chip);
        std::copy(k.image.begin(), k.image.end(), chip.Memory.begin());
        const Result r = Cli({QStringLiteral("--port"), QStringLiteral("i2c-1"), QStringLiteral("probe")});
        EXPECT_PROBE_CASE(k, r);
        EXPECT_LE(ProbeBytesRead(r.err), kProbeReadBudget) << r.err.toStdString();
        if (std::string(k.what) == "blank") {
            EXPECT_EQ(OfTheTwenty(ProbeListed(r.out)), kBlankAt0x50) << r.out.toStdString();
            // The makers' rows of the same shapes beside them; none addressed otherwise.
            for (const char* row : {"24LC256", "M24C02", "MB85RC256V"})
                EXPECT_EQ(ProbeListed(r.out).count(row), 1u) << row << "\n" << r.out.toStdString();
            for (const char* row : {"24LC515", "AT24CM01", "24LC1025", "EE1004", "24LC04B"})
                EXPECT_EQ(ProbeListed(r.out).count(row), 0u) << row << "\n" << r.out.toStdString();
        }
        EXPECT_EQ(chip.WrittenBytes, 0u);
    }
    struct Case {
        const char* what;
        unsigned long functionality;
        const char* chip;
        int at;
        const char* address; // --address; none where empty
        int code;
        const char* says;    // on standard output where it exits 0, else on standard error
    };
    const Case cases[] = {
        {"7-bit", I2cFunctionality::Plain, "AT24C02", 0x53, "0x53", 0, "geometry: 256 bytes, 1 address byte, at 0x53\n"},
        {"8-bit", I2cFunctionality::Plain, "AT24C02", 0x53, "0xA6", 0, "geometry: 256 bytes, 1 address byte, at 0x53\n"},
        {"nothing there", I2cFunctionality::Plain, "AT24C02", 0x50, "0xA6", 1, "no chip answers at 0x53 on i2c-1"},
        {"SMBus, one address byte", I2cFunctionality::SmbusI2cBlock, "AT24C02", 0x50, "", 0, "geometry: 256 bytes, 1 address byte, at 0x50\n"},
        {"SMBus, two address bytes", I2cFunctionality::SmbusI2cBlock, "AT24C64", 0x50, "", 3,
         "has SMBus transfers only, where two address bytes are set by a write that a chip of one would take as data: a "
         "chip of two address bytes cannot be sized there (chosen, it is read byte by byte)"},
        {"SMBus bytes only", I2cFunctionality::Smbus, "AT24C02", 0x50, "", 3, "has SMBus transfers only, without block reads"},
    };
    uint32_t salt = 1100;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        I2cTestbed bed;
        EmulatedAdapterOptions options;
        options.Functionality = k.functionality;
        Eeprom& chip = bed.AddAdapter(options).AddChip(k.chip, k.at);
        const QByteArray image = Bytes(RandomBytes(int(chip.Memory.size()), salt++));
        std::copy(image.begin(), image.end(), chip.Memory.begin());
        QStringList args{QStringLiteral("--port"), QStringLiteral("i2c-1")};
        if (*k.address)
            args << QStringLiteral("--address") << QLatin1String(k.address);
        const Result r = Cli(args << QStringLiteral("probe"));
        EXPECT_EQ(r.code, k.code) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE((k.code == 0 ? r.out : r.err).contains(QLatin1String(k.says))) << r.err.toStdString() << r.out.toStdString();
        if (k.code == 3)
            EXPECT_EQ(ProbeListed(r.out).count(k.chip), 1u) << r.out.toStdString();
        EXPECT_EQ(Memory(chip), image);
    }
}

// A chip chosen that is not the one on the adapter: every command ends
// before a byte is written and names what the chip answers as; a blank chip
// cannot tell, and the write says so.
TEST(CliI2c, AWrongChoiceIsRefusedBeforeAByteIsWritten)
{
    uint32_t salt = 3900;
    for (const WrongChip& k : WrongChips()) {
        if (k.needsAnyFirstByte)
            continue; // an adapter sends 7-bit addresses only
        SCOPED_TRACE(std::string(k.chosen) + " on " + k.onBus);
        I2cTestbed bed;
        Eeprom& chip = bed.AddAdapter().AddChip(k.onBus);
        chip.WriteCycleUs = 2000;
        const QByteArray held = Bytes(RandomBytes(int(chip.Memory.size()), salt++));
        std::copy(held.begin(), held.end(), chip.Memory.begin());
        QTemporaryDir dir;
        ExpectEveryCommandRefused(k, [&](QStringList more) { return On(k.chosen, more); }, dir);
        EXPECT_EQ(Memory(chip), held);
        EXPECT_EQ(chip.WrittenBytes, 0u);
    }
    I2cTestbed bed;
    bed.AddAdapter().AddChip("AT24C16A").WriteCycleUs = 2000;
    QTemporaryDir dir;
    ExpectBlankChipWriteSaysUnchecked([](QStringList more) { return On("24E16/25E16", more); }, dir);
}
