// burnwick-cli: reads, writes and verifies chips from the command line with
// the same core as the window: the same link, gateway exchange, transfers
// and file routines, so it sends the same bytes with the same pauses.
#include "base/Texts.h"
#include "base/Translation.h"
#include "chips/ChipCatalogue.h"
#include "files/ImageFiles.h"
#include "link/Gateway.h"
#include "link/PortName.h"
#include "link/SerialLink.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ChipVerify.h"
#include "view/BlankPages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t g_interrupt = 0;
QString g_lineError; // the line's reason for the last transfer's failure
QString g_device;    // the device the port names, for messages
void OnInterrupt(int) { g_interrupt = 1; }

constexpr int kDone = 0;
constexpr int kFailed = 1;   // transfer or port failure
constexpr int kUsage = 2;    // usage or file error
constexpr int kMismatch = 3; // the chip does not hold the file
constexpr int kInterrupted = 130; // Ctrl-C, as a shell reports it

const char* kUsageText =
    "usage:\n"
    "  burnwick-cli [options] read FILE      read the whole chip into FILE\n"
    "  burnwick-cli [options] write FILE     write FILE into the chip\n"
    "  burnwick-cli [options] verify FILE    compare the chip with FILE\n"
    "  burnwick-cli chips                    list the chips\n"
    "  burnwick-cli [--chip NAME] [--truncate] convert IN OUT\n"
    "                                        binary to Intel HEX or back, by the names' endings\n"
    "  burnwick-cli --help | --version\n"
    "options:\n"
    "  --port DEV        serial port: COMn or a device path (default COM1)\n"
    "  --gateway MODEL   ZT-2271 or ZT-2295 (default ZT-2295)\n"
    "  --chip NAME       chip (default AT24C02)\n"
    "  --delay MS        pause after each gateway command, 0..10 (default 0)\n"
    "  --window N        read commands in flight while reading, 1..128 (default 32;\n"
    "                    1 is one at a time, as any --delay above 0 also makes it)\n"
    "  --byte-write      write byte by byte even where the chip takes pages\n"
    "  --no-verify       write without reading the chip back (by default a write\n"
    "                    is read back and compared, and only a match exits 0)\n"
    "  --truncate        write or convert a file larger than the chip: its first bytes only\n"
    "  --pad             write or verify a file smaller than the chip: the rest is FF\n"
    "                    (without it such a file is refused, so a short or empty file\n"
    "                    never erases the rest of a chip)\n"
    "  --ignore-checksums  take an Intel HEX file whose records do not add up\n"
    "  --                the next argument is a file name, even if it starts with -\n"
    "A file name ending in HEX (any case) is Intel HEX; any other is a binary image.\n"
    "Start-address records (types 03 and 05) in an Intel HEX file are passed over.\n"
    "Ctrl-C ends a transfer after the page or byte it is on and says how far it got.\n"
    "Exit status: 0 done (after write: the chip holds the file), 1 transfer or port\n"
    "failure, 2 usage or file error, 3 the chip differs from the file (verify, or\n"
    "the read-back after write), 130 interrupted.\n";

struct Options {
    QString port = QStringLiteral("COM1");
    const GatewayModel* gateway = &GatewayModels::Default();
    const CatalogueRow* chip = &ChipCatalogue::Default();
    int delayMs = 0;
    int window = Gateway::DefaultReadWindow;
    bool byteWrite = false;
    bool truncate = false;
    bool pad = false;
    bool ignoreChecksums = false;
    bool verify = true;
    std::vector<std::string> args;
};

void Err(const QString& s) { std::fprintf(stderr, "%s\n", s.toUtf8().constData()); }

// The port as a message names it: its text, and the device if that differs.
QString PortShown(const QString& port)
{
    const QString device = DeviceForPortText(port);
    return device.isEmpty() || device == port ? port : QStringLiteral("%1 (%2)").arg(port, device);
}

int Usage(const QString& why)
{
    Err(QStringLiteral("burnwick-cli: ") + why);
    std::fputs(kUsageText, stderr);
    return kUsage;
}

// A bar on stderr with the share done and the time left, when stderr is a terminal.
class Bar {
public:
    explicit Bar(const char* what) : what_(what), on_(isatty(2)) { timer_.start(); }
    // The next stage, with its own label and estimate.
    void Restart(const char* what)
    {
        what_ = what;
        last_ = -1;
        timer_.restart();
    }
    ~Bar()
    {
        if (on_ && shown_)
            std::fputs("\r\033[K", stderr);
    }
    ProgressFn Fn()
    {
        return [this](int p) { Set(p); };
    }

private:
    void Set(int percent)
    {
        if (!on_ || percent == last_)
            return;
        last_ = percent;
        shown_ = true;
        const qint64 ms = timer_.elapsed();
        const qint64 left = percent > 0 ? ms * (100 - percent) / percent / 1000 : -1;
        char bar[31];
        const int fill = percent * 30 / 100;
        for (int i = 0; i < 30; ++i)
            bar[i] = i < fill ? '#' : '.';
        bar[30] = '\0';
        if (left >= 0)
            std::fprintf(stderr, "\r%s [%s] %3d%%  %llds left ", what_, bar, percent, (long long)left);
        else
            std::fprintf(stderr, "\r%s [%s] %3d%% ", what_, bar, percent);
        std::fflush(stderr);
    }
    const char* what_;
    bool on_;
    bool shown_ = false;
    int last_ = -1;
    QElapsedTimer timer_;
};

