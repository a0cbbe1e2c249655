// A map's own costs: reading a map of 30,000 checksums that each cover the
// byte after the next one's result (a chain: each must be put right after
// the one it covers), and fixing an image by it.
#include "maps/ImageMap.h"
#include "maps/KnownMaps.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray Chain(int n)
{
    QByteArray json = R"({"chip": "AT24C512", "checksums": [)";
    for (int k = 0; k < n; ++k)
        json += QStringLiteral(R"(%1{"name": "S%2", "algorithm": "sum8", "range": "%3:1", "at": "%4"})")
                    .arg(k ? QStringLiteral(",") : QString(), QString::number(k), QString::number(k + 1, 16), QString::number(k, 16))
                    .toLatin1();
    return json + "]}";
}

}  // namespace

static void BM_MapChain30000_Read(benchmark::State& state)
{
    const QByteArray json = Chain(30000);
    for (auto _ : state) {
        ImageMap map;
        QString why;
        if (!ParseImageMap(json, 65536, map, why))
            state.SkipWithError(why.toStdString().c_str());
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_MapChain30000_Read)->Unit(benchmark::kMillisecond);

static void BM_MapChain30000_Fix(benchmark::State& state)
{
    ImageMap map;
    QString why;
    if (!ParseImageMap(Chain(30000), 65536, map, why))
        state.SkipWithError(why.toStdString().c_str());
    QByteArray image(65536, '\0');
    image[30000] = 1;
    for (auto _ : state) {
        QByteArray copy = image;
        const MapFix fix = FixImage(map, copy);
        benchmark::DoNotOptimize(fix);
    }
}
BENCHMARK(BM_MapChain30000_Fix)->Unit(benchmark::kMillisecond);

// identify of a 65536-byte image: the fingerprints looked at, and the
// shipped maps of those that match checked.
static void BM_Identify64K(benchmark::State& state)
{
    QByteArray image(65536, '\0');
    for (int n = 0; n < image.size(); ++n)
        image[n] = char((n * 2654435761u) >> 11);
    image.replace(0, 8, QByteArray("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8)); // an EDID's header: its 188 extensions judged
    KnownMaps::All(); // the shipped maps are read once a run
    for (auto _ : state)
        benchmark::DoNotOptimize(IdentifyImage(image));
}
BENCHMARK(BM_Identify64K)->Unit(benchmark::kMicrosecond);
