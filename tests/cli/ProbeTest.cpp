// burnwick-cli probe through the gateway on a paced line: every chip of the
// catalogue found by reading only, and contents that cannot tell one size
// from another said as such.
#include "SimProcess.h"
#include "chips/ChipCatalogue.h"
#include "support/ProbeCases.h"

namespace {

class Probe : public ::testing::TestWithParam<SimLine> {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    Result Run(const Sim& sim, const QStringList& more = {}) const
    {
        return Cli(QStringList{QStringLiteral("--port"), sim.Device(), QStringLiteral("--gateway"), QLatin1String(GetParam().model)} + more
                   + QStringList{QStringLiteral("probe")});
    }
};

int Count(const QString& summary, const char* what)
{
    const int at = summary.indexOf(QLatin1String(what));
    return at < 0 ? -1 : summary.left(at).section(QLatin1Char(' '), -1).toInt();
}

}  // namespace

// Each chip with random contents: its geometry, certain, and the rows that
// fit it; nothing written, the contents as they were, and no more than 4 KiB read.
TEST_P(Probe, EveryChipIsFoundByReadingOnly)
{
    uint32_t salt = 500;
    for (const CatalogueRow& row : ChipCatalogue::Rows()) {
        const chip& c = row.Row;
        SCOPED_TRACE(c.Name);
        const QByteArray image = Bytes(RandomBytes(c.Size, salt++));
        WriteFile(Path("image.bin"), image);
        Sim sim(QString::fromStdString(c.Name), Path("image.bin"), Path("dump.bin"), {}, GetParam());
        const Result r = Run(sim);
        EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("geometry: %1 bytes, ").arg(c.Size))) << r.out.toStdString();
        const int chips = r.out.indexOf(QStringLiteral("chips: "));
        ASSERT_GE(chips, 0) << r.out.toStdString();
        EXPECT_TRUE(r.out.mid(chips + 7).section(QLatin1Char('\n'), 0, 0).split(QStringLiteral(", ")).contains(QString::fromStdString(c.Name)))
            << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("would read the same"))) << r.err.toStdString();
        const QString summary = sim.Stop();
        EXPECT_EQ(Count(summary, " bytes written"), 0) << summary.toStdString();
        EXPECT_LE(Count(summary, " reads"), 4096) << summary.toStdString();
        EXPECT_EQ(ReadFile(Path("dump.bin")), image);
    }
}

// Contents that read alike at every size: "cannot tell", exit 3, with the
// geometries that remain.
TEST_P(Probe, ContentsThatCannotTellSaySo)
{
    const QByteArray sixteen = Bytes(RandomBytes(16, 77));
    struct Case {
        const char* what;
        const char* chip;
        QByteArray image;
        const char* why;
        int geometries; // at least; where no chip answers reads come back FF
    };
    const Case cases[] = {
        // Every way of addressing fits: even one with no chip behind it reads FF.
        {"blank", "AT24C64", QByteArray(8192, '\xFF'), "every byte reads FF: a blank chip, or no chip at all", 4},
        // The ways that read the chip's 00s at 0x50: one address byte of 128, two of 2048.
        {"all 00", "AT24C02", QByteArray(256, '\0'), "every byte read is 00", 2},
        {"a repeating content", "AT24C16A", sixteen.repeated(128), "the contents repeat", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WriteFile(Path("image.bin"), k.image);
        Sim sim(QLatin1String(k.chip), Path("image.bin"), Path("dump.bin"), {}, GetParam());
        const Result r = Run(sim);
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(k.why))) << r.err.toStdString();
        EXPECT_GE(r.out.count(QStringLiteral("geometry: ")), k.geometries) << r.out.toStdString();
        EXPECT_EQ(Count(sim.Stop(), " bytes written"), 0);
    }
}

// The contents table through the gateway, which sees no acknowledge: a
// blank chip may be any row of the catalogue. A chip strapped at 0x53 is
// found with --address in either form.
TEST_P(Probe, ContentsTable)
{
    for (const ProbeCase& k : ProbeContents()) {
        SCOPED_TRACE(k.what);
        WriteFile(Path("image.bin"), k.image);
        Sim sim(QLatin1String(k.chip), Path("image.bin"), Path("dump.bin"), {}, GetParam());
        const Result r = Run(sim);
        EXPECT_PROBE_CASE(k, r);
        EXPECT_LE(ProbeBytesRead(r.err), kProbeReadBudget) << r.err.toStdString();
        if (std::string(k.what) == "blank")
            EXPECT_EQ(OfTheTwenty(ProbeListed(r.out)).size(), size_t(ChipCatalogue::Count)) << r.out.toStdString();
        EXPECT_EQ(Count(sim.Stop(), " bytes written"), 0);
        EXPECT_EQ(ReadFile(Path("dump.bin")), k.image);
    }
    WriteFile(Path("image.bin"), Bytes(RandomBytes(256, 36)));
    Sim sim(QStringLiteral("AT24C02"), Path("image.bin"), Path("dump.bin"), {QStringLiteral("--address"), QStringLiteral("53")}, GetParam());
    for (const char* address : {"0x53", "0xA6"}) {
        const Result r = Run(sim, {QStringLiteral("--address"), QLatin1String(address)});
        EXPECT_EQ(r.code, 0) << address << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("geometry: 256 bytes, 1 address byte, at 0x53\n"))) << address << r.out.toStdString();
    }
    // Where nothing answers, the gateway reads FF: it cannot tell that from a blank chip.
    const Result r = Run(sim, {QStringLiteral("--address"), QStringLiteral("0xA8")});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("every byte reads FF: a blank chip, or no chip at all"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("geometry: 256 bytes, 1 address byte, at 0x54\n"))) << r.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Gateways, Probe, ::testing::Values(kZt2295, kZt2271),
                         [](const ::testing::TestParamInfo<SimLine>& i) { return std::string(i.param.baud == 250000 ? "ZT2295" : "ZT2271"); });
