// Reading and page-writing the 65536-byte AT24C512 through the program's
// serial code, against the gateway simulator on its pseudo-terminal: on a
// line paced like a real one (and, for reads, behind a USB adapter's 1 ms),
// and on the bare pseudo-terminal. Each figure is set against its floor.
#include "chips/ChipCatalogue.h"
#include "link/Gateway.h"
#include "link/SerialLink.h"
#include "sim/PtyGateway.h"
#include "sim/WireTapPreload.h"
#include "transfer/ChipCheck.h"
#include "transfer/ChipProbe.h"
#include "transfer/ChipWrite.h"
#include "transfer/GatewayProgrammer.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ProvenRead.h"
#include "view/BlankPages.h"
#include "view/PageImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include "Ratio.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

const chip& At24c512() { return ChipCatalogue::FindByName("AT24C512")->Row; }

// The wire tap times the chip's writes; a read needs no timing, and on the
// bare pseudo-terminal the tap's own reports would be part of the figure.
struct NoTap {
    NoTap() : dir_(std::getenv(WireTapEnv) ? std::getenv(WireTapEnv) : "") { unsetenv(WireTapEnv); }
    ~NoTap()
    {
        if (!dir_.empty())
            setenv(WireTapEnv, dir_.c_str(), 1);
    }
    std::string dir_;
};

struct Line {
    // `counted`: the port shows the line's error counts, as a UART's does.
    Line(int baud, uint64_t latencyUs, bool counted = false, const chip& c = At24c512())
        : sim(std::make_unique<Eeprom>(c)), pty(sim)
    {
        sim.KeepTrace = false;
        pty.Baud = baud;
        pty.LatencyUs = latencyUs;
        pty.Open();
        if (const char* dir = std::getenv(WireTapEnv)) {
            pty.ListenForSendTimes(dir);
            if (counted)
                pty.PublishLineErrors(dir);
        }
        pty.StartThread();
        link.Open(QString::fromStdString(pty.DevicePath()), GatewayModels::Default());
        BuildBlankPages({&page}, 65536, nullptr);
    }
    void Check(benchmark::State& state)
    {
        pty.WaitQuiet();
        std::lock_guard<std::mutex> lock(pty.Mutex());
        if (sim.Chip().LostBytes || pty.UntimedBytes)
            state.SkipWithError("the chip lost writes, or bytes went untimed");
    }
    GatewaySim sim;
    PtyGateway pty;
    SerialLink link;
    HexPage page;
    PageImage image{page, 65536}; // the window's page
};

// One byte on the line at 250000 baud, 8N2.
constexpr double kByteS = 11.0 / 250000;

}  // namespace

