// The makers' rows of the catalogue, each named as a user would type it
// (another maker's name, a package suffix), read, written (the pages that
// changed, at the row's page size) and verified through an emulated Linux
// I2C adapter and through the gateway simulator.
#include "CliOverTheBus.h"
#include "cli/SimProcess.h"
#include "support/I2cTestbed.h"
#include "chips/ChipCatalogue.h"
#include "chips/ChipNames.h"

#include <gtest/gtest.h>

namespace {

// The name a user types for the row: another maker's where it has one,
// with a package and temperature suffix.
QString TypedName(const CatalogueRow& row)
{
    const std::string name = row.Aliases.empty() ? row.Row.Name : row.Aliases.back().Name;
    return QString::fromStdString(name) + QStringLiteral("-I/SN");
}

// The image with a byte changed in its first page, in the middle and at
// its end: a changed write then writes three pages of the row's size. A
// range the factory protects is passed over: the chip keeps it.
QByteArray Changed(QByteArray image, const chip& c)
{
    for (int at : {1, int(image.size()) / 2 + 3, int(image.size()) - 1}) {
        if (at >= c.Factory.ProtectFrom && at < c.Factory.ProtectTo)
            at -= c.Factory.ProtectTo - c.Factory.ProtectFrom;
        image[at] = char(~image[at]);
    }
    return image;
}

std::vector<const CatalogueRow*> MakersRows()
{
    const auto& all = ChipCatalogue::All();
    return std::vector<const CatalogueRow*>(all.begin() + ChipCatalogue::Count, all.end());
}

}  // namespace

TEST(CatalogueRows, EveryMakersRowOverAnAdapter)
{
    uint32_t salt = 9100;
    for (const CatalogueRow* row : MakersRows()) {
        const QString typed = TypedName(*row);
        SCOPED_TRACE(typed.toStdString());
        ASSERT_EQ(ChipNames::Resolve(typed.toStdString()).Row, row);
        I2cTestbed bed;
        EmulatedI2cAdapter& adapter = bed.AddAdapter();
        Eeprom& chip = adapter.AddChip(row->Row.Name.c_str());
        const QByteArray start = Bytes(RandomBytes(row->Row.Size, salt++));
        const QByteArray next = Changed(start, row->Row);
        std::copy(start.begin(), start.end(), chip.Memory.begin());
        QTemporaryDir dir;
        const QString read = dir.filePath(QStringLiteral("read.bin")), file = dir.filePath(QStringLiteral("next.bin"));
        WriteFile(file, next);
        const QStringList on{QStringLiteral("--port"), QStringLiteral("/dev/i2c-1"), QStringLiteral("--chip"), typed};
        Result r = Cli(on + QStringList{QStringLiteral("read"), read});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(ReadFile(read), start);
        r = Cli(on + QStringList{QStringLiteral("--changed"), QStringLiteral("write"), file});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(Memory(chip), next);
        EXPECT_EQ(chip.Page(), 0); // a page register is left on page 0
        r = Cli(on + QStringList{QStringLiteral("verify"), file});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(chip.LostBytes, 0u);
    }
}

namespace {

// A row read, its changed pages written and verified through the gateway
// simulator started with these options.
void ThroughTheGateway(const CatalogueRow& row, uint32_t salt, const QStringList& simOptions)
{
    const QString typed = TypedName(row);
    SCOPED_TRACE(typed.toStdString());
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.bin")), dump = dir.filePath(QStringLiteral("dump.bin"));
    const QString next = dir.filePath(QStringLiteral("next.bin")), read = dir.filePath(QStringLiteral("read.bin"));
    const QByteArray start = Bytes(RandomBytes(row.Row.Size, salt));
    WriteFile(image, start);
    const QByteArray nextBytes = Changed(start, row.Row);
    WriteFile(next, nextBytes);
    Sim sim(QString::fromStdString(row.Row.Name), image, dump, simOptions);
    const QStringList on{QStringLiteral("--port"), sim.Device(), QStringLiteral("--chip"), typed};
    Result r = Cli(on + QStringList{QStringLiteral("read"), read});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(read), ReadFile(image));
    r = Cli(on + QStringList{QStringLiteral("--changed"), QStringLiteral("write"), next});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = Cli(on + QStringList{QStringLiteral("verify"), next});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    ExpectNothingLost(sim.Stop());
    EXPECT_EQ(ReadFile(dump), nextBytes);
}

}  // namespace

// Through the gateway, which waits each row's own write cycle. The chip is
// quick here: this test times nothing (the line's timing is judged by the
// wire tap in the gateway's own tests), it shows every row spoken to.
TEST(CatalogueRows, EveryMakersRowThroughTheGateway)
{
    uint32_t salt = 9300;
    for (const CatalogueRow* row : MakersRows())
        ThroughTheGateway(*row, salt++, {QStringLiteral("--write-cycle-ms"), QStringLiteral("1"), QStringLiteral("--baud"), QStringLiteral("0")});
}

// The rows of two blocks whose reads roll over inside a block, once at the
// ZT-2295's line pace with the chip taking the longest write cycle its data
// sheet allows: each block read and written at its own address in the
// line's real timing.
TEST(CatalogueRows, TheRowsOfTwoBlocksAtLinePace)
{
    uint32_t salt = 9700;
    for (const char* name : {"24LC515", "24LC1026"}) {
        const CatalogueRow& row = *ChipCatalogue::FindByName(name);
        ThroughTheGateway(row, salt++, {QStringLiteral("--write-cycle-ms"), QString::number(row.Row.Bus.PageCycleMs)});
    }
}