// Connects as the window's Connect does: the port, then the set-up exchange.
bool Connect(const Options& o, SerialLink& link)
{
    const SerialLink::OpenResult r = link.Open(o.port, *o.gateway);
    if (r != SerialLink::OpenResult::Ok) {
        const char* text = r == SerialLink::OpenResult::OpenFailed       ? Texts::PortOpenError
                           : r == SerialLink::OpenResult::GetSettingsFailed ? Texts::PortGetSettingsError
                                                                            : Texts::PortSetSettingsError;
        Err(QStringLiteral("burnwick-cli: %1 %2: %3").arg(Tr8(text), PortShown(o.port), link.ErrorText()));
        return false;
    }
    Gateway g(link, o.delayMs);
    const SetupResult s = g.RunSetup(*o.gateway);
    if (s != SetupResult::Ok) {
        // A read of the set-up that got no answer: most often no gateway, or one without power.
        const bool unanswered = s == SetupResult::PortcReadFailed || s == SetupResult::DdrcReadFailed;
        Err(QStringLiteral("burnwick-cli: %1 on %2: %3%4")
                .arg(Tr8(SetupFailureText(s)), PortShown(o.port), link.ErrorText(),
                     unanswered ? QStringLiteral("; is a %1 connected and powered?").arg(QLatin1String(o.gateway->Name))
                                : QString()));
        link.Close();
        return false;
    }
    return true;
}

HexPage BlankPage(int size)
{
    HexPage p;
    BuildBlankPages({&p}, size, nullptr);
    return p;
}

// Loads FILE into a blank page of the chip's size; false with the message printed.
bool LoadFile(const Options& o, const QByteArray& name, HexPage& page, bool whole)
{
    const chip& c = o.chip->Row;
    const QString file = QFile::decodeName(name);
    const FileOutcome r = LoadImageFileNamed(name, KindByName(file), page, c.Size, nullptr,
                                             [&](int) { return o.ignoreChecksums; }, true);
    if (!r.Ok) {
        Err(QStringLiteral("burnwick-cli: %1: %2%3")
                .arg(file, r.Message, r.Declined ? QStringLiteral(" (--ignore-checksums takes it as it is)") : QString()));
        return false;
    }
    if (r.Beyond > 0 && !o.truncate) {
        Err(QStringLiteral("burnwick-cli: %1 holds %2 bytes beyond the %3 bytes of the %4; "
                           "--truncate takes its first %3 bytes")
                .arg(file)
                .arg(r.Beyond)
                .arg(c.Size)
                .arg(QString::fromStdString(c.Name)));
        return false;
    }
    if (whole && r.Covered < c.Size && !o.pad) {
        Err(QStringLiteral("burnwick-cli: %1 gives %2 of the %3 bytes of the %4; --pad makes the rest FF")
                .arg(file)
                .arg(r.Covered)
                .arg(c.Size)
                .arg(QString::fromStdString(c.Name)));
        return false;
    }
    return true;
}

// A failed transfer: what failed, where, and how far it had got.
int TransferFailed(const chip& c, const char* what, const char* done, const TransferOutcome& r)
{
    const int at = std::max(r.Address, 0);
    const bool interrupted = g_interrupt || r.Result == TransferResult::Interrupted;
    QString why;
    if (!interrupted) {
        const QString cause = TransferCause(r.Result, g_lineError);
        why = QStringLiteral(": ") + Tr8(TransferFailureText(r.Result))
            + (cause.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cause));
    }
    Err(QStringLiteral("burnwick-cli: %1 %2 on %3 at address 0x%4, %5 of %6 bytes %7 before it%8")
            .arg(QLatin1String(what), interrupted ? QStringLiteral("interrupted") : QStringLiteral("failed"), g_device)
            .arg(at, 4, 16, QLatin1Char('0'))
            .arg(at)
            .arg(c.Size)
            .arg(QLatin1String(done), why));
    return interrupted ? kInterrupted : kFailed;
}

