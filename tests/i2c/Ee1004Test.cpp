// A DDR4 module's EE1004 through a PC's own SMBus, as a user meets it: both
// pages read and written through the page register and left on page 0, the
// writes still asked for, a kernel driver that holds it, the blocks it
// protects, and a PC whose firmware makes the SPD read-only.
#include "CliOverTheBus.h"
#include "support/FormatSamples.h"
#include "support/I2cTestbed.h"

#include <gtest/gtest.h>

#include <array>

namespace {

EmulatedAdapterOptions PcSmbus(bool spdWriteDisable = false)
{
    EmulatedAdapterOptions o;
    o.Number = 0;
    o.Name = "SMBus I801 adapter at efa0";
    o.Functionality = I2cFunctionality::SmbusI2cBlock;
    o.SpdWriteDisable = spdWriteDisable;
    return o;
}

QStringList On(QStringList more)
{
    return QStringList{QStringLiteral("--port"), QStringLiteral("/dev/i2c-0"), QStringLiteral("--chip"), QStringLiteral("EE1004")} + more;
}

const QString kAllow = QStringLiteral("--allow-smbus-write");

}  // namespace

TEST(Ee1004, ReadWriteAndMapThroughAPcSmbus)
{
    I2cTestbed bed;
    EmulatedI2cAdapter& pc = bed.AddAdapter(PcSmbus());
    Eeprom& spd = pc.AddChip("EE1004");
    const QByteArray start = Bytes(RandomBytes(512, 1004));
    std::copy(start.begin(), start.end(), spd.Memory.begin());
    QTemporaryDir dir;
    const QString read = dir.filePath(QStringLiteral("read.bin")), next = dir.filePath(QStringLiteral("next.bin"));
    Result r = Cli(On({QStringLiteral("read"), read}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(read), start);
    EXPECT_EQ(spd.Page(), 0);
    QByteArray changed = start;
    changed[5] = char(~changed[5]);
    changed[300] = char(~changed[300]);
    WriteFile(next, changed);
    r = Cli(On({QStringLiteral("write"), next}));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("is a PC's own SMBus"))) << r.err.toStdString();
    EXPECT_EQ(Memory(spd), start);
    r = Cli(On({kAllow, QStringLiteral("--changed"), QStringLiteral("write"), next}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Memory(spd), changed);
    EXPECT_EQ(spd.Page(), 0);
    // A DDR4 SPD image on the chip itself, its map over its 512 bytes.
    const QByteArray ddr4 = samples::Ddr4();
    WriteFile(next, ddr4);
    r = Cli(On({kAllow, QStringLiteral("--map"), QStringLiteral("ddr4-spd"), QStringLiteral("write"), next}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = Cli(On({QStringLiteral("--map"), QStringLiteral("ddr4-spd"), QStringLiteral("verify"), next}));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Memory(spd), ddr4);
}

// What is said before a byte is written, and what happens then.
TEST(Ee1004, DriverProtectionAndSpdWriteDisable)
{
    struct Case {
        const char* what;
        bool bound, spdWriteDisable;
        std::array<bool, 4> rswp;
        int changeAt; // the byte the image changes
        int code;
        const char* says;
        bool written;
    };
    const Case cases[] = {
        {"driver, read", true, false, {}, -1, 0,
         "0x50 on i2c-0 (SMBus I801 adapter at efa0) is held by the kernel driver ee1004: reading beside it", false},
        {"driver, write", true, false, {}, 5, 2, "is held by the kernel driver ee1004, which may write it too: unbind it first", false},
        {"block 0 protected, write in block 2", false, false, {true, false, false, false}, 300, 0,
         "the EE1004 at 0x50 on i2c-0 (SMBus I801 adapter at efa0) has block 0 (0x000-0x07f) write-protected (RSWP)", true},
        {"blocks 0 and 3 protected, write in block 3", false, false, {true, false, false, true}, 400, 1,
         "block 3 of the EE1004 (0x180-0x1ff) is write-protected (RSWP): the module takes no byte there", false},
        {"SPD write disable", false, true, {}, 5, 1, "a PC's SPD write disable, set by its firmware", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        I2cTestbed bed;
        EmulatedI2cAdapter& pc = bed.AddAdapter(PcSmbus(k.spdWriteDisable));
        Eeprom& spd = pc.AddChip("EE1004");
        spd.Rswp = k.rswp;
        if (k.bound)
            pc.BindDriver(0x50, "ee1004", "ee1004");
        const QByteArray start = Bytes(RandomBytes(512, 77));
        std::copy(start.begin(), start.end(), spd.Memory.begin());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f.bin"));
        QByteArray image = start;
        if (k.changeAt >= 0)
            image[k.changeAt] = char(~image[k.changeAt]);
        WriteFile(file, image);
        const Result r = Cli(k.changeAt < 0 ? On({QStringLiteral("read"), file})
                                            : On({kAllow, QStringLiteral("--changed"), QStringLiteral("write"), file}));
        EXPECT_EQ(r.code, k.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(k.says))) << r.err.toStdString();
        if (k.changeAt < 0)
            EXPECT_EQ(ReadFile(file), start);
        else
            EXPECT_EQ(Memory(spd), k.written ? image : start);
        EXPECT_EQ(spd.Page(), 0);
    }
}
