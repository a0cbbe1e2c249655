// burnwick-cli through a Linux I2C adapter, as a user runs it: the program's
// own open(), ioctl() and sysfs reads answered by the emulated adapter in
// front of the chip models.
#include "CliOverTheBus.h"
#include "support/CheckCost.h"
#include "cli/SimProcess.h"
#include "support/I2cTestbed.h"
#include "support/ProbeCases.h"

#include <gtest/gtest.h>

namespace {

QStringList On(const char* chip, QStringList more, const char* port = "/dev/i2c-1")
{
    return QStringList{QStringLiteral("--port"), QLatin1String(port), QStringLiteral("--chip"), QLatin1String(chip)} + more;
}

}  // namespace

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

// The bridge pulled out in the middle of reads chained under its limits:
// the address reached is the first of the call that failed, and no file.
TEST(CliI2c, PulledOutInAChainedRead)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.bin"));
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

// probe of an SFP module, two chips at 0x50 and 0x51: both answering, the
// geometry of the first.
TEST(CliI2c, ProbeOfAnSfpModule)
{
    I2cTestbed bed;
    EmulatedI2cAdapter& adapter = bed.AddAdapter();
    for (const int address : {0x50, 0x51}) {
        Eeprom& e = adapter.AddChip("AT24C02", address);
        for (size_t n = 0; n < e.Memory.size(); ++n)
            e.Memory[n] = uint8_t(n * 37 + address * 11 + 5);
    }
    const Result r = Cli({QStringLiteral("--port"), QStringLiteral("i2c-1"), QStringLiteral("probe")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("answering: 0x50, 0x51\ngeometry: 256 bytes, 1 address byte, at 0x50"))) << r.out.toStdString();
}

// probe on adapters with SMBus only, which cannot send two address bytes
// (nor, without block reads, read on after one).
TEST(CliI2c, ProbeOnSmbusOnlyAdapters)
{
    struct Case {
        const char* what;
        unsigned long functionality;
        const char* chip;
        int code;
        const char* says; // on standard output where it exits 0, else on standard error
    };
    const Case cases[] = {
        {"SMBus, one address byte", I2cFunctionality::SmbusI2cBlock, "AT24C02", 0, "geometry: 256 bytes, 1 address byte, at 0x50\n"},
        {"SMBus, two address bytes", I2cFunctionality::SmbusI2cBlock, "AT24C64", 3,
         "has SMBus transfers only, where two address bytes are set by a write that a chip of one would take as data: a "
         "chip of two address bytes cannot be sized there (chosen, it is read byte by byte)"},
        {"SMBus bytes only", I2cFunctionality::Smbus, "AT24C02", 3, "has SMBus transfers only, without block reads"},
    };
    uint32_t salt = 1100;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        I2cTestbed bed;
        EmulatedAdapterOptions options;
        options.Functionality = k.functionality;
        Eeprom& chip = bed.AddAdapter(options).AddChip(k.chip);
        const QByteArray image = Bytes(RandomBytes(int(chip.Memory.size()), salt++));
        std::copy(image.begin(), image.end(), chip.Memory.begin());
        const Result r = Cli({QStringLiteral("--port"), QStringLiteral("i2c-1"), QStringLiteral("probe")});
        EXPECT_EQ(r.code, k.code) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE((k.code == 0 ? r.out : r.err).contains(QLatin1String(k.says))) << r.err.toStdString() << r.out.toStdString();
        if (k.code == 3) {
            EXPECT_EQ(ProbeListed(r.out).count(k.chip), 1u) << r.out.toStdString();
        }
        EXPECT_EQ(Memory(chip), image);
    }
}
