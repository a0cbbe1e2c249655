// The makers' rows of the catalogue through an emulated CH341A, each named
// as a user would type it: read, the changed pages written, verified.
#include "CliOverTheBus.h"
#include "cli/SimProcess.h"
#include "support/I2cTestbed.h"
#include "chips/ChipCatalogue.h"

#include <gtest/gtest.h>

TEST(CatalogueRowsCh341, EveryMakersRowThroughTheBoard)
{
    uint32_t salt = 9500;
    const auto& all = ChipCatalogue::All();
    for (auto it = all.begin() + ChipCatalogue::Count; it != all.end(); ++it) {
        const CatalogueRow& row = **it;
        const QString typed = QString::fromStdString(row.Aliases.empty() ? row.Row.Name : row.Aliases.front().Name).toLower();
        SCOPED_TRACE(typed.toStdString());
        I2cTestbed bed;
        EmulatedCh341& board = bed.AddCh341();
        Eeprom& chip = board.AddChip(row.Row.Name.c_str());
        const QByteArray start = Bytes(RandomBytes(row.Row.Size, salt++));
        QByteArray next = start;
        // A range the factory protects is passed over: the chip keeps it.
        const ChipFactory& f = row.Row.Factory;
        for (int at : {0, row.Row.Size / 2 + 5, row.Row.Size - 2})
            next[at >= f.ProtectFrom && at < f.ProtectTo ? at - (f.ProtectTo - f.ProtectFrom) : at] ^= char(0xFF);
        std::copy(start.begin(), start.end(), chip.Memory.begin());
        QTemporaryDir dir;
        const QString read = dir.filePath(QStringLiteral("read.bin")), file = dir.filePath(QStringLiteral("next.bin"));
        WriteFile(file, next);
        const QStringList on{QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("--chip"), typed};
        Result r = Cli(on + QStringList{QStringLiteral("read"), read});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(ReadFile(read), start);
        r = Cli(on + QStringList{QStringLiteral("--changed"), QStringLiteral("write"), file});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(Memory(chip), next);
        EXPECT_EQ(chip.Page(), 0); // a page register is left on page 0
        r = Cli(on + QStringList{QStringLiteral("verify"), file});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        for (const std::string& f : board.Faults())
            ADD_FAILURE() << f;
    }
}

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
        if (k.code)
            EXPECT_EQ(board.EngineCounts().Sent, 0u) << "bytes went onto the bus";
        (void)chip;
    }
}