// Paced at 250000 baud behind an adapter. The floor: a command byte and a
// reply byte on the line for every byte, 65536 x 88 us; the line carries
// both ways at once, so 65536 x 44 us (0.5 of it) is the hard limit.
static void BM_ReadAT24C512_250000_1msLatency(benchmark::State& state)
{
    NoTap noTap;
    Line line(250000, 1000);
    Gateway g(line.link, 0);
    g.ReadWindow = int(state.range(0));
    for (auto _ : state) {
        if (ReadChip(g, At24c512(), line.image, [](int) {}).Result != TransferResult::Done)
            state.SkipWithError("read failed");
    }
    SetRatio(state, "x_over_line", 65536 * 2 * kByteS);
}
BENCHMARK(BM_ReadAT24C512_250000_1msLatency)->Arg(Gateway::DefaultReadWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The bare pseudo-terminal: the program's own cost per byte, window against
// one strict round trip per byte.
static void BM_ReadAT24C512_Unpaced(benchmark::State& state)
{
    NoTap noTap;
    Line line(0, 0);
    Gateway g(line.link, 0);
    g.ReadWindow = int(state.range(0));
    for (auto _ : state) {
        if (ReadChip(g, At24c512(), line.image, [](int) {}).Result != TransferResult::Done)
            state.SkipWithError("read failed");
    }
    state.counters["us_per_byte"] = benchmark::Counter(65536.0 * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ReadAT24C512_Unpaced)->Arg(1)->Arg(Gateway::DefaultReadWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same into plain bytes, as the command line reads a chip into a file:
// what the page's text costs on top.
static void BM_ReadAT24C512_UnpacedIntoBytes(benchmark::State& state)
{
    NoTap noTap;
    Line line(0, 0);
    Gateway g(line.link, 0);
    BufferImage bytes(65536);
    for (auto _ : state) {
        if (ReadChip(g, At24c512(), bytes, [](int) {}).Result != TransferResult::Done)
            state.SkipWithError("read failed");
    }
    state.counters["us_per_byte"] = benchmark::Counter(65536.0 * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ReadAT24C512_UnpacedIntoBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Paced at 250000 baud with a 10 ms chip; floor: 512 write cycles of 11 ms
// and 512 pages of 264 bytes on the line.
static void BM_PageWriteAT24C512_250000(benchmark::State& state)
{
    Line line(250000, 1000);
    Gateway g(line.link, 0);
    for (auto _ : state) {
        if (WriteChip(g, At24c512(), true, line.image.Bytes(), [](int) {}).Result != TransferResult::Done)
            state.SkipWithError("write failed");
    }
    line.Check(state);
    SetRatio(state, "x_over_floor", 512 * (0.011 + 264 * kByteS));
}
BENCHMARK(BM_PageWriteAT24C512_250000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Writing an image that differs from the chip in four pages, paced at
// 250000 baud behind an adapter with a 10 ms chip: with --changed (a proven
// read of the chip, write the four pages, read them back) against one read
// of the chip, and the whole write with its read-back beside it. Arg 1: the
// port counts line errors, so one clean read is proof; 0: it cannot (a
// pseudo-terminal, some adapters), so the chip is read twice.
static void BM_WriteChangedAT24C512_250000(benchmark::State& state)
{
    const bool counted = state.range(0) == 1;
    Line line(250000, 1000, counted);
    Gateway g(line.link, 0);
    const chip& c = At24c512();
    BufferImage first(65536);
    const auto readStart = std::chrono::steady_clock::now();
    if (ReadChip(g, c, first, nullptr).Result != TransferResult::Done)
        state.SkipWithError("read failed");
    const double readS = std::chrono::duration<double>(std::chrono::steady_clock::now() - readStart).count();
    QByteArray image = first.Data();
    int round = 0;
    for (auto _ : state) {
        for (int page : {3, 100, 300, 511})
            image[page * 128 + round % 128] = char(image[page * 128 + round % 128] ^ 0x5A);
        ++round;
        WriteRequest request = WriteRequest::WholeChip(c, true);
        request.OnlyChanges = true;
        GatewayProgrammer programmer(g);
        const WriteOutcome w = CarryOutWrite(programmer, c, request, image, {});
        if (!w.Holds() || w.Plan.PageCount != 4 || w.First.Twice == counted)
            state.SkipWithError("write failed, not four pages, or the chip read as often as it need not be");
    }
    line.Check(state);
    SetRatio(state, "x_over_read", readS);
}
BENCHMARK(BM_WriteChangedAT24C512_250000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// burnwick-cli read as a user runs it, from its start to its exit, paced at
// 250000 baud behind an adapter's 1 ms: what the process takes against the
// line time of one command and one reply byte for every byte (88 us a
// byte); 0.5 of it is the line's one-way limit, the rest is fixed cost:
// starting, the set-up exchange, the end of the read.
static void BM_CliRead_250000_1msLatency(benchmark::State& state)
{
    NoTap noTap;
    const CatalogueRow& row = *ChipCatalogue::FindByName(state.range(0) == 0 ? "AT24C16A" : "AT24C64");
    GatewaySim sim(std::make_unique<Eeprom>(row.Row));
    sim.KeepTrace = false;
    PtyGateway pty(sim);
    pty.Baud = 250000;
    pty.LatencyUs = 1000;
    pty.Open();
    pty.StartThread();
    const QString out = QDir::temp().filePath(QStringLiteral("burnwick-bench-read.bin"));
    const QStringList args{QStringLiteral("--port"), QString::fromStdString(pty.DevicePath()), QStringLiteral("--chip"),
                           QString::fromStdString(row.Row.Name), QStringLiteral("read"), out};
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral(BURNWICK_CLI), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            state.SkipWithError("read failed");
    }
    QFile::remove(out);
    state.SetLabel(row.Row.Name);
    SetRatio(state, "x_over_line", row.Row.Size * 2 * kByteS);
}
BENCHMARK(BM_CliRead_250000_1msLatency)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The probe through the gateway, paced at 250000 baud behind an adapter's
// 1 ms, for each chip of the catalogue (by its place) with random contents.
static void BM_ProbeGateway_250000_1msLatency(benchmark::State& state)
{
    NoTap noTap;
    const CatalogueRow& row = ChipCatalogue::Rows()[size_t(state.range(0))];
    auto model = std::make_unique<Eeprom>(row.Row);
    for (size_t n = 0; n < model->Memory.size(); ++n)
        model->Memory[n] = uint8_t((n * 2654435761u) >> 13);
    GatewaySim sim(std::move(model));
    sim.KeepTrace = false;
    PtyGateway pty(sim);
    pty.Baud = 250000;
    pty.LatencyUs = 1000;
    pty.Open();
    pty.StartThread();
    SerialLink link;
    link.Open(QString::fromStdString(pty.DevicePath()), GatewayModels::Default());
    Gateway g(link, 0);
    GatewayProgrammer programmer(g);
    ProbeReport report;
    for (auto _ : state) {
        report = ProbeChip(programmer);
        if (report.What != ProbeReport::Verdict::Certain || report.Fits[0].Size != row.Row.Size)
            state.SkipWithError("the probe did not find the chip");
    }
    state.SetLabel(row.Row.Name);
    state.counters["bytes_read"] = report.BytesRead;
}
BENCHMARK(BM_ProbeGateway_250000_1msLatency)->DenseRange(0, ChipCatalogue::Count - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

static void BM_WriteAndReadBackAT24C512_250000(benchmark::State& state)
{
    Line line(250000, 1000);
    Gateway g(line.link, 0);
    const QByteArray image = BufferImage(65536, 0x3C).Data();
    for (auto _ : state) {
        GatewayProgrammer programmer(g);
        if (!CarryOutWrite(programmer, At24c512(), WriteRequest::WholeChip(At24c512(), true), image, {}).Holds())
            state.SkipWithError("write failed");
    }
    line.Check(state);
    // The write's floor and the read's: the line carries both ways at once.
    SetRatio(state, "x_over_floor", 512 * (0.011 + 264 * kByteS) + 65536 * kByteS);
}
BENCHMARK(BM_WriteAndReadBackAT24C512_250000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

const char* const kCheckedChips[] = {"AT24C02", "AT24C16A", "AT24C64", "AT24C512"};

// The check of the chip against its row that comes before every read and
// write, against a read of the chip, each chip holding random bytes (bytes
// that tell, so the check reads all it may): at most 64 bytes, and its time
// as a share of the read's, paced at 250000 baud behind an adapter's 1 ms.
static void BM_CheckChipAgainstARead_250000_1msLatency(benchmark::State& state)
{
    const chip& c = ChipCatalogue::FindByName(kCheckedChips[state.range(0)])->Row;
    state.SetLabel(c.Name);
    NoTap noTap;
    Line line(250000, 1000, false, c);
    {
        std::lock_guard<std::mutex> lock(line.pty.Mutex());
        for (size_t n = 0; n < line.sim.Chip().Memory.size(); ++n)
            line.sim.Chip().Memory[n] = uint8_t(n * 2654435761u >> 13);
    }
    Gateway g(line.link, 0);
    GatewayProgrammer programmer(g);
    BufferImage image(c.Size);
    double checkS = 0, readS = 0;
    int bytes = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const ChipCheck check = CheckChip(programmer, c);
        const auto t1 = std::chrono::steady_clock::now();
        if (check.What != ChipCheck::Verdict::Agrees || ReadChip(g, c, image, [](int) {}).Result != TransferResult::Done)
            state.SkipWithError("the check or the read failed");
        const auto t2 = std::chrono::steady_clock::now();
        checkS += std::chrono::duration<double>(t1 - t0).count();
        readS += std::chrono::duration<double>(t2 - t1).count();
        bytes = check.BytesRead;
    }
    state.counters["check_ms"] = 1000 * checkS / double(state.iterations());
    state.counters["read_ms"] = 1000 * readS / double(state.iterations());
    state.counters["check_pct_of_read"] = 100 * checkS / readS;
    state.counters["check_bytes"] = bytes;
}
BENCHMARK(BM_CheckChipAgainstARead_250000_1msLatency)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    const std::string tapDir = PreloadWireTap(argv, BURNWICK_WIRETAP_LIB);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!tapDir.empty())
        QDir(QString::fromStdString(tapDir)).removeRecursively();
    return 0;
}