// Connects, runs one transfer with a progress bar, and closes the port.
// The port failure has been reported when it returns false.
template <typename Transfer>
bool OnChip(const Options& o, const char* what, Transfer transfer)
{
    g_device = PortShown(o.port);
    SerialLink link;
    if (!Connect(o, link))
        return false;
    Gateway g(link, o.delayMs);
    g.ReadWindow = o.window;
    g.Interrupt = &g_interrupt;
    {
        Bar bar(what);
        transfer(g, bar);
    }
    g_lineError = link.ErrorText();
    link.Close();
    return true;
}

// Lists where the chip and the file differ.
int Mismatch(const Options& o, const QString& file, const HexPage& want, const VerifyOutcome& v, const char* after)
{
    for (int n : v.First) {
        uint8_t w = 0;
        want.ReadByte(n, w);
        std::fprintf(stderr, "%04X: chip %02X, file %02X\n", n, v.Chip[size_t(n)], w);
    }
    Err(QStringLiteral("burnwick-cli: %1the %2 does not hold %3: %4 byte%5 differ%6, the first at address 0x%7")
            .arg(QLatin1String(after), QString::fromStdString(o.chip->Row.Name), file)
            .arg(v.Differ)
            .arg(v.Differ == 1 ? "" : "s")
            .arg(v.Differ == 1 ? "s" : "")
            .arg(v.FirstDiffer(), 4, 16, QLatin1Char('0')));
    return kMismatch;
}

// A file that could not be saved after a whole read would waste it: its
// folder must be there and writable, or the file itself writable in place.
bool OutputWritable(const QByteArray& name)
{
    const int slash = name.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    const QString shown = QFile::decodeName(name);
    if (::access(dir.constData(), F_OK) != 0) {
        Err(QStringLiteral("burnwick-cli: %1: the folder %2 does not exist; nothing was read")
                .arg(shown, QFile::decodeName(dir)));
        return false;
    }
    if (::access(dir.constData(), W_OK | X_OK) != 0) {
        const int e = errno;
        if (::access(name.constData(), W_OK) != 0) {
            Err(QStringLiteral("burnwick-cli: %1: cannot write in %2 (%3); nothing was read")
                    .arg(shown, QFile::decodeName(dir), QString::fromLocal8Bit(std::strerror(e))));
            return false;
        }
    }
    return true;
}

int Read(const Options& o, const QByteArray& name)
{
    const QString file = QFile::decodeName(name);
    const chip& c = o.chip->Row;
    HexPage page = BlankPage(c.Size);
    TransferOutcome r;
    if (!OutputWritable(name))
        return kUsage;
    if (!OnChip(o, "read ", [&](Gateway& g, Bar& bar) { r = ReadChip(g, c, page, bar.Fn()); }))
        return kFailed;
    if (r.Result != TransferResult::Done)
        return TransferFailed(c, "read", "read", r);
    const FileOutcome s = SaveImageFileNamed(name, KindByName(file), page, c.Size, nullptr);
    if (!s.Ok) {
        Err(QStringLiteral("burnwick-cli: ") + s.Message);
        return kUsage;
    }
    return kDone;
}

int Write(const Options& o, const QByteArray& name)
{
    const QString file = QFile::decodeName(name);
    const chip& c = o.chip->Row;
    HexPage page = BlankPage(c.Size);
    if (!LoadFile(o, name, page, true))
        return kUsage;
    TransferOutcome r;
    VerifyOutcome v;
    const bool connected = OnChip(o, "write", [&](Gateway& g, Bar& bar) {
        r = WriteChip(g, c, c.PageWrite && !o.byteWrite, page, bar.Fn());
        if (r.Result == TransferResult::Done && o.verify) {
            bar.Restart("read back");
            v = VerifyChip(g, c, page, bar.Fn());
        }
    });
    if (!connected)
        return kFailed;
    if (r.Result != TransferResult::Done)
        return TransferFailed(c, "write", "written", r);
    if (!o.verify)
        return kDone;
    if (v.Read.Result != TransferResult::Done)
        return TransferFailed(c, "reading back after the write", "compared", v.Read);
    if (v.Differ)
        return Mismatch(o, file, page, v, "after the write, ");
    return kDone;
}

int Verify(const Options& o, const QByteArray& name)
{
    const QString file = QFile::decodeName(name);
    const chip& c = o.chip->Row;
    HexPage want = BlankPage(c.Size);
    if (!LoadFile(o, name, want, true))
        return kUsage;
    VerifyOutcome v;
    if (!OnChip(o, "verify", [&](Gateway& g, Bar& bar) { v = VerifyChip(g, c, want, bar.Fn()); }))
        return kFailed;
    if (v.Read.Result != TransferResult::Done)
        return TransferFailed(c, "verify", "compared", v.Read);
    if (v.Differ)
        return Mismatch(o, file, want, v, "");
    std::fprintf(stderr, "burnwick-cli: the chip holds %s\n", file.toUtf8().constData());
    return kDone;
}

