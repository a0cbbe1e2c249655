// burnwick-gatewaysim: a simulated gateway with one EEPROM, served on a
// pseudo-terminal. Prints the terminal's device path on its first line; give
// that path to the program's port box.
#include "chips/ChipCatalogue.h"
#include "sim/GatewaySim.h"
#include "sim/PtyGateway.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

PtyGateway* g_gateway = nullptr;
volatile std::sig_atomic_t g_swapChip = 0;

void OnSwapSignal(int) { g_swapChip = 1; }

void OnSignal(int)
{
    if (g_gateway)
        g_gateway->Stop();
}

void Usage(FILE* to)
{
    std::fprintf(to,
                 "usage: burnwick-gatewaysim [options]\n"
                 "  --chip NAME          chip on the bus (default AT24C02); burnwick-cli chips lists them\n"
                 "  --image FILE         the chip's contents at start, a binary image (default all FF)\n"
                 "  --address A          the chip's 7-bit device address as its pins strap it (default\n"
                 "                       the family's own: 50, 51 for the SDA25xx)\n"
                 "  --dump FILE          the chip's contents, written after writes and at exit\n"
                 "  --trace FILE         one line per packet, with its time in seconds\n"
                 "  --portc V            PORTC at start (default FF)\n"
                 "  --ddrc V             DDRC at start (default 00)\n"
                 "  --write-cycle-ms MS  the chip's write cycle (default 10, or within the\n"
                 "                       data sheet's shorter maximum where its row gives one)\n"
                 "  --write-protect      the chip's WP pin is high: it takes no writes\n"
                 "  --unstable ADDR      the cell at ADDR reads differently every other time (may repeat)\n"
                 "  --baud N             pace the line at N baud, 11 bits a byte, both ways\n"
                 "  --latency-us US      hold every reply back this long, as a USB adapter does\n"
                 "  --input-buffer N     the gateway's input buffer in bytes; bytes beyond it are lost\n"
                 "  --i2c-khz N          bus speed: each I2C byte command keeps the gateway busy 9 bits\n"
                 "  --send-times DIR     take the client's send times from the wire tap's folder DIR\n"
                 "                       (run the client with LD_PRELOAD=libburnwick-wiretap.so and\n"
                 "                       BURNWICK_WIRETAP=DIR)\n"
                 "  --no-reply N         leave the N-th read command unanswered\n"
                 "  --stray-after N      send a byte nobody asked for after the N-th read command's reply\n"
                 "  --line-errors        these faults come with receive errors, as on a real UART; the\n"
                 "                       client reads them as its port's error counters (needs --send-times)\n"
                 "  --mute-after N       carry out and answer nothing after N packets\n"
                 "  --hangup-after N     hang up the line after N packets\n"
                 "SIGUSR1 takes the chip off and puts another on, holding what it held at start.\n"
                 "  --version            print the version and exit\n"
                 "V, A and ADDR are hex, as the programs show bytes and addresses (FF, 0x40);\n"
                 "every other number is decimal.\n");
}

// A count or a time: decimal.
bool ParseNumber(const char* s, unsigned long long& v)
{
    char* end = nullptr;
    errno = 0;
    v = std::strtoull(s, &end, 10);
    return s[0] >= '0' && s[0] <= '9' && end && *end == '\0' && errno == 0;
}

