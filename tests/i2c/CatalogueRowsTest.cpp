// The rows of two blocks at the gateway's line pace, each named as a user
// would type it (another maker's name, a package suffix), read, written (the
// pages that changed, at the row's page size) and verified. Every makers' row
// on every way is in the ways' shared scenarios.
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
