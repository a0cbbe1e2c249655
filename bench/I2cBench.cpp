// The Linux I2C back end through an emulated adapter (umockdev in front of
// the chip models), in-process: how close a page write comes to the chip's
// own write time, when the poll and not a fixed wait says when the next
// page goes.
#include "support/I2cTestbed.h"
#include "support/UmockdevPreload.h"

#include "chips/ChipCatalogue.h"
#include "transfer/ChipCheck.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ChipWrite.h"
#include "ways/Connection.h"

#include <QCoreApplication>

#include <chrono>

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

// The check of the chip against its row that comes before every read and
// write, against a read of the chip, each chip holding random bytes (bytes
// that tell, so the check reads all it may), through an emulated adapter
// (0: its own time only) and through a CH341A paced at its 100 kHz (1): at
// most 64 bytes, and its time as a share of the read's.
static const char* const kCheckedChips[] = {"AT24C02", "AT24C16A", "AT24C64", "AT24C512"};
static void BM_CheckChipAgainstARead(benchmark::State& state)
{
    const bool ch341 = state.range(0) == 1;
    const chip& c = ChipCatalogue::FindByName(kCheckedChips[state.range(1)])->Row;
    state.SetLabel(std::string(ch341 ? "CH341A, " : "adapter, ") + c.Name);
    I2cTestbed bed;
    EmulatedCh341Options paced;
    paced.Paced = true;
    Eeprom& model = ch341 ? bed.AddCh341(paced).AddChip(c.Name.c_str()) : bed.AddAdapter().AddChip(c.Name.c_str());
    for (size_t n = 0; n < model.Memory.size(); ++n)
        model.Memory[n] = uint8_t(n * 2654435761u >> 13);
    Connection connection;
    ConnectRequest request;
    request.Port = ch341 ? QStringLiteral("ch341a") : QStringLiteral("/dev/i2c-1");
    if (!connection.Open(request).Ok()) {
        state.SkipWithError("the emulated adapter did not open");
        return;
    }
    BufferImage image(c.Size);
    double checkS = 0, readS = 0;
    int bytes = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const ChipCheck check = CheckChip(connection.Programmer(), c);
        const auto t1 = std::chrono::steady_clock::now();
        if (check.What != ChipCheck::Verdict::Agrees || ReadChip(connection.Programmer(), c, image, {}).Result != TransferResult::Done)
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
BENCHMARK(BM_CheckChipAgainstARead)->ArgsProduct({{0, 1}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 64 KiB through an adapter that reads at most 32 bytes a message and takes
// 42 messages a call: the reads chained, 41 a call after the address. Each
// round a new connection, so the lengths refused are found again.
// I2C_RDWR calls, the refused ones included (one each: 2,056 before).
static void BM_I2cRead64KiB_Reads32_42Messages(benchmark::State& state)
{
    I2cTestbed bed;
    EmulatedAdapterOptions options;
    options.Quirks.MaxReadLen = 32;
    EmulatedI2cAdapter& adapter = bed.AddAdapter(options);
    adapter.AddChip("AT24C512");
    const chip& c = ChipCatalogue::FindByName("AT24C512")->Row;
    BufferImage image(c.Size);
    uint64_t calls = 0;
    for (auto _ : state) {
        Connection connection;
        ConnectRequest request;
        request.Port = QStringLiteral("/dev/i2c-1");
        if (!connection.Open(request).Ok()) {
            state.SkipWithError("the emulated adapter did not open");
            return;
        }
        const uint64_t before = adapter.RdwrCalls();
        if (ReadChip(connection.Programmer(), c, image, {}).Result != TransferResult::Done)
            state.SkipWithError("the read failed");
        calls = adapter.RdwrCalls() - before;
    }
    state.counters["rdwr_calls"] = double(calls);
    state.counters["rdwr_calls_at_most"] = 60;
}
BENCHMARK(BM_I2cRead64KiB_Reads32_42Messages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A chip of two address bytes whole on an SMBus-only adapter (byte-data,
// receive-byte and I2C-block writes): read with the pointer set once and a
// receive-byte a byte (a 24C32: 4,097 calls at most), written in I2C blocks
// of the low byte and 16 data bytes, each polled (a 24C32: 256 writes), the
// chip's write cycle 1 ms. Calls and time of each, for a 24C32 (0) and an
// AT24C512 (1).
static void BM_I2cSmbusTwoAddressBytes(benchmark::State& state)
{
    const char* name = state.range(0) ? "AT24C512" : "AT24C32";
    state.SetLabel(name);
    I2cTestbed bed;
    EmulatedAdapterOptions options;
    options.Functionality = I2cFunctionality::SmbusI2cBlock;
    EmulatedI2cAdapter& adapter = bed.AddAdapter(options);
    adapter.AddChip(name).WriteCycleUs = 1000;
    const chip& c = ChipCatalogue::FindByName(name)->Row;
    Connection connection;
    ConnectRequest request;
    request.Port = QStringLiteral("/dev/i2c-1");
    if (!connection.Open(request).Ok() || !connection.Refusal(c, true).isEmpty()) {
        state.SkipWithError("the emulated adapter did not open, or refused the chip");
        return;
    }
    BufferImage image(c.Size);
    QByteArray next(c.Size, '\0');
    double readS = 0, writeS = 0;
    uint64_t readCalls = 0, writeCalls = 0, blocks = 0;
    int round = 0;
    for (auto _ : state) {
        next.fill(char(0x41 + round++));
        const I2cBusCounters a = adapter.Counters();
        const auto t0 = std::chrono::steady_clock::now();
        if (ReadChip(connection.Programmer(), c, image, {}).Result != TransferResult::Done)
            state.SkipWithError("the read failed");
        const auto t1 = std::chrono::steady_clock::now();
        const I2cBusCounters b = adapter.Counters();
        WriteRequest r = WriteRequest::WholeChip(c, true);
        r.ReadBack = false;
        r.CheckChipFirst = false;
        if (CarryOutWrite(connection.Programmer(), c, r, next, {}).Step != WriteStep::Done)
            state.SkipWithError("the write failed");
        const auto t2 = std::chrono::steady_clock::now();
        const I2cBusCounters w = adapter.Counters();
        readS += std::chrono::duration<double>(t1 - t0).count();
        writeS += std::chrono::duration<double>(t2 - t1).count();
        readCalls = b.Total().Calls - a.Total().Calls;
        writeCalls = w.Total().Calls - b.Total().Calls;
        blocks = w.Smbus[size_t(SmbusKind::I2cBlock)].Calls - b.Smbus[size_t(SmbusKind::I2cBlock)].Calls;
    }
    state.counters["read_calls"] = double(readCalls);
    state.counters["read_ms"] = 1000 * readS / double(state.iterations());
    state.counters["write_blocks"] = double(blocks);
    state.counters["write_calls_with_polls"] = double(writeCalls);
    state.counters["write_ms"] = 1000 * writeS / double(state.iterations());
}
BENCHMARK(BM_I2cSmbusTwoAddressBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    PreloadUmockdev(argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
