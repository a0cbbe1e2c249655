// burnwick-cli probe through the gateway on a paced line: contents that
// cannot tell one size from another said as such.
#include "SimProcess.h"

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

INSTANTIATE_TEST_SUITE_P(Gateways, Probe, ::testing::Values(kZt2295, kZt2271),
                         [](const ::testing::TestParamInfo<SimLine>& i) { return std::string(i.param.baud == 250000 ? "ZT2295" : "ZT2271"); });
