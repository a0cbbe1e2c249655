// A map's window following an edit of a big page: one byte changed in a
// 65536-byte page, a map of 64 checksums over 1 KiB ranges, shown again.
#include "app/MapWindow.h"
#include "app/Prompter.h"
#include "app/TForm1.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Block k covers the first 1020 bytes of its 1 KiB and keeps its result in the last four, enough
// for the widest, CRC-32, so no result lies in a checksummed range. Block 1 is 0x0400:1020 with
// its result at 0x07FC; block 63 has its result at 0xFFFC, the page's last four bytes.
QByteArray SixtyFourChecksums()
{
    const char* algorithms[] = {"CRC-16/XMODEM", "CRC-32/ISO-HDLC", "sum16", "CRC-8/SMBUS"};
    QByteArray json = R"({"title": "64 checksums", "chip": "AT24C512", "checksums": [)";
    for (int k = 0; k < 64; ++k) {
        const int start = k * 1024;
        json += QStringLiteral(R"(%1{"name": "Block %2", "algorithm": "%3", "range": "0x%4:1020", "at": "0x%5", "order": "big"})")
                    .arg(k ? QStringLiteral(",") : QString())
                    .arg(k)
                    .arg(QLatin1String(algorithms[k % 4]))
                    .arg(start, 4, 16, QLatin1Char('0'))
                    .arg(start + 1020, 4, 16, QLatin1Char('0'))
                    .toUtf8();
    }
    json += R"(], "fields": [{"name": "Mileage", "at": "0x0100", "type": "u32le"}]})";
    return json;
}

}  // namespace

static void BM_MapFollowsOneByte(benchmark::State& state)
{
    // The tests' prompter, kept in step with Prompter: it shows nothing and
    // answers every question with Cancel.
    ScriptedPrompter prompter;
    TForm1 f(prompter);
    f.AT24C5121Click();
    QString why;
    if (!f.Map1->Load(SixtyFourChecksums(), QStringLiteral("bench.json"), QStringLiteral("AT24C512"), why)) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    int i = 0;
    for (auto _ : state) {
        f.Pages[0].WriteByte((i * 4099) & 0xFFFF, uint8_t(i));
        f.Map1->Refresh();
        ++i;
    }
    if (f.Map1->Checksums()->rowCount() != 64)
        state.SkipWithError("the map window lost its rows");
}
BENCHMARK(BM_MapFollowsOneByte)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What the window keeps goes to a folder of this run's own, never the user's settings.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
