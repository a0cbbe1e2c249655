#pragma once
// A chip chosen that is not the one on the bus: the cases every way onto the
// bus is tried with, and what each command must do with them. Today's
// failures: a read, a read in passes and a verify that took a rotated image
// for the chip's, a changed write whose backup was not what the chip held, a
// write that scattered its bytes.
#include "chips/ChipCatalogue.h"
#include "cli/SimProcess.h"

#include <functional>
#include <vector>

struct WrongChip {
    const char* chosen;
    const char* onBus;
    const char* says; // every command names it
    bool needsAcknowledge;  // only a way that sees acknowledges can tell
    bool needsAnyFirstByte; // only a way that sends any first byte reaches the chip
    bool nothingAnswers = false; // nothing at the chosen address: exit 1, as today
};

inline const std::vector<WrongChip>& WrongChips()
{
    static const std::vector<WrongChip> cases = {
        // One size, one address byte against two, each way round.
        {"24E16/25E16", "AT24C16A", "the chip answers as one with one address byte, not two: is it an AT24C16A?", false, false},
        {"AT24C16A", "24E16/25E16", "the chip answers as one with two address bytes, not one: is it a 24E16/25E16?", false, false},
        // Of other sizes: a write of the AT24C02 scatters over an AT24C64.
        {"AT24C02", "AT24C64", "the chip answers as one with two address bytes, not one: is it a 24E16/25E16 or a larger one?", false,
         false},
        {"AT24C64", "AT24C02", "the chip answers as one with one address byte, not two: is it an AT24C16A or a smaller one?", false,
         false},
        // 128 bytes: the word address first against a device address, each way round.
        {"X24C01", "AT24C01A",
         "the chip answers at 0x50 as one with a device address, not with its word address first: is it an AT24C01A or an SDA2516?",
         false, true},
        {"AT24C01A", "X24C01", "the chip answers as one without a device address (the word address first), not at 0x50: is it an X24C01?",
         false, true},
        // 512 bytes: blocks at every other address against the next ones, each way round.
        {"SDA2546", "AT24C04", "the chip answers at 0x51 but not at 0x53, where the SDA2546 has its block 1", true, false},
        {"AT24C04", "SDA2546", "no chip answers at 0x50", true, false, true},
        {"SDA2586", "AT24C08A", "the chip answers at 0x51 but not at 0x55, where the SDA2586 has its block 2", true, false},
        {"AT24C08A", "SDA2586", "no chip answers at 0x50", true, false, true},
        // 256 bytes in one block: at 0x51 against 0x50.
        {"SDA2526", "AT24C02", "no chip answers at 0x51", true, false, true},
        {"AT24C02", "SDA2526", "no chip answers at 0x50", true, false, true},
        // Fewer blocks than chosen.
        {"AT24C16A", "AT24C04", "the chip answers at 0x50 but not at 0x52, where the AT24C16A has its block 2", true, false},
    };
    return cases;
}

// Every command on the chip with the wrong choice, through `on` (the way's
// options, then these): read, read in passes, verify and a changed write
// with a backup end before a byte is written, naming what was seen; no
// file is written, no backup kept.
inline void ExpectEveryCommandRefused(const WrongChip& k, const std::function<QStringList(QStringList)>& on, const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("file.bin")), out = dir.filePath(QStringLiteral("out.bin")),
                  backup = dir.filePath(QStringLiteral("backup.bin"));
    WriteFile(file, Bytes(RandomBytes(ChipCatalogue::FindByName(k.chosen)->Row.Size, 5)));
    struct Command {
        QStringList args;
        int code;
    };
    const int none = 1;
    const Command commands[] = {
        {{QStringLiteral("read"), out}, k.nothingAnswers ? none : 3},
        {{QStringLiteral("--passes"), QStringLiteral("2"), QStringLiteral("read"), out}, k.nothingAnswers ? none : 3},
        {{QStringLiteral("verify"), file}, k.nothingAnswers ? none : 3},
        {{QStringLiteral("--changed"), QStringLiteral("--backup"), backup, QStringLiteral("write"), file}, k.nothingAnswers ? none : 2},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Result r = Cli(on(c.args));
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(k.says))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(backup));
}

// A new chip is blank: nothing tells its addressing, so a write goes on,
// says so, and the read-back decides (here: the chip chosen is wrong).
inline void ExpectBlankChipWriteSaysUnchecked(const std::function<QStringList(QStringList)>& on, const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("blank-next.bin"));
    WriteFile(file, Bytes(RandomBytes(2048, 6)));
    const Result r = Cli(on({QStringLiteral("write"), file}));
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("burnwick-cli: note: the chip's addressing could not be checked"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("does not hold"))) << r.err.toStdString();
}
