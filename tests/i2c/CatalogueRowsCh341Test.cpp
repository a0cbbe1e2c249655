// The makers' rows of the catalogue through an emulated CH341A: the board's
// clock against each row's.
#include "CliOverTheBus.h"
#include "cli/SimProcess.h"
#include "support/I2cTestbed.h"
#include "chips/ChipCatalogue.h"

#include <gtest/gtest.h>

// The board's clock is checked against the chip's row before a byte goes
// onto the bus.
TEST(CatalogueRowsCh341, AClockAboveTheChipsIsRefused)
{
    struct Case {
        const char* chip;
        const char* khz;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"PCF8582-C2", "400", 2, "the PCF8582-C2 takes at most 100 kHz, not 400; nothing was sent"},
        {"AT24C02", "750", 2, "the AT24C02 takes at most 400 kHz, not 750"},
        {"24LC256", "750", 2, "the 24LC256 takes at most 400 kHz, not 750"},
        {"24FC256", "750", 0, ""},
        {"PCF8582-C2", "100", 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.chip) + " " + k.khz);
        I2cTestbed bed;
        EmulatedCh341& board = bed.AddCh341();
        Eeprom& chip = board.AddChip(k.chip);
        QTemporaryDir dir;
        const Result r = Cli({QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("--chip"), QLatin1String(k.chip),
                              QStringLiteral("--i2c-khz"), QLatin1String(k.khz), QStringLiteral("read"), dir.filePath(QStringLiteral("x.bin"))});
        EXPECT_EQ(r.code, k.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(k.says))) << r.err.toStdString();
        if (k.code) {
            EXPECT_EQ(board.EngineCounts().Sent, 0u) << "bytes went onto the bus";
        }
        (void)chip;
    }
}
