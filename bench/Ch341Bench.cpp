// burnwick-cli through an emulated CH341A whose transfers complete no
// earlier than the bus at its clock would carry them: how close a whole
// read comes to the bus time of its data, in how many bulk transfers, and
// how close page writes come to the chip's own write cycles, the next page
// going the moment a poll finds the chip done.
#include "support/I2cTestbed.h"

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

}  // namespace

// The whole run, connect to exit, of a read of the 65536-byte AT24C512 at
// 100 kHz. The floor is the data bytes' bus time: 65536 x 9 bits = 5.9 s.
static void BM_Ch341ReadAT24C512_100kHz(benchmark::State& state)
{
    I2cTestbed bed;
    EmulatedCh341Options paced;
    paced.Paced = true;
    EmulatedCh341& board = bed.AddCh341(paced);
    board.AddChip("AT24C512");
    QTemporaryDir dir;
    const QStringList args{QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("--chip"), QStringLiteral("AT24C512"),
                           QStringLiteral("read"), dir.filePath(QStringLiteral("read.bin"))};
    for (auto _ : state) {
        QFile::remove(dir.filePath(QStringLiteral("read.bin")));
        if (!Run(args))
            state.SkipWithError("the read failed");
    }
    SetRatio(state, "x_over_bus_time", 65536 * 9 / 100e3);
    const EmulatedCh341::UsbCounts usb = board.Usb();
    state.counters["bulk_transfers"] = double(usb.Out + usb.In) / double(state.iterations());
    if (!board.Faults().empty())
        state.SkipWithError(board.Faults()[0].c_str());
}
BENCHMARK(BM_Ch341ReadAT24C512_100kHz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A page write of the AT24C512 at 400 kHz whose chip takes 3 ms a page: the
// time on the bus from the first write cycle to the last, over 511 times a
// page's write cycle and its bus time (132 bytes x 9 bits at 400 kHz); and
// how many pages find the chip still writing at their first poll.
static void BM_Ch341PageWriteAT24C512_400kHz_3msPages(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile image(dir.filePath(QStringLiteral("image.bin")));
    double span = 0, polls = 0, busy = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        image.open(QIODevice::WriteOnly);
        image.write(QByteArray(65536, char(0x30 + round++)));
        image.close();
        I2cTestbed bed;
        EmulatedCh341Options paced;
        paced.Paced = true;
        EmulatedCh341& board = bed.AddCh341(paced);
        board.AddChip("AT24C512").WriteCycleUs = 3000;
        state.ResumeTiming();
        if (!Run({QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("--i2c-khz"), QStringLiteral("400"),
                  QStringLiteral("--chip"), QStringLiteral("AT24C512"), QStringLiteral("--no-verify"), QStringLiteral("write"),
                  image.fileName()}))
            state.SkipWithError("the write failed");
        state.PauseTiming();
        const Ch341Engine::Counts c = board.EngineCounts();
        span += double(c.LastCycleUs - c.FirstCycleUs);
        polls += double(c.FirstPolls);
        busy += double(c.FirstPollsBusy);
        if (!board.Faults().empty())
            state.SkipWithError(board.Faults()[0].c_str());
        state.ResumeTiming();
    }
    state.counters["cycles_span_over_floor"] = span / double(state.iterations()) / (511 * (3000 + 132 * 9 / 0.4));
    state.counters["first_polls_busy"] = busy / polls;
}
BENCHMARK(BM_Ch341PageWriteAT24C512_400kHz_3msPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
