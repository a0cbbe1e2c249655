// Reading and page-writing the 65536-byte AT24C512 from the gateway
// simulator over its pseudo-terminal, through the program's serial code.
#include "chips/ChipCatalogue.h"
#include "link/Gateway.h"
#include "link/SerialLink.h"
#include "sim/PtyGateway.h"
#include "transfer/ChipTransfer.h"
#include "view/BlankPages.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

struct Line {
    Line() : sim(std::make_unique<Eeprom>(ChipCatalogue::FindByName("AT24C512")->Row)), pty(sim)
    {
        pty.Open();
        pty.StartThread();
        link.Open(QString::fromStdString(pty.DevicePath()), 2);
        BuildBlankPages({&page}, 65536, nullptr);
    }
    GatewaySim sim;
    PtyGateway pty;
    SerialLink link;
    HexPage page;
};

}  // namespace

static void BM_ReadAT24C512(benchmark::State& state)
{
    Line line;
    line.sim.KeepTrace = false;
    Gateway g(line.link, 0);
    for (auto _ : state) {
        if (ReadChip(g, ChipCatalogue::FindByName("AT24C512")->Row, line.page, [](int) {}).Result != TransferResult::Done)
            state.SkipWithError("read failed");
    }
    state.counters["us_per_byte"] = benchmark::Counter(65536.0 * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ReadAT24C512)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static void BM_PageWriteAT24C512(benchmark::State& state)
{
    Line line;
    line.sim.KeepTrace = false;
    Gateway g(line.link, 0);
    for (auto _ : state) {
        if (WriteChip(g, ChipCatalogue::FindByName("AT24C512")->Row, true, line.page, [](int) {}).Result != TransferResult::Done)
            state.SkipWithError("write failed");
    }
    // The write-cycle waits alone: 512 pages of 11 ms.
    state.counters["x_over_waits"] = benchmark::Counter(double(state.iterations()) * 512 * 0.011,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageWriteAT24C512)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
