// burnwick-cli through an emulated CH341A paced at the bus's clock, with the
// catalogue's larger rows: a read of the 256 KiB AT24CM02 against its
// data's bus time, its page write against the row's write cycles and the
// pages' bus time, and a write of the 32 KiB MB85RC256V FRAM, which has no
// write cycle, against its data's bus time.
#include "support/I2cTestbed.h"
#include "chips/ChipCatalogue.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Ratio.h"

namespace {

bool Run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(BURNWICK_CLI), args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList On(const char* chip, QStringList more)
{
    return QStringList{QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("--i2c-khz"), QStringLiteral("400"),
                       QStringLiteral("--chip"), QLatin1String(chip)} + more;
}

// A write of the whole image, every page different from what the chip held.
void Write(benchmark::State& state, const char* chip, double floorS)
{
    const int size = ChipCatalogue::FindByName(chip)->Row.Size;
    QTemporaryDir dir;
    QFile image(dir.filePath(QStringLiteral("image.bin")));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        image.open(QIODevice::WriteOnly);
        image.write(QByteArray(size, char(0x30 + round++)));
        image.close();
        I2cTestbed bed;
        EmulatedCh341Options paced;
        paced.Paced = true;
        EmulatedCh341& board = bed.AddCh341(paced);
        board.AddChip(chip);
        state.ResumeTiming();
        if (!Run(On(chip, {QStringLiteral("--no-verify"), QStringLiteral("write"), image.fileName()})))
            state.SkipWithError("the write failed");
        state.PauseTiming();
        if (!board.Faults().empty())
            state.SkipWithError(board.Faults()[0].c_str());
        state.ResumeTiming();
    }
    SetRatio(state, "x_over_floor", floorS);
}

}  // namespace

// The whole run, connect to exit. The floor: 262,144 x 9 bits at 400 kHz = 5.9 s.
static void BM_Ch341ReadAT24CM02_400kHz(benchmark::State& state)
{
    I2cTestbed bed;
    EmulatedCh341Options paced;
    paced.Paced = true;
    EmulatedCh341& board = bed.AddCh341(paced);
    board.AddChip("AT24CM02");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("read.bin"));
    for (auto _ : state) {
        QFile::remove(file);
        if (!Run(On("AT24CM02", {QStringLiteral("read"), file})))
            state.SkipWithError("the read failed");
    }
    SetRatio(state, "x_over_floor", 262144 * 9 / 400e3);
    if (!board.Faults().empty())
        state.SkipWithError(board.Faults()[0].c_str());
}
BENCHMARK(BM_Ch341ReadAT24CM02_400kHz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// 1,024 pages of 256 bytes, each the row's 10 ms write cycle (the model
// takes 9) and its bus time (259 bytes x 9 bits at 400 kHz): 16.2 s.
static void BM_Ch341PageWriteAT24CM02_400kHz(benchmark::State& state)
{
    Write(state, "AT24CM02", 1024 * (0.010 + 259 * 9 / 400e3));
}
BENCHMARK(BM_Ch341PageWriteAT24CM02_400kHz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// No write cycle and no poll: the floor is the data's bus time, 32,768 x 9
// bits at 400 kHz = 0.74 s.
static void BM_Ch341WriteMB85RC256V_400kHz(benchmark::State& state) { Write(state, "MB85RC256V", 32768 * 9 / 400e3); }
BENCHMARK(BM_Ch341WriteMB85RC256V_400kHz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
