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
        for (int at : {0, row.Row.Size / 2 + 5, row.Row.Size - 2})
            next[at] = char(~next[at]);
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
        r = Cli(on + QStringList{QStringLiteral("verify"), file});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        for (const std::string& f : board.Faults())
            ADD_FAILURE() << f;
    }
}
