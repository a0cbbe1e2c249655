// burnwick-gatewaysim: a simulated gateway with one EEPROM, served on a
// pseudo-terminal. Prints the terminal's device path on its first line; give
// that path to the program's port box.
#include "chips/ChipCatalogue.h"
#include "sim/GatewaySim.h"
#include "sim/PtyGateway.h"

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
                 "  --image FILE         the chip's contents at start (default all FF)\n"
                 "  --dump FILE          the chip's contents, written after writes and at exit\n"
                 "  --trace FILE         one line per packet, with its time in seconds\n"
                 "  --portc V            PORTC at start (default 0xFF)\n"
                 "  --ddrc V             DDRC at start (default 0x00)\n"
                 "  --write-cycle-ms MS  the chip's write cycle (default 10)\n"
                 "  --write-protect      the chip's WP pin is high: it takes no writes\n"
                 "  --unstable ADDR      the cell at ADDR reads differently every other time (may repeat)\n"
                 "  --baud N             pace the line at N baud, 11 bits a byte, both ways\n"
                 "  --latency-us US      hold every reply back this long, as a USB adapter does\n"
                 "  --input-buffer N     the gateway's input buffer in bytes; bytes beyond it are lost\n"
                 "  --i2c-khz N          bus speed: each I2C byte command keeps the gateway busy 9 bits\n"
                 "  --send-times SOCKET  take the client's send times from the wire tap at SOCKET\n"
                 "                       (run the client with LD_PRELOAD=libburnwick-wiretap.so and\n"
                 "                       BURNWICK_WIRETAP=SOCKET)\n"
                 "  --no-reply N         leave the N-th read command unanswered\n"
                 "  --stray-after N      send a byte nobody asked for after the N-th read command's reply\n"
                 "  --line-errors        these faults come with receive errors, as on a real UART; the\n"
                 "                       client reads them as its port's error counters (needs --send-times)\n"
                 "  --mute-after N       carry out and answer nothing after N packets\n"
                 "  --hangup-after N     hang up the line after N packets\n");
}

bool ParseNumber(const char* s, unsigned long long& v)
{
    char* end = nullptr;
    errno = 0;
    v = std::strtoull(s, &end, 0);
    return s[0] != '\0' && s[0] != '-' && end && *end == '\0' && errno == 0;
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
    unsigned long long portc = 0xFF, ddrc = 0x00, cycleMs = 10, baud = 0, noReply = 0, mute = 0, hangup = 0,
                       latencyUs = 0, inputBuffer = 0, i2cKhz = 0;
    unsigned long long strayAfter = 0, unstable = 0;
    std::vector<uint32_t> unstableCells;
    bool writeProtect = false, lineErrors = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout);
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
        if (i + 1 >= argc) {
            std::fprintf(stderr, "burnwick-gatewaysim: %s needs a value\n", a.c_str());
            Usage(stderr);
            return 2;
        }
        const char* v = argv[++i];
        unsigned long long* number = nullptr;
        if (a == "--chip")
            chipName = v;
        else if (a == "--image")
            image = v;
        else if (a == "--dump")
            dump = v;
        else if (a == "--trace")
            trace = v;
        else if (a == "--send-times")
            sendTimes = v;
        else if (a == "--latency-us")
            number = &latencyUs;
        else if (a == "--input-buffer")
            number = &inputBuffer;
        else if (a == "--i2c-khz")
            number = &i2cKhz;
        else if (a == "--portc")
            number = &portc;
        else if (a == "--ddrc")
            number = &ddrc;
        else if (a == "--write-cycle-ms")
            number = &cycleMs;
        else if (a == "--baud")
            number = &baud;
        else if (a == "--no-reply")
            number = &noReply;
        else if (a == "--unstable")
            number = &unstable;
        else if (a == "--stray-after")
            number = &strayAfter;
        else if (a == "--mute-after")
            number = &mute;
        else if (a == "--hangup-after")
            number = &hangup;
        else {
            std::fprintf(stderr, "burnwick-gatewaysim: unknown option %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
        if (number && !ParseNumber(v, *number)) {
            std::fprintf(stderr, "burnwick-gatewaysim: %s takes a number, not '%s'\n", a.c_str(), v);
            return 2;
        }
        if (number == &unstable)
            unstableCells.push_back(uint32_t(unstable));
    }
    if (portc > 0xFF || ddrc > 0xFF) {
        std::fprintf(stderr, "burnwick-gatewaysim: PORTC and DDRC are bytes (0..255)\n");
        return 2;
    }
    const CatalogueRow* row = ChipCatalogue::FindByName(chipName);
    if (!row) {
        std::fprintf(stderr, "burnwick-gatewaysim: unknown chip '%s'\n", chipName.c_str());
        return 2;
    }
    auto chipModel = std::make_unique<Eeprom>(row->Row);
    chipModel->WriteCycleUs = cycleMs * 1000;
    chipModel->WriteProtect = writeProtect;
    for (uint32_t cell : unstableCells) {
        if (cell >= uint32_t(row->Row.Size)) {
            std::fprintf(stderr, "burnwick-gatewaysim: --unstable %u lies past the %s\n", cell, row->Row.Name.c_str());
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
