// burnwick-cli through adapters that take less than plain I2C of any
// length: reads chained in one call where the adapter refuses long ones,
// and chips of two address bytes on adapters with SMBus only.
#include "CliOverTheBus.h"
#include "support/CheckCost.h"
#include "cli/SimProcess.h"
#include "support/I2cTestbed.h"

#include <gtest/gtest.h>

namespace {

QStringList On(const char* chip, QStringList more)
{
    return QStringList{QStringLiteral("--port"), QStringLiteral("i2c-1"), QStringLiteral("--chip"), QLatin1String(chip)} + more;
}

}  // namespace

// A read of the whole chip in as few calls as the adapter's limits allow,
// and what the probe says it took.
TEST(CliI2cLimits, ReadsChainedAsTheAdapterTakesThem)
{
    struct Case {
        const char* what;
        I2cQuirks quirks;
        uint64_t maxCalls; // I2C_RDWR calls on the bus for one read of an AT24C512, after the check of the chip
        uint64_t minMessagesACall;
        const char* probeSays;
    };
    I2cQuirks cp2112{0, 512, 61, true, true};
    const Case cases[] = {
        {"reads of 32, 42 messages", {0, 32, 0, false, false}, 60, 30, "reads of at most 32 bytes a message, 42 messages a call"},
        // Lengths are halved, so reads of 32: seven a call.
        {"reads of 48, 8 messages", {8, 48, 0, false, false}, 65536 / (7 * 32) + 20, 7, "reads of at most 48 bytes a message, at most 8 messages a call"},
        {"a CP2112: a write then a read", cp2112, 65536 / 512 + 8, 2, "reads of 256 bytes a message or more, one message or a write then a read a call"},
        {"no limits", {}, 8, 2, "reads of 256 bytes a message or more, 42 messages a call"},
    };
    uint32_t salt = 4000;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        I2cTestbed bed;
        EmulatedAdapterOptions options;
        options.Quirks = k.quirks;
        EmulatedI2cAdapter& adapter = bed.AddAdapter(options);
        Eeprom& chip = adapter.AddChip("AT24C512");
        const QByteArray held = Bytes(RandomBytes(65536, salt++));
        std::copy(held.begin(), held.end(), chip.Memory.begin());
        QTemporaryDir dir;
        const QString read = dir.filePath(QStringLiteral("read.bin"));
        const I2cCounts before = adapter.Counters().Transfers;
        Result r = Cli(On("AT24C512", {QStringLiteral("read"), read}));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(ReadFile(read), held);
        const I2cCounts after = adapter.Counters().Transfers;
        const uint64_t calls = after.Calls - before.Calls;
        EXPECT_LE(calls, k.maxCalls + kCheckTransfersAtMost);
        EXPECT_GE(double(after.Messages - before.Messages) / double(calls), double(k.minMessagesACall) * 0.8);

        r = Cli({QStringLiteral("--port"), QStringLiteral("i2c-1"), QStringLiteral("probe")});
        EXPECT_TRUE(r.out.contains(QStringLiteral("adapter: i2c-1 (Burnwick test adapter): ") + QLatin1String(k.probeSays)))
            << r.out.toStdString();
        EXPECT_EQ(chip.WrittenBytes, 0u);
    }
}

// Chips of two address bytes on adapters with SMBus only: the pointer set
// by a byte-data write and read on byte by byte, writes as I2C blocks of 16
// bytes, each polled; refused only where the adapter lacks those calls.
TEST(CliI2cLimits, TwoAddressBytesOnSmbusOnly)
{
    constexpr unsigned long withoutReceive = I2cFunctionality::SmbusI2cBlock & ~I2C_FUNC_SMBUS_READ_BYTE;
    struct Case {
        const char* what;
        unsigned long functions;
        const char* chip;
        int readCode, writeCode;
        const char* refusal; // where one is refused
    };
    const Case cases[] = {
        {"SMBus with I2C blocks, a 24C32", I2cFunctionality::SmbusI2cBlock, "AT24C32", 0, 0, ""},
        {"SMBus with I2C blocks, an AT24C512", I2cFunctionality::SmbusI2cBlock, "AT24C512", 0, -1, ""},
        {"SMBus bytes only", I2cFunctionality::Smbus, "AT24C32", 0, 2,
         "has SMBus transfers only, without I2C block writes: the AT24C32 takes two address bytes"},
        {"no receive-byte", withoutReceive, "AT24C32", 2, 2, "without byte-data writes and receive-byte reads"},
    };
    uint32_t salt = 4100;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        I2cTestbed bed;
        EmulatedAdapterOptions options;
        options.Functionality = k.functions;
        EmulatedI2cAdapter& adapter = bed.AddAdapter(options);
        Eeprom& chip = adapter.AddChip(k.chip);
        chip.WriteCycleUs = 300;
        const int size = int(chip.Memory.size());
        const QByteArray held = Bytes(RandomBytes(size, salt++));
        std::copy(held.begin(), held.end(), chip.Memory.begin());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("chip.bin"));
        const I2cBusCounters before = adapter.Counters();
        Result r = Cli(On(k.chip, {QStringLiteral("read"), file}));
        // The check of the chip's block reads, which comes before the write's too.
        const uint64_t checkBlocks = adapter.Counters().Smbus[size_t(SmbusKind::I2cBlock)].Calls - before.Smbus[size_t(SmbusKind::I2cBlock)].Calls;
        EXPECT_EQ(r.code, k.readCode) << r.err.toStdString();
        if (k.readCode == 0) {
            EXPECT_EQ(ReadFile(file), held);
            EXPECT_TRUE(r.err.contains(QStringLiteral("note: SMBus only: byte by byte"))) << r.err.toStdString();
            const I2cBusCounters after = adapter.Counters();
            const auto calls = [&](SmbusKind s) { return after.Smbus[size_t(s)].Calls - before.Smbus[size_t(s)].Calls; };
            EXPECT_EQ(calls(SmbusKind::Byte), uint64_t(size));
            EXPECT_LE(calls(SmbusKind::ByteData), 1u + kCheckTransfersAtMost);
        } else {
            EXPECT_TRUE(r.err.contains(QLatin1String(k.refusal))) << r.err.toStdString();
            EXPECT_EQ(adapter.Counters().Total().Calls, before.Total().Calls);
        }
        if (k.writeCode < 0)
            continue; // 4096 writes: the benchmark's
        const QByteArray next = Bytes(RandomBytes(size, salt++));
        WriteFile(file, next);
        const I2cBusCounters mid = adapter.Counters();
        r = Cli(On(k.chip, {QStringLiteral("write"), file}));
        EXPECT_EQ(r.code, k.writeCode) << r.err.toStdString();
        const I2cCounts blocks = adapter.Counters().Smbus[size_t(SmbusKind::I2cBlock)];
        const I2cCounts was = mid.Smbus[size_t(SmbusKind::I2cBlock)];
        if (k.writeCode == 0) {
            EXPECT_EQ(Memory(chip), next);
            // The writes: a block of the low byte and 16 data bytes for each 16 bytes of the chip.
            EXPECT_EQ(blocks.Calls - was.Calls - checkBlocks, uint64_t(size / 16));
            EXPECT_EQ(chip.WrittenBytes, uint64_t(size));
        } else {
            EXPECT_TRUE(r.err.contains(QLatin1String(k.refusal))) << r.err.toStdString();
            EXPECT_EQ(Memory(chip), held);
        }
    }
}
