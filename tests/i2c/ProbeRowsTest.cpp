// probe through each way (an adapter of plain I2C, a PC's SMBus with I2C
// block reads, the CH341A and the gateway) with the makers' rows: an FRAM
// asked for its Device ID, named by maker and density (an EEPROM and an
// FRAM without an ID give no such line), and the chips whose blocks the
// device address chooses, found by their block bits.
#include "CliOverTheBus.h"
#include "cli/SimProcess.h"
#include "support/I2cTestbed.h"
#include "support/ProbeCases.h"

#include <gtest/gtest.h>

namespace {

enum class Way { Plain, Smbus, Ch341, Gateway };

Result Probe(Way way, const char* chip, uint32_t salt = 41)
{
    QTemporaryDir dir;
    // The gateway's pty without the testbed, which answers ioctls itself.
    if (way == Way::Gateway) {
        const QString image = dir.filePath(QStringLiteral("image.bin"));
        const CatalogueRow* row = ChipCatalogue::FindByName(chip);
        WriteFile(image, Bytes(RandomBytes(row->Row.Size, salt)));
        Sim sim(QLatin1String(chip), image, dir.filePath(QStringLiteral("dump.bin")), {QStringLiteral("--baud"), QStringLiteral("0")});
        return Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("probe")});
    }
    I2cTestbed bed;
    Eeprom* e = nullptr;
    if (way == Way::Ch341) {
        e = &bed.AddCh341().AddChip(chip);
    } else {
        EmulatedAdapterOptions o;
        if (way == Way::Smbus) {
            o.Name = "SMBus I801 adapter at efa0";
            o.Functionality = I2cFunctionality::SmbusI2cBlock;
        }
        e = &bed.AddAdapter(o).AddChip(chip);
    }
    const QByteArray bytes = Bytes(RandomBytes(int(e->Memory.size()), salt));
    std::copy(bytes.begin(), bytes.end(), e->Memory.begin());
    return Cli({QStringLiteral("--port"), way == Way::Ch341 ? QStringLiteral("ch341a") : QStringLiteral("/dev/i2c-1"), QStringLiteral("probe")});
}

}  // namespace

TEST(ProbeRows, FramDeviceIdNamesMakerAndDensity)
{
    struct Case {
        Way way;
        const char* chip;
        const char* says; // nullptr: no FRAM line
    };
    const Case cases[] = {
        {Way::Plain, "MB85RC256V", "FRAM: Fujitsu, 256 Kbit (MB85RC256V)"},
        {Way::Plain, "MB85RC1MT", "FRAM: Fujitsu, 1 Mbit (MB85RC1MT)"},
        {Way::Plain, "FM24V02A", "FRAM: Cypress, 256 Kbit (FM24V02A)"},
        {Way::Plain, "MB85RC16V", nullptr},
        {Way::Plain, "AT24C256", nullptr},
        {Way::Smbus, "MB85RC04V", nullptr},
        {Way::Ch341, "MB85RC256V", "FRAM: Fujitsu, 256 Kbit (MB85RC256V)"},
        {Way::Ch341, "AT24C02", nullptr},
        {Way::Gateway, "MB85RC512T", "FRAM: Fujitsu, 512 Kbit (MB85RC512T)"},
        {Way::Gateway, "AT24C64", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.chip) + " way " + std::to_string(int(k.way)));
        const Result r = Probe(k.way, k.chip);
        EXPECT_TRUE(r.code == 0 || r.code == 3) << r.code << r.err.toStdString() << r.out.toStdString();
        if (k.says)
            EXPECT_TRUE(r.out.contains(QLatin1String(k.says))) << r.out.toStdString();
        else
            EXPECT_FALSE(r.out.contains(QStringLiteral("FRAM:"))) << r.out.toStdString();
    }
}

// Random contents: the AT24CM01/02 found for sure at their blocks'
// addresses; the 24xx1025 and 24xx515 also read as a chip of one block at
// 0x50, so never sure, with both geometries listed.
TEST(ProbeRows, LargerChipsByTheirBlockBits)
{
    struct Case {
        Way way;
        const char* chip;
        int code;
        const char* geometry;
    };
    const Case cases[] = {
        {Way::Plain, "AT24CM02", 0, "geometry: 262144 bytes, 2 address bytes, in blocks of 65536 at 0x50, 0x51, 0x52, 0x53"},
        {Way::Ch341, "AT24CM01", 0, "geometry: 131072 bytes, 2 address bytes, in blocks of 65536 at 0x50, 0x51"},
        {Way::Gateway, "AT24CM02", 0, "geometry: 262144 bytes, 2 address bytes, in blocks of 65536 at 0x50, 0x51, 0x52, 0x53"},
        {Way::Plain, "24LC1025", 3, "geometry: 131072 bytes, 2 address bytes, in blocks of 65536 at 0x50, 0x54"},
        {Way::Ch341, "24LC515", 3, "geometry: 65536 bytes, 2 address bytes, in blocks of 32768 at 0x50, 0x54"},
        {Way::Gateway, "24LC1025", 3, "geometry: 131072 bytes, 2 address bytes, in blocks of 65536 at 0x50, 0x54"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.chip) + " way " + std::to_string(int(k.way)));
        const Result r = Probe(k.way, k.chip, 77);
        EXPECT_EQ(r.code, k.code) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String(k.geometry))) << r.out.toStdString();
        EXPECT_EQ(ProbeListed(r.out).count(k.chip), 1u) << r.out.toStdString();
    }
}
