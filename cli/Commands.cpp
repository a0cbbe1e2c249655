// The commands of burnwick-cli on the same core as the window: the same
// link, gateway exchange, transfers and file routines, so it sends the same
// bytes with the same pauses. Images are plain bytes here.
#include "cli/Commands.h"
#include "cli/CommandFiles.h"
#include "cli/ExitCodes.h"
#include "cli/KnownCommands.h"
#include "cli/MapCommands.h"
#include "cli/Messages.h"
#include "cli/ProgressBar.h"

#include "base/Addresses.h"
#include "base/ByteImage.h"
#include "base/Checksums.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "files/ImageFiles.h"
#include "link/Ch341Boards.h"
#include "link/Gateway.h"
#include "link/I2cAdapter.h"
#include "link/PortList.h"
#include "link/PortName.h"
#include "link/SerialLink.h"
#include "transfer/Connection.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ChipProbe.h"
#include "transfer/ChipWrite.h"
#include "transfer/ChipVerify.h"
#include "transfer/Diagnosis.h"
#include "transfer/FailureWords.h"
#include "transfer/ProvenRead.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <qplatformdefs.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

volatile std::sig_atomic_t CliInterrupt = 0;
std::vector<std::string> CliArguments;

namespace {

// A word as a shell takes it back: in single quotes unless it needs none.
QString ShellQuoted(const std::string& word)
{
    const QString w = QString::fromLocal8Bit(word.c_str());
    static const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:=,+@%");
    bool quote = w.isEmpty();
    for (QChar ch : w)
        quote = quote || !plain.contains(ch);
    if (!quote)
        return w;
    QString q = w;
    return QLatin1Char('\'') + q.replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
}

// The port as a message names it: its text, and the device if that differs.
QString PortShown(const QString& port)
{
    const QString device = DeviceForPortText(port);
    return device.isEmpty() || device == port ? port : QStringLiteral("%1 (%2)").arg(port, device);
}

// What one run of a command on the chip reports with: the chip, the port as
// its messages name it, and the line's reason once a transfer has ended.
struct RunContext {
    explicit RunContext(const Options& o) : Chip(o.Chip->Row), Device(PortShown(o.Port)) {}
    const chip& Chip;
    QString Device;
    QString LineError; // set when the port closes, for a transfer that failed
};


// Connects as the window's Connect does, and says why not in the command
// line's words.
bool Connect(const Options& o, RunContext& run, Connection& connection, bool writes, int& code)
{
    code = kFailed;
    ConnectRequest request;
    request.Port = o.Port;
    request.Kind = WayOfPort(o.Port);
    request.AllowSmbusWrite = o.AllowSmbusWrite;
    request.Gateway = o.Gateway;
    request.DelayMs = o.DelayMs;
    request.ReadWindow = o.Window;
    request.I2cKhz = o.I2cKhz;
    const ConnectOutcome r = connection.Open(request);
    if (!r.Note.isEmpty())
        Err(QStringLiteral("burnwick-cli: ") + r.Note);
    if (r.Ok()) {
        run.Device = connection.Shown();
        // What this way cannot do with this chip is refused before a byte is sent.
        const QString refused = connection.Refusal(run.Chip, writes);
        if (refused.isEmpty())
            return true;
        Err(QStringLiteral("burnwick-cli: ") + refused + QStringLiteral("; nothing was sent"));
        connection.Close();
        code = kUsage;
        return false;
    }
    if (r.Usage)
        code = kUsage;
    Err(QStringLiteral("burnwick-cli: ") + ConnectFailureWords(r, run.Device, QLatin1String(o.Gateway->Name)));
    return false;
}

// A failed transfer: what failed, where, and how far it had got. `howFar`
// says how far, where counting addresses would mislead (a write of only
// some pages); by default, the bytes below the address reached.
int TransferFailed(const RunContext& run, const TransferStep& step, const TransferOutcome& r, const QString& howFar = QString())
{
    const bool interrupted = CliInterrupt || r.Result == TransferResult::Interrupted;
    Err(QStringLiteral("burnwick-cli: ") + TransferFailureWords(step, run.Device, run.Chip.Size, r, run.LineError, interrupted, howFar));
    return interrupted ? kInterrupted : kFailed;
}

// Connects, runs one transfer with a progress bar, and closes the port.
// The port failure has been reported when it returns false, with its exit
// code in `code`.
template <typename Transfer>
bool OnChip(const Options& o, RunContext& run, const char* what, bool writes, int& code, Transfer transfer)
{
    Connection connection;
    if (!Connect(o, run, connection, writes, code))
        return false;
    ChipProgrammer& programmer = connection.Programmer();
    programmer.Interrupt = &CliInterrupt;
    {
        Bar bar(what);
        transfer(programmer, bar);
    }
    run.LineError = programmer.FailureText();
    connection.Close();
    return true;
}

// Says where the chip and the file differ: every difference on standard
// output (so it can be saved) when `all`, else the first few on standard
// error; then the count, the first address and the likely cause, `hint`.
int Mismatch(const Options& o, const QString& file, const QByteArray& want, const VerifyOutcome& v, const char* after,
             bool all, const QString& hint)
{
    const chip& c = o.Chip->Row;
    if (all) {
        for (int n = 0; n < v.Chip.size() && n < want.size(); ++n)
            if (v.Chip[n] != want[n])
                std::printf("%s: chip %02X, file %02X\n", qPrintable(Hex4(n)), uint8_t(v.Chip[n]), uint8_t(want[n]));
        std::fflush(stdout);
    } else {
        for (int n : v.First)
            std::fprintf(stderr, "%s: chip %02X, file %02X\n", qPrintable(Hex4(n)), uint8_t(v.Chip[n]), uint8_t(want[n]));
    }
    Err(QStringLiteral("burnwick-cli: %1the %2 does not hold %3: %4 %5, the first at address %6")
            .arg(QLatin1String(after), QString::fromStdString(c.Name), file, Counted(v.Differ, "byte", "bytes"),
                 QLatin1String(v.Differ == 1 ? "differs" : "differ"), Hex0x(v.FirstDiffer())));
    if (!hint.isEmpty())
        Err(QStringLiteral("burnwick-cli: likely cause: ") + hint);
    return kMismatch;
}

// The cells that read differently, one a line on standard output with the
// values seen ("0040: 3A 3B").
void ListUnstable(const std::vector<UnstableCell>& cells)
{
    for (const UnstableCell& u : cells) {
        QString line = Hex4(u.Address) + QLatin1Char(':');
        for (char v : u.Seen)
            line += QStringLiteral(" %1").arg(uint8_t(v), 2, 16, QLatin1Char('0')).toUpper();
        std::printf("%s\n", qPrintable(line));
    }
    std::fflush(stdout);
}

// A read before a write that cannot be trusted: what went wrong; nothing was written.
int ReadBeforeWriteFailed(const RunContext& run, const ProvenReadOutcome& r)
{
    if (r.Read.Result != TransferResult::Done)
        return TransferFailed(run, TransferSteps::ReadBeforeWrite, r.Read);
    ListUnstable(r.Unstable);
    Err(QStringLiteral("burnwick-cli: the %1 reads differently from one read to the next at %2 (listed on standard "
                       "output); nothing was written")
            .arg(QString::fromStdString(run.Chip.Name), Counted(int(r.Unstable.size()), "address", "addresses")));
    Err(QStringLiteral("burnwick-cli: a loose clip or a weak cell: re-seat the chip and try again"));
    return kMismatch;
}

// The map's check of what the chip will hold after the write: kDone when
// every checksum and copy agrees, else the exit code with why printed.
// `around`: bytes outside the range in `willHold` are the chip's.
int MapRefusal(const Options& o, const QByteArray& willHold, const WriteRequest& r, const QString& file, bool around)
{
    QString what;
    const int disagree = PrintWriteCheck(o, willHold, r.Start, r.End, &what);
    if (disagree < 0)
        return kUsage;
    if (disagree == 0)
        return kDone;
    if (around)
        Err(QStringLiteral("burnwick-cli: %1 with %2 over what the %3 holds: nothing was written")
                .arg(what, file, QString::fromStdString(o.Chip->Row.Name)));
    else
        Err(QStringLiteral("burnwick-cli: %1 with %2: nothing was written (burnwick-cli --map MAP fix puts them right)")
                .arg(what, file));
    return kMismatch;
}

int Read(const Options& o, const QByteArray& name)
{
    const QString file = QFile::decodeName(name);
    const chip& c = o.Chip->Row;
    int start = 0, end = 0;
    if (!RangeOf(o, start, end) || !OutputWritable(name))
        return kUsage;
    BufferImage image(c.Size);
    ProvenReadOutcome r;
    RunContext run(o);
    const ByteRanges live = o.Passes > 1 ? MapLiveBytes(o) : ByteRanges();
    int code = kFailed;
    const bool connected = OnChip(o, run, "read ", false, code, [&](ChipProgrammer& g, Bar& bar) {
        const ProgressFn percent = bar.AddressFn(end - start);
        r = ReadPasses(
            g, c, image, start, end - start, o.Passes,
            [&](int pass) {
                if (o.Passes > 1)
                    bar.Restart("read " + std::to_string(pass + 1) + "/" + std::to_string(o.Passes));
            },
            [&percent, start](int a) { percent(a - start); }, live);
    });
    if (!connected)
        return code;
    if (r.Read.Result != TransferResult::Done)
        return TransferFailed(run, TransferSteps::Read, r.Read);
    if (!r.Unstable.empty()) {
        ListUnstable(r.Unstable);
        Err(QStringLiteral("burnwick-cli: the %1 reads differently from one pass to the next at %2 (listed on "
                           "standard output); no file was written")
                .arg(QString::fromStdString(c.Name), Counted(int(r.Unstable.size()), "address", "addresses")));
        Err(QStringLiteral("burnwick-cli: a loose clip or a weak cell: re-seat the chip and read again"));
        return kMismatch;
    }
    // With a range, the file holds just its bytes (at their addresses, where it has any).
    const BufferImage saved(image.Data().mid(start, end - start));
    const FileOutcome s = SaveRange(name, image.Data(), start, end);
    if (!s.Ok) {
        Err(QStringLiteral("burnwick-cli: %1; the chip was read, but the file was not saved").arg(s.Message));
        return kUsage;
    }
    if (o.Passes > 1)
        Err(QStringLiteral("burnwick-cli: %1 reads agree").arg(o.Passes));
    Err(QStringLiteral("burnwick-cli: the chip%1: ").arg(WholeChip(o) ? QString() : QStringLiteral("'s range")) + Checksums(saved.Data()));
    const QString hint = WholeChip(o) ? ReadHint(c, image.Data()) : QString();
    if (!hint.isEmpty())
        Err(QStringLiteral("burnwick-cli: note: ") + hint);
    // The map's check of what the chip holds: said, and the read still done.
    if (!o.Map.isEmpty())
        PrintMapCheck(o, image.Data(), start, end);
    return kDone;
}

// The command that finishes a write that stopped: the same one, writing
// only what still differs; an earlier backup already holds what the chip
// held, and a backup never replaces a file, so it is left out.
QString FinishingCommand()
{
    QStringList words{QStringLiteral("burnwick-cli")};
    // Options may stand anywhere: --changed goes first.
    if (std::find(CliArguments.begin(), CliArguments.end(), "--changed") == CliArguments.end())
        words << QStringLiteral("--changed");
    bool files = false; // after "--", every word is a file name
    for (size_t k = 0; k < CliArguments.size(); ++k) {
        const std::string& a = CliArguments[k];
        if (!files && a == "--backup") {
            ++k;
            continue;
        }
        files = files || a == "--";
        words << ShellQuoted(a);
    }
    return words.join(QLatin1Char(' '));
}

int Write(const Options& o, const QByteArray& name)
{
    const QString file = QFile::decodeName(name);
    const chip& c = o.Chip->Row;
    WriteRequest request = WriteRequest::WholeChip(c, !o.ByteWrite);
    BufferImage image(c.Size);
    if (!RangeOf(o, request.Start, request.End) || !LoadImageFor(o, name, request.Start, request.End, image)
        || (!o.Backup.isEmpty() && !BackupPossible(o.Backup)))
        return kUsage;
    request.Live = MapLiveBytes(o);
    // With a map, an image whose checksums or copies disagree is not
    // written. Of a range, the check is of what the chip will hold: the
    // bytes outside it that the entries touching it need are read first.
    std::vector<std::pair<int, int>> around;
    if (!o.Map.isEmpty()) {
        if (!MapNeedsAround(o, request.Start, request.End, around))
            return kUsage;
        if (around.empty()) {
            const int refused = MapRefusal(o, image.Data(), request, file, false);
            if (refused != kDone)
                return refused;
        }
    }
    request.OnlyChanges = o.Changed;
    request.Backup = !o.Backup.isEmpty();
    request.ReadBack = o.Verify;
    FileOutcome saved{true, false, QString()};
    WriteOutcome w;
    WriteEvents events;
    events.SaveBackup = [&](const QByteArray& bytes) {
        // A backup of a range keeps its addresses where the file has any.
        saved = SaveImageFileNamed(o.Backup, KindByName(QFile::decodeName(o.Backup)), BufferImage(bytes), nullptr, request.Start);
        return saved.Ok;
    };
    RunContext run(o);
    ProvenReadOutcome aroundRead;
    int refused = kDone;
    int code = kFailed;
    if (!OnChip(o, run, request.ReadsFirst() || !around.empty() ? "read " : "write", true, code, [&](ChipProgrammer& g, Bar& bar) {
            const char* titles[] = {"read ", "read again", "read what differed"};
            events.StepStarts = [&](WriteStep step, int pass) {
                bar.Restart(step == WriteStep::Write ? "write" : step == WriteStep::ReadBack ? "read back" : titles[std::min(pass, 2)]);
            };
            events.Progress = bar.AddressFn(c.Size);
            // The check comes before the backup and before a byte is written.
            if (!around.empty()) {
                BufferImage willHold(image.Data());
                aroundRead = ReadRunsProven(g, c, willHold, around, [&](int pass) { events.StepStarts(WriteStep::FirstRead, pass); },
                                            events.Progress, request.Live);
                if (!aroundRead.Proven())
                    return;
                bar.Clear();
                refused = MapRefusal(o, willHold.Data(), request, file, true);
                if (refused != kDone)
                    return;
            }
            w = CarryOutWrite(g, c, request, image.Data(), events);
        }))
        return code;
    if (!around.empty() && !aroundRead.Proven())
        return ReadBeforeWriteFailed(run, aroundRead);
    if (refused != kDone)
        return refused;
    const QString chipName = QString::fromStdString(c.Name);
    if (w.Step == WriteStep::FirstRead)
        return ReadBeforeWriteFailed(run, w.First);
    if (w.Step == WriteStep::Backup) {
        Err(QStringLiteral("burnwick-cli: the backup could not be saved: %1; nothing was written").arg(saved.Message));
        return kUsage;
    }
    if (request.Backup)
        Err(QStringLiteral("burnwick-cli: what the chip held before the write is in %1").arg(QFile::decodeName(o.Backup)));
    if (w.Step == WriteStep::Plan) {
        Err(QStringLiteral("burnwick-cli: the %1 already holds %2: nothing to write").arg(chipName, file));
        return kDone;
    }
    const QString what = WriteUnits(w.Plan);
    if (o.Changed)
        Err(QStringLiteral("burnwick-cli: %1 of the %2 %3 from %4: writing %5")
                .arg(Counted(w.Plan.Differ, "byte", "bytes"), chipName, QLatin1String(w.Plan.Differ == 1 ? "differs" : "differ"),
                     file, what));
    if (w.Step == WriteStep::Write) {
        // A plain write of the whole chip wrote every byte below the address
        // reached; any other, only the pages and bytes it planned.
        const QString howFar = o.Changed || !WholeChip(o) ? WrittenBefore(w.Plan, w.Write.Address) : QString();
        const int code = TransferFailed(run, TransferSteps::Write, w.Write, howFar);
        Err(QStringLiteral("burnwick-cli: to write what is still different: %1").arg(FinishingCommand()));
        return code;
    }
    if (!w.ReadBack) {
        Err(QStringLiteral("burnwick-cli: %1 written, not read back").arg(what));
        return kDone;
    }
    if (w.Step == WriteStep::ReadBack)
        return TransferFailed(run, TransferSteps::ReadBack, w.Check.Read);
    if (w.Check.Differ)
        return Mismatch(o, file, image.Data(), w.Check, "after the write, ", true, w.Hint(c, image.Data()));
    Err(QStringLiteral("burnwick-cli: the %1 holds %2: %3 written and read back").arg(chipName, file, what));
    return kDone;
}

int Verify(const Options& o, const QByteArray& name)
{
    const QString file = QFile::decodeName(name);
    const chip& c = o.Chip->Row;
    int start = 0, end = 0;
    BufferImage want(c.Size);
    if (!RangeOf(o, start, end) || !LoadImageFor(o, name, start, end, want))
        return kUsage;
    const ByteRanges live = MapLiveBytes(o);
    VerifyOutcome v;
    RunContext run(o);
    int code = kFailed;
    if (!OnChip(o, run, "verify", false, code, [&](ChipProgrammer& g, Bar& bar) {
            const ProgressFn percent = bar.AddressFn(end - start);
            v = VerifyChip(g, c, want.Data(), [&percent, start](int a) { percent(a - start); }, start, end, live);
        }))
        return code;
    if (v.Read.Result != TransferResult::Done)
        return TransferFailed(run, TransferSteps::Verify, v.Read);
    // What was read stands in the chip's image (the file's bytes elsewhere), as the check takes it.
    if (!o.Map.isEmpty())
        PrintMapCheck(o, v.Chip + want.Data().mid(v.Chip.size()), start, end);
    if (v.Differ)
        return Mismatch(o, file, want.Data(), v, "", o.List, DifferenceHint(c, v.Chip, want.Data()));
    Err(QStringLiteral("burnwick-cli: the chip holds %1").arg(file));
    Err(QStringLiteral("burnwick-cli: the chip%1: ").arg(WholeChip(o) ? QString() : QStringLiteral("'s range"))
        + Checksums(v.Chip.mid(start, end - start)));
    return kDone;
}

// Finds out what the chip on the bus is, by reading only.
int Probe(const Options& o)
{
    RunContext run(o);
    ProbeReport report;
    int code = kFailed;
    if (!OnChip(o, run, "probe", false, code, [&](ChipProgrammer& g, Bar&) { report = ProbeChip(g, o.Address); }))
        return code;
    if (report.What == ProbeReport::Verdict::Failed)
        return TransferFailed(run, TransferSteps::Probe, report.Failure);
    if (report.What == ProbeReport::Verdict::Nothing) {
        Err(QStringLiteral("burnwick-cli: no chip answers at 0x50-0x57 on %1").arg(run.Device));
        return kFailed;
    }
    for (const QString& line : DescribeProbe(report))
        Out(line);
    Err(QStringLiteral("burnwick-cli: %1 read, nothing written").arg(Counted(report.BytesRead, "byte", "bytes")));
    if (report.What == ProbeReport::Verdict::CannotTell) {
        Err(QStringLiteral("burnwick-cli: cannot tell: %1%2")
                .arg(report.Why, report.Fits.size() > 1 ? QStringLiteral("; %1 geometries fit").arg(report.Fits.size()) : QString()));
        return kMismatch;
    }
    // A larger chip that holds copies of a smaller one's image reads as the smaller one.
    Err(QStringLiteral("burnwick-cli: note: a larger chip that holds copies of this image (%1 bytes) would read the same")
            .arg(report.Fits[0].Size));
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

// The serial ports, the I2C adapters and the CH341 boards the system
// reports, with what it knows of each.
int Ports()
{
    const std::vector<PortInfo> ports = FoundPorts();
    const std::vector<I2cAdapterInfo> adapters = FoundI2cAdapters();
    if (ports.empty())
        Err(QStringLiteral("burnwick-cli: no serial port found"));
    for (const PortInfo& p : ports) {
        QStringList fields{p.Device};
        auto add = [&](const char* what, const QString& v) {
            if (!v.isEmpty())
                fields << QStringLiteral("%1: %2").arg(QLatin1String(what), v);
        };
        add("description", p.Description);
        add("maker", p.Maker);
        add("serial number", p.Serial);
        add("by id", p.ById);
        Out(fields.join(QStringLiteral("; "))); // what a device says of itself may hold anything
    }
    if (adapters.empty())
        Err(QStringLiteral("burnwick-cli: no I2C adapter found (the kernel's i2c-dev module makes them appear: sudo "
                           "modprobe i2c-dev)"));
    for (const I2cAdapterInfo& a : adapters)
        Out(QStringLiteral("%1; I2C adapter%2").arg(a.Device, a.Name.isEmpty() ? QString() : QStringLiteral(": ") + a.Name));
    for (const Ch341Board& b : FoundCh341Boards()) {
        if (b.SerialMode) {
            Out(QStringLiteral("%1; CH341 in serial mode (USB 1a86:5523), bus %2 port %3: set its jumper to programmer mode "
                               "(I2C/SPI) to reach a chip with it")
                    .arg(b.Tty.isEmpty() ? QStringLiteral("usb:") + b.PortPath : b.Tty)
                    .arg(b.Bus)
                    .arg(b.PortPath));
            continue;
        }
        QString line = QStringLiteral("%1; %2").arg(b.Name(), b.Description());
        if (!b.I2cAdapter.isEmpty())
            line += QStringLiteral("; driven by %1 as %2: use --port %2").arg(b.Driver, b.I2cAdapter);
        else if (!b.Driver.isEmpty())
            line += QStringLiteral("; held by the kernel's %1 driver, detached while Burnwick uses it").arg(b.Driver);
        Out(line);
    }
    return kDone;
}

int Convert(const Options& o, const QByteArray& in, const QByteArray& out)
{
    const chip& c = o.Chip->Row;
    BufferImage image(c.Size);
    long covered = 0;
    if (!LoadFile(o, in, image, false, &covered))
        return kUsage;
    // The output is always the chip's size: padding is said, so a short
    // file never passes for a whole image unnoticed.
    if (covered < c.Size)
        Err(QStringLiteral("burnwick-cli: %1 gives %2 of the %3 bytes of the %4%5: %6 added as FF")
                .arg(QFile::decodeName(in))
                .arg(covered)
                .arg(c.Size)
                .arg(QString::fromStdString(c.Name), o.ChipGiven ? QString() : QStringLiteral(" (the default; --chip names another)"),
                     Counted(c.Size - covered, "byte", "bytes")));
    const FileOutcome s = SaveImageFileNamed(out, KindByName(QFile::decodeName(out)), image, nullptr);
    if (!s.Ok) {
        Err(QStringLiteral("burnwick-cli: ") + s.Message);
        return kUsage;
    }
    return kDone;
}


// The chip's block 0 at `address`, or the message of why it cannot be.
bool StrapChip(chip& c, int address)
{
    const QString name = QString::fromStdString(c.Name);
    const std::vector<int> possible = ChipAddress::Possible(c);
    if (possible.empty()) {
        Err(QStringLiteral("burnwick-cli: the %1 has no device address (its word address travels in the first byte): "
                           "--address does not apply to it")
                .arg(name));
        return false;
    }
    if (ChipAddress::Strap(c, address))
        return true;
    address = ChipAddress::SevenBit(address); // named as the 7-bit address it stands for
    QStringList can;
    for (int a : possible)
        can << QStringLiteral("0x%1").arg(a, 2, 16, QLatin1Char('0'));
    Err(QStringLiteral("burnwick-cli: the %1 cannot answer at 0x%2: %3")
            .arg(name, QString::number(address, 16).rightJustified(2, QLatin1Char('0')),
                 possible.size() == 1 ? QStringLiteral("its address pins are inside it, so it answers at %1 only").arg(can[0])
                                      : QStringLiteral("its address pins give %1").arg(can.join(QStringLiteral(", ")))));
    return false;
}

}  // namespace

int RunCommand(const Options& given)
{
    // A map names its chip, where --chip does not.
    Options o = given;
    if (!o.Map.isEmpty() && (!ResolveMapName(o) || !TakeMapChip(o) || (o.Chip && !MapIsSound(o))))
        return kUsage;
    if (o.Map.isEmpty() && (o.Command == "check" || o.Command == "fix")) {
        Err(QStringLiteral("burnwick-cli: %1 needs a map: burnwick-cli --map MAP %1 ...").arg(QString::fromStdString(o.Command)));
        return kUsage;
    }
    // The chip as its address pins strap it.
    CatalogueRow strapped;
    if (o.Address >= 0) {
        strapped = *o.Chip;
        if (!StrapChip(strapped.Row, o.Address))
            return kUsage;
        o.Chip = &strapped;
    }
    auto file = [&o](size_t k) { return k < o.Files.size() ? o.Files[k] : QByteArray(); };
    struct Command {
        const char* Name;
        std::function<int()> Run;
    };
    const Command commands[] = {
        {"read", [&] { return Read(o, file(0)); }},
        {"write", [&] { return Write(o, file(0)); }},
        {"verify", [&] { return Verify(o, file(0)); }},
        {"chips", [] { return Chips(); }},
        {"ports", [] { return Ports(); }},
        {"convert", [&] { return Convert(o, file(0), file(1)); }},
        {"sum", [&] { return Sum(o); }},
        {"diff", [&] { return Diff(o); }},
        {"check", [&] { return CheckCommand(o, file(0)); }},
        {"fix", [&] { return FixCommand(o, file(0), file(1)); }},
        {"maps", [] { return MapsCommand(); }},
        {"identify", [&] { return IdentifyCommand(o, file(0)); }},
        {"probe", [&] { return Probe(o); }},
    };
    for (const Command& c : commands)
        if (o.Command == c.Name)
            return c.Run();
    // The arguments were parsed against the same names: this is a fault of ours, not the user's.
    Err(QStringLiteral("burnwick-cli: unknown command '%1'").arg(QString::fromStdString(o.Command)));
    return kUsage;
}
