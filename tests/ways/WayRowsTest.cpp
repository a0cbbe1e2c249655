// The makers' rows of the catalogue over every way, each named as a user
// would type it (another maker's name, a package suffix, in capitals or
// not): read, the pages that changed written at the row's page size, and
// verified, each chip writing in the time its model gives its row.
#include "WayContract.h"
#include "chips/ChipNames.h"

namespace {

// The name a user types for the row: another maker's where it has one,
// with a package and temperature suffix, or in small letters.
QString TypedName(const CatalogueRow& row, bool suffix)
{
    if (row.Aliases.empty())
        return QString::fromStdString(row.Row.Name) + (suffix ? QStringLiteral("-I/SN") : QString());
    return suffix ? QString::fromStdString(row.Aliases.back().Name) + QStringLiteral("-I/SN")
                  : QString::fromStdString(row.Aliases.front().Name).toLower();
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

}  // namespace

TEST_P(WayContract, EveryMakersRowReadWrittenWhereItChangedAndVerified)
{
    if (way->PacedTwin)
        GTEST_SKIP() << "nothing is timed here: the gateway's rows are spoken to on its unpaced line";
    const auto& all = ChipCatalogue::All();
    uint32_t salt = 9100;
    ChipSetup ownCycle;
    ownCycle.writeCycleUs = -1;
    ownCycle.untimed = true;
    for (auto it = all.begin() + ChipCatalogue::Count; it != all.end(); ++it) {
        const CatalogueRow& row = **it;
        const QString typed = TypedName(row, salt % 2 == 0);
        SCOPED_TRACE(typed.toStdString());
        ASSERT_EQ(ChipNames::Resolve(typed.toStdString()).Row, &row);
        const QByteArray start = Bytes(RandomBytes(row.Row.Size, salt++));
        const QByteArray next = Changed(start, row.Row);
        way->Put(row.Row.Name.c_str(), start, ownCycle);
        WriteFile(Path("next.bin"), next);
        const QByteArray name = typed.toUtf8();
        Result r = Run(name.constData(), {QStringLiteral("read"), Path("read.bin")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(ReadFile(Path("read.bin")), start);
        r = Run(name.constData(), {QStringLiteral("--changed"), QStringLiteral("write"), Path("next.bin")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        r = Run(name.constData(), {QStringLiteral("verify"), Path("next.bin")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(way->Memory(), next);
        if (const auto page = way->PageChosen()) {
            EXPECT_EQ(*page, 0); // a page register is left on page 0
        }
    }
}
