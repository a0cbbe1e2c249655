// Serial numbers, MAC addresses and identification pages through the
// gateway on a paced line.
#include "FactoryAreaCases.h"

#include <memory>

namespace {

class FactoryAreasOnLine : public ::testing::TestWithParam<SimLine> {};

}  // namespace

TEST_P(FactoryAreasOnLine, ShownAndKept)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("held.bin")), dump = dir.filePath(QStringLiteral("dump.bin"));
    std::unique_ptr<Sim> sim;
    FactoryWay way;
    way.SeesAcknowledge = false;
    way.Put = [&](const char* chip, const QByteArray& held) {
        sim.reset();
        WriteFile(image, held);
        QFile::remove(dump);
        // Within the 5 ms these rows' data sheets give, which the gateway waits.
        sim = std::make_unique<Sim>(QLatin1String(chip), image, dump, QStringList{QStringLiteral("--write-cycle-ms"), QStringLiteral("4")},
                                    GetParam());
    };
    // The simulator writes its chip out at the end.
    way.Memory = [&] {
        sim->Stop();
        return ReadFile(dump);
    };
    way.On = [&](const char* chip, const QStringList& more) {
        QStringList on{QStringLiteral("--port"), sim->Device(), QStringLiteral("--gateway"), QLatin1String(GetParam().model)};
        if (chip)
            on << QStringLiteral("--chip") << QLatin1String(chip);
        return on + more;
    };
    FactoryAreasShownAndKept(way, dir);
}

INSTANTIATE_TEST_SUITE_P(Gateways, FactoryAreasOnLine, ::testing::Values(kZt2295, kZt2271),
                         [](const ::testing::TestParamInfo<SimLine>& i) { return std::string(i.param.baud == 250000 ? "ZT2295" : "ZT2271"); });