int Chips()
{
    std::printf("%-12s %6s %9s %9s %6s %10s\n", "name", "size", "addrbytes", "pagesize", "blocks", "pagewrite");
    for (const CatalogueRow& r : ChipCatalogue::Rows()) {
        const chip& c = r.Row;
        std::printf("%-12s %6d %9d %9d %6d %10s\n", c.Name.c_str(), c.Size, c.AddrBytes, c.PageSize, c.Blocks,
                    c.PageWrite ? "yes" : "no");
    }
    return kDone;
}

int Convert(const Options& o, const QByteArray& in, const QByteArray& out)
{
    HexPage page = BlankPage(o.chip->Row.Size);
    if (!LoadFile(o, in, page, false))
        return kUsage;
    const FileOutcome s = SaveImageFileNamed(out, KindByName(QFile::decodeName(out)), page, o.chip->Row.Size, nullptr);
    if (!s.Ok) {
        Err(QStringLiteral("burnwick-cli: ") + s.Message);
        return kUsage;
    }
    return kDone;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The messages are English whatever the system's language.
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sa.sa_flags = SA_RESETHAND; // a second Ctrl-C ends the program at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    Options o;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (optionsEnded) {
            o.args.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc)
                return nullptr;
            (void)name;
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsageText, stdout);
            return kDone;
        }
        if (a == "--version") {
            std::printf("burnwick-cli 2.1\n");
            return kDone;
        }
        if (a == "--byte-write") {
            o.byteWrite = true;
        } else if (a == "--no-verify") {
            o.verify = false;
        } else if (a == "--truncate") {
            o.truncate = true;
        } else if (a == "--pad") {
            o.pad = true;
        } else if (a == "--ignore-checksums") {
            o.ignoreChecksums = true;
        } else if (a == "--port" || a == "--gateway" || a == "--chip" || a == "--delay" || a == "--window") {
            const char* v = value(a.c_str());
            if (!v)
                return Usage(QStringLiteral("%1 needs a value").arg(QString::fromStdString(a)));
            const QString s = QString::fromLocal8Bit(v);
            if (a == "--port") {
                o.port = s;
            } else if (a == "--gateway") {
                o.gateway = GatewayModels::FindByName(s.toStdString());
                if (!o.gateway)
                    return Usage(QStringLiteral("unknown gateway '%1': ZT-2271 or ZT-2295").arg(s));
            } else if (a == "--chip") {
                o.chip = ChipCatalogue::FindByName(s.toStdString());
                if (!o.chip)
                    return Usage(QStringLiteral("unknown chip '%1' (burnwick-cli chips lists them)").arg(s));
            } else if (a == "--window") {
                bool ok = false;
                o.window = s.toInt(&ok);
                if (!ok || o.window < 1 || o.window > Gateway::MaxReadWindow)
                    return Usage(QStringLiteral("--window takes a whole number from 1 to %1, not '%2'").arg(Gateway::MaxReadWindow).arg(s));
            } else {
                bool ok = false;
                o.delayMs = s.toInt(&ok);
                if (!ok || o.delayMs < 0 || o.delayMs > 10)
                    return Usage(QStringLiteral("--delay takes a whole number of milliseconds from 0 to 10, not '%1'").arg(s));
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage(QStringLiteral("unknown option %1").arg(QString::fromStdString(a)));
        } else {
            o.args.push_back(a);
        }
    }
    if (o.args.empty())
        return Usage(QStringLiteral("no command"));
    const std::string cmd = o.args[0];
    const size_t want = cmd == "chips" ? 1 : cmd == "convert" ? 3 : 2;
    if (cmd != "read" && cmd != "write" && cmd != "verify" && cmd != "chips" && cmd != "convert")
        return Usage(QStringLiteral("unknown command '%1'").arg(QString::fromStdString(cmd)));
    if (o.args.size() != want)
        return Usage(QStringLiteral("%1 takes %2 file name%3").arg(QString::fromStdString(cmd)).arg(want - 1).arg(want == 2 ? "" : "s"));
    for (size_t k = 1; k < o.args.size(); ++k) {
        if (o.args[k].empty())
            return Usage(QStringLiteral("an empty file name"));
    }
    // File names as the system gave them, byte for byte.
    const QByteArray f1 = o.args.size() > 1 ? QByteArray(o.args[1].c_str()) : QByteArray();
    const QByteArray f2 = o.args.size() > 2 ? QByteArray(o.args[2].c_str()) : QByteArray();
    if (cmd == "chips")
        return Chips();
    if (cmd == "convert")
        return Convert(o, f1, f2);
    if (cmd == "write")
        return Write(o, f1);
    if (cmd == "verify")
        return Verify(o, f1);
    return Read(o, f1);
}