// A register value or an address: hex, with or without 0x, as the programs
// show them, so a value copied from a message or a dump means the same.
bool ParseHex(const char* s, unsigned long long& v)
{
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s += 2;
    const size_t n = std::strlen(s);
    if (n == 0 || n > 8)
        return false;
    v = 0;
    for (size_t k = 0; k < n; ++k) {
        if (!std::isxdigit(static_cast<unsigned char>(s[k])))
            return false;
        v = v * 16 + unsigned(std::isdigit(static_cast<unsigned char>(s[k])) ? s[k] - '0' : std::toupper(s[k]) - 'A' + 10);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data)
{
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f)
            return false;
        f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!f)
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string chipName = "AT24C02", image, dump, trace, sendTimes;
    unsigned long long portc = 0xFF, ddrc = 0x00, cycleMs = ~0ull, baud = 0, noReply = 0, mute = 0, hangup = 0,
                       latencyUs = 0, inputBuffer = 0, i2cKhz = 0;
    unsigned long long strayAfter = 0, unstable = 0, address = 0;
    std::vector<uint32_t> unstableCells;
    bool writeProtect = false, lineErrors = false;
    // The options that take a value: what each sets, and how it is read.
    struct ValueOption {
        const char* Name;
        std::string* Text;
        unsigned long long* Number;
        bool Hex;
    };
    const ValueOption valueOptions[] = {
        {"--chip", &chipName, nullptr, false},         {"--image", &image, nullptr, false},
        {"--dump", &dump, nullptr, false},             {"--trace", &trace, nullptr, false},
        {"--send-times", &sendTimes, nullptr, false},  {"--latency-us", nullptr, &latencyUs, false},
        {"--input-buffer", nullptr, &inputBuffer, false}, {"--i2c-khz", nullptr, &i2cKhz, false},
        {"--portc", nullptr, &portc, true},            {"--ddrc", nullptr, &ddrc, true},
        {"--write-cycle-ms", nullptr, &cycleMs, false}, {"--baud", nullptr, &baud, false},
        {"--no-reply", nullptr, &noReply, false},      {"--unstable", nullptr, &unstable, true},
        {"--stray-after", nullptr, &strayAfter, false}, {"--mute-after", nullptr, &mute, false},
        {"--hangup-after", nullptr, &hangup, false},   {"--address", nullptr, &address, true},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("burnwick-gatewaysim %s\n", BURNWICK_VERSION);
            return 0;
        }
        if (a == "--write-protect") {
            writeProtect = true;
            continue;
        }
        if (a == "--line-errors") {
            lineErrors = true;
            continue;
        }
        const ValueOption* option = nullptr;
        for (const ValueOption& o : valueOptions)
            if (a == o.Name)
                option = &o;
        if (!option) {
            if (a.size() > 1 && a[0] == '-')
                std::fprintf(stderr, "burnwick-gatewaysim: unknown option %s\n", a.c_str());
            else
                std::fprintf(stderr, "burnwick-gatewaysim: unexpected argument '%s': it takes options only\n", a.c_str());
            Usage(stderr);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "burnwick-gatewaysim: %s needs a value\n", a.c_str());
            Usage(stderr);
            return 2;
        }
        const char* v = argv[++i];
        if (option->Text) {
            *option->Text = v;
            continue;
        }
        if (!(option->Hex ? ParseHex(v, *option->Number) : ParseNumber(v, *option->Number))) {
            std::fprintf(stderr, "burnwick-gatewaysim: %s takes %s, not '%s'\n", a.c_str(),
                         option->Hex ? "a hex number (FF or 0xFF)" : "a decimal number", v);
            return 2;
        }
        if (option->Number == &unstable)
            unstableCells.push_back(uint32_t(unstable));
    }
    if (portc > 0xFF || ddrc > 0xFF) {
        std::fprintf(stderr, "burnwick-gatewaysim: PORTC and DDRC are bytes (00..FF)\n");
        return 2;
    }
    const CatalogueRow* row = ChipCatalogue::FindByName(chipName);
    if (!row) {
        std::fprintf(stderr, "burnwick-gatewaysim: unknown chip '%s'\n", chipName.c_str());
        return 2;
    }
    auto chipModel = std::make_unique<Eeprom>(row->Row);
    if (address) {
        if (address < 0x08 || address > 0x77) {
            std::fprintf(stderr, "burnwick-gatewaysim: --address takes a 7-bit device address (08..77), not %llX\n", address);
            return 2;
        }
        chipModel->Address = uint8_t(address);
    }
    if (cycleMs != ~0ull)
        chipModel->WriteCycleUs = cycleMs * 1000;
    chipModel->WriteProtect = writeProtect;
    for (uint32_t cell : unstableCells) {
        if (cell >= uint32_t(row->Row.Size)) {
            std::fprintf(stderr, "burnwick-gatewaysim: --unstable %X lies past the %s (%d bytes)\n", cell,
                         row->Row.Name.c_str(), row->Row.Size);
            return 2;
        }
    }
    chipModel->Unstable = unstableCells;
    if (!image.empty()) {
        std::ifstream f(image, std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "burnwick-gatewaysim: cannot open %s\n", image.c_str());
            return 2;
        }
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::copy_n(data.begin(), std::min(data.size(), chipModel->Memory.size()), chipModel->Memory.begin());
    }

    const std::vector<uint8_t> startMemory = chipModel->Memory;
    GatewaySim sim(std::move(chipModel));
    sim.Portc = uint8_t(portc);
    sim.Ddrc = uint8_t(ddrc);
    sim.NoReplyAt = noReply;
    sim.MuteAfter = mute;
    sim.StrayAfter = strayAfter;
    sim.KeepTrace = false;

    std::FILE* traceFile = nullptr;
    if (!trace.empty()) {
        traceFile = std::fopen(trace.c_str(), "w");
        if (!traceFile) {
            std::fprintf(stderr, "burnwick-gatewaysim: cannot create %s\n", trace.c_str());
            return 2;
        }
    }
    const uint64_t t0 = PtyGateway::NowUs();
    sim.OnPacket = [&](const TracePacket& p) {
        if (traceFile) {
            std::fprintf(traceFile, "%.6f %s\n", double(p.TimeUs - t0) / 1e6, p.Text().c_str());
            std::fflush(traceFile);
        }
    };
    bool dirty = false;
    uint64_t lastDumpUs = 0;
    auto writeDump = [&] {
        if (!dump.empty() && !WriteFileAtomically(dump, sim.Chip().Memory))
            std::fprintf(stderr, "burnwick-gatewaysim: cannot write %s\n", dump.c_str());
        dirty = false;
        lastDumpUs = PtyGateway::NowUs();
    };
    // The dump follows every stop; during a long write it is brought up to
    // date at most ten times a second, and whenever the line goes quiet.
    sim.OnStop = [&] {
        dirty = true;
        if (PtyGateway::NowUs() - lastDumpUs > 100000)
            writeDump();
    };

    PtyGateway gateway(sim);
    gateway.Baud = int(baud);
    gateway.LatencyUs = latencyUs;
    gateway.InputBuffer = size_t(inputBuffer);
    gateway.BusByteUs = i2cKhz ? 9000 / i2cKhz : 0;
    gateway.HangupAfter = hangup;
    gateway.OnTurn = [&] {
        if (g_swapChip) {
            g_swapChip = 0;
            sim.Chip().Memory = startMemory;
            dirty = true;
        }
    };
    gateway.OnIdle = [&] {
        if (dirty)
            writeDump();
    };
    std::string error;
    if (!gateway.Open(&error)) {
        std::fprintf(stderr, "burnwick-gatewaysim: %s\n", error.c_str());
        return 1;
    }
    if (!sendTimes.empty() && !gateway.ListenForSendTimes(sendTimes, &error)) {
        std::fprintf(stderr, "burnwick-gatewaysim: %s\n", error.c_str());
        return 1;
    }
    if (lineErrors && sendTimes.empty()) {
        std::fprintf(stderr, "burnwick-gatewaysim: --line-errors reaches the client through the wire tap: give --send-times\n");
        return 2;
    }
    if (lineErrors && !gateway.PublishLineErrors(sendTimes, &error)) {
        std::fprintf(stderr, "burnwick-gatewaysim: %s\n", error.c_str());
        return 1;
    }
    writeDump();
    std::printf("%s\n", gateway.DevicePath().c_str());
    std::fflush(stdout);

    g_gateway = &gateway;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    std::signal(SIGUSR1, OnSwapSignal);
    gateway.Serve();

    writeDump();
    if (traceFile)
        std::fclose(traceFile);
    const Eeprom& c = sim.Chip();
    std::fprintf(stderr,
                 "burnwick-gatewaysim: %s%s: %llu packets, %llu reads, %llu bytes written, %llu writes lost, "
                 "%llu bytes overflowed, %llu untimed\n",
                 row->Row.Name.c_str(), gateway.HungUp() ? " (hung up)" : "", (unsigned long long)sim.Packets,
                 (unsigned long long)sim.ReadCommands, (unsigned long long)c.WrittenBytes,
                 (unsigned long long)c.LostBytes, (unsigned long long)gateway.OverflowBytes,
                 (unsigned long long)gateway.UntimedBytes);
    return 0;
}
