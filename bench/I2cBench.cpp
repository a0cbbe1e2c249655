// The Linux I2C back end through an emulated adapter (umockdev in front of
// the chip models), in-process: how close a page write comes to the chip's
// own write time, when the poll and not a fixed wait says when the next
// page goes.
#include "support/I2cTestbed.h"
#include "support/UmockdevPreload.h"

#include "chips/ChipCatalogue.h"
#include "transfer/ChipWrite.h"
#include "transfer/Connection.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "Ratio.h"

// An AT24C512 whose chip takes 3 ms a page: 512 pages, each written then
// polled until the chip answers. The floor is the chip's own 1.536 s.
static void BM_I2cPageWriteAT24C512_3msPages(benchmark::State& state)
{
    I2cTestbed bed;
    EmulatedI2cAdapter& adapter = bed.AddAdapter();
    Eeprom& model = adapter.AddChip("AT24C512");
    model.WriteCycleUs = 3000;
    Connection connection;
    ConnectRequest request;
    request.Port = QStringLiteral("/dev/i2c-1");
    request.Kind = WayKind::LinuxI2c;
    if (!connection.Open(request).Ok()) {
        state.SkipWithError("the emulated adapter did not open");
        return;
    }
    const chip& c = ChipCatalogue::FindByName("AT24C512")->Row;
    QByteArray image(65536, '\0');
    int round = 0;
    for (auto _ : state) {
        image.fill(char(0x30 + round++));
        WriteRequest r = WriteRequest::WholeChip(c, true);
        r.ReadBack = false;
        const WriteOutcome w = CarryOutWrite(connection.Programmer(), c, r, image, {});
        if (w.Step != WriteStep::Done)
            state.SkipWithError("write failed");
    }
    SetRatio(state, "x_over_chip_time", 512 * 0.003);
    state.counters["polls_a_page"] = double(adapter.Counters().Transfers.Calls) / double(state.iterations()) / 512.0 - 1.0;
}
BENCHMARK(BM_I2cPageWriteAT24C512_3msPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    PreloadUmockdev(argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
