// The commands of burnwick-cli on the same core as the window: the same
// link, gateway exchange, transfers and file routines, so it sends the same
// bytes with the same pauses. Images are plain bytes here.
#include "cli/Commands.h"
#include "cli/CommandFiles.h"
#include "cli/Messages.h"
#include "cli/ProgressBar.h"

#include "base/Addresses.h"
#include "base/ByteImage.h"
#include "base/Checksums.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "files/ImageFiles.h"
#include "link/Gateway.h"
#include "link/PortName.h"
#include "link/SerialLink.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ChipChanges.h"
#include "transfer/ChipVerify.h"
#include "transfer/Diagnosis.h"

#include <QElapsedTimer>
#include <QFile>
#include <qplatformdefs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

volatile std::sig_atomic_t CliInterrupt = 0;

namespace {

QString g_lineError; // the line's reason for the last transfer's failure
QString g_device;    // the device the port names, for messages


// The port as a message names it: its text, and the device if that differs.
QString PortShown(const QString& port)
{
    const QString device = DeviceForPortText(port);
    return device.isEmpty() || device == port ? port : QStringLiteral("%1 (%2)").arg(port, device);
}


// Connects as the window's Connect does: the port, then the set-up exchange.
bool Connect(const Options& o, SerialLink& link)
{
    const SerialLink::OpenResult r = link.Open(o.Port, *o.Gateway);
    if (r != SerialLink::OpenResult::Ok) {
        const char* text = r == SerialLink::OpenResult::OpenFailed       ? Texts::PortOpenError
                           : r == SerialLink::OpenResult::GetSettingsFailed ? Texts::PortGetSettingsError
                                                                            : Texts::PortSetSettingsError;
        Err(QStringLiteral("burnwick-cli: %1 %2: %3").arg(Tr8(text), PortShown(o.Port), link.ErrorText()));
        return false;
    }
    Gateway g(link, o.DelayMs);
    const SetupResult s = g.RunSetup(*o.Gateway);
    if (s != SetupResult::Ok) {
        // A read of the set-up that got no answer: most often no gateway, or one without power.
        const bool unanswered = s == SetupResult::PortcReadFailed || s == SetupResult::DdrcReadFailed;
        Err(QStringLiteral("burnwick-cli: %1 on %2: %3%4")
                .arg(Tr8(SetupFailureText(s)), PortShown(o.Port), link.ErrorText(),
                     unanswered ? QStringLiteral("; is a %1 connected and powered?").arg(QLatin1String(o.Gateway->Name))
                                : QString()));
        link.Close();
        return false;
    }
    return true;
}

// A failed transfer: what failed, where, and how far it had got.
int TransferFailed(const chip& c, const char* what, const char* done, const TransferOutcome& r)
{
    const int at = std::max(r.Address, 0);
    const bool interrupted = CliInterrupt || r.Result == TransferResult::Interrupted;
    QString why;
    if (!interrupted) {
        const QString cause = TransferCause(r.Result, g_lineError);
        why = QStringLiteral(": ") + Tr8(TransferFailureText(r.Result))
            + (cause.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cause));
    }
    Err(QStringLiteral("burnwick-cli: %1 %2 on %3 at address %4, %5 of %6 bytes %7 before it%8")
            .arg(QLatin1String(what), interrupted ? QStringLiteral("interrupted") : QStringLiteral("failed"), g_device,
                 Hex0x(at))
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
    g_device = PortShown(o.Port);
    SerialLink link;
    if (!Connect(o, link))
        return false;
    Gateway g(link, o.DelayMs);
    g.ReadWindow = o.Window;
    g.Interrupt = &CliInterrupt;
    {
        Bar bar(what);
        transfer(g, bar);
    }
    g_lineError = link.ErrorText();
    link.Close();
    return true;
}

// Says where the chip and the file differ: every difference on standard
// output (so it can be saved) when `all`, else the first few on standard
// error; then the count, the first address and, where the bytes show it,
// the likely cause.
int Mismatch(const Options& o, const QString& file, const QByteArray& want, const VerifyOutcome& v, const char* after,
             bool all, const QByteArray* before = nullptr)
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
    Err(QStringLiteral("burnwick-cli: %1the %2 does not hold %3: %4 byte%5 differ%6, the first at address %7")
            .arg(QLatin1String(after), QString::fromStdString(c.Name), file)
            .arg(v.Differ)
            .arg(v.Differ == 1 ? "" : "s")
            .arg(v.Differ == 1 ? "s" : "")
            .arg(Hex0x(v.FirstDiffer())));
    const QString hint = v.Chip.size() == c.Size ? DifferenceHint(c, v.Chip, want, before) : QString();
    if (!hint.isEmpty())
        Err(QStringLiteral("burnwick-cli: likely cause: ") + hint);
    return kMismatch;
}

// Where the passes of a read disagree: each unstable address with the
// values seen, one a line on standard output.
int Unstable(const std::vector<BufferImage>& passes, const chip& c)
{
    int count = 0;
    for (int n = 0; n < c.Size; ++n) {
        QByteArray seen;
        for (const BufferImage& p : passes)
            if (!seen.contains(p.Data()[n]))
                seen.append(p.Data()[n]);
        if (seen.size() < 2)
            continue;
        ++count;
        QString line = Hex4(n) + QLatin1Char(':');
        for (char v : seen)
            line += QStringLiteral(" %1").arg(uint8_t(v), 2, 16, QLatin1Char('0')).toUpper();
        std::printf("%s\n", qPrintable(line));
    }
    std::fflush(stdout);
    return count;
}

int Read(const Options& o, const QByteArray& name)
{
    const QString file = QFile::decodeName(name);
    const chip& c = o.Chip->Row;
    std::vector<BufferImage> passes(size_t(o.Passes), BufferImage(c.Size));
    TransferOutcome r;
    int start = 0, end = 0;
    if (!RangeOf(o, start, end))
        return kUsage;
    if (!OutputWritable(name))
        return kUsage;
    const bool connected = OnChip(o, "read ", [&](Gateway& g, Bar& bar) {
        for (size_t k = 0; k < passes.size() && r.Result == TransferResult::Done; ++k) {
            if (passes.size() > 1)
                bar.Restart("read " + std::to_string(k + 1) + "/" + std::to_string(passes.size()));
            const ProgressFn percent = bar.AddressFn(end - start);
            r = ReadRange(g, c, passes[k], start, end - start, [&percent, start](int a) { percent(a - start); });
        }
    });
    if (!connected)
        return kFailed;
    if (r.Result != TransferResult::Done)
        return TransferFailed(c, "read", "read", r);
    const int unstable = passes.size() > 1 ? Unstable(passes, c) : 0;
    if (unstable) {
        Err(QStringLiteral("burnwick-cli: the %1 reads differently from one pass to the next at %2 address%3 (listed on "
                           "standard output); no file was written")
                .arg(QString::fromStdString(c.Name))
                .arg(unstable)
                .arg(unstable == 1 ? "" : "es"));
        Err(QStringLiteral("burnwick-cli: a loose clip or a weak cell: re-seat the chip and read again"));
        return kMismatch;
    }
    // With a range, the file holds just its bytes (at their addresses, where it has any).
    const BufferImage saved(passes.front().Data().mid(start, end - start));
    const FileOutcome s = SaveRange(name, passes.front().Data(), start, end);
    if (!s.Ok) {
        Err(QStringLiteral("burnwick-cli: %1; the chip was read, but the file was not saved").arg(s.Message));
        return kUsage;
    }
    if (passes.size() > 1)
        Err(QStringLiteral("burnwick-cli: %1 reads agree").arg(passes.size()));
    Err(QStringLiteral("burnwick-cli: the chip%1: ").arg(WholeChip(o) ? QString() : QStringLiteral("'s range")) + Checksums(saved.Data()));
    const QString hint = WholeChip(o) ? ReadHint(c, passes.front().Data()) : QString();
    if (!hint.isEmpty())
        Err(QStringLiteral("burnwick-cli: note: ") + hint);
    return kDone;
}

int Write(const Options& o, const QByteArray& name)
{
    const QString file = QFile::decodeName(name);
    const chip& c = o.Chip->Row;
    const bool pageWrite = c.PageWrite && !o.ByteWrite;
    int start = 0, end = 0;
    if (!RangeOf(o, start, end))
        return kUsage;
    const bool whole = WholeChip(o);
    BufferImage image(c.Size);
    if (!LoadImageFor(o, name, start, end, image))
        return kUsage;
    const bool backup = !o.Backup.isEmpty();
    if (backup && !BackupPossible(o.Backup))
        return kUsage;
    // What the chip holds first, where the write needs to know it (with a
    // range, just the range's bytes; the rest stands as the image has it).
    BufferImage before(image.Data());
    TransferOutcome firstRead;
    FileOutcome saved;
    ChangePlan plan;
    RangePlan ranged;
    WriteOutcome w;
    const bool connected = OnChip(o, o.Changed || backup ? "read " : "write", [&](Gateway& g, Bar& bar) {
        if (o.Changed || backup) {
            const ProgressFn percent = bar.AddressFn(end - start);
            firstRead = ReadRange(g, c, before, start, end - start, [&percent, start](int a) { percent(a - start); });
            if (firstRead.Result != TransferResult::Done)
                return;
        }
        // The backup is on disk before a byte goes to the chip.
        if (backup
            && !(saved = SaveRange(o.Backup, before.Data(), start, end)).Ok)
            return;
        bar.Restart("write");
        if (!whole) {
            ranged = PlanRange(c, pageWrite, start, end, image.Data(), o.Changed ? &before.Data() : nullptr);
            plan.Count = ranged.PageCount + ranged.ByteCount;
            plan.Bytes = ranged.Differ;
            if (plan.Count == 0)
                return;
            w = WriteRange(g, c, ranged, image.Data(), start, end, o.Verify, before.Data(), bar.AddressFn(c.Size),
                           [&] { bar.Restart("read back"); }, bar.AddressFn(c.Size));
            return;
        }
        if (!o.Changed) {
            w = WriteAndReadBack(g, c, pageWrite, image.Data(), o.Verify, bar.AddressFn(c.Size),
                                 [&] { bar.Restart("read back"); }, bar.AddressFn(c.Size));
            return;
        }
        plan = PlanChanges(c, pageWrite, before.Data(), image.Data());
        if (plan.Count == 0)
            return;
        w = WriteChanges(g, c, pageWrite, image.Data(), before.Data(), plan, o.Verify, bar.AddressFn(c.Size),
                         [&] { bar.Restart("read back"); }, bar.AddressFn(c.Size));
    });
    if (!connected)
        return kFailed;
    if (firstRead.Result != TransferResult::Done)
        return TransferFailed(c, "read before the write", "read", firstRead);
    if (backup && !saved.Ok) {
        Err(QStringLiteral("burnwick-cli: the backup could not be saved: %1; nothing was written").arg(saved.Message));
        return kUsage;
    }
    if (backup)
        Err(QStringLiteral("burnwick-cli: what the chip held before the write is in %1").arg(QFile::decodeName(o.Backup)));
    if (o.Changed && plan.Count == 0) {
        Err(QStringLiteral("burnwick-cli: the %1 already holds %2: nothing to write").arg(QString::fromStdString(c.Name), file));
        return kDone;
    }
    if (o.Changed && whole)
        Err(QStringLiteral("burnwick-cli: %1 byte%2 differ%3, in %4 %5%6")
                .arg(plan.Bytes)
                .arg(plan.Bytes == 1 ? "" : "s")
                .arg(plan.Bytes == 1 ? "s" : "")
                .arg(plan.Count)
                .arg(QLatin1String(pageWrite ? "page" : "byte"))
                .arg(QLatin1String(plan.Count == 1 ? "" : "s")));
    if (!whole)
        Err(QStringLiteral("burnwick-cli: %1 page%2 and %3 single byte%4 written")
                .arg(ranged.PageCount)
                .arg(ranged.PageCount == 1 ? "" : "s")
                .arg(ranged.ByteCount)
                .arg(ranged.ByteCount == 1 ? "" : "s"));
    if (w.Write.Result != TransferResult::Done) {
        const int code = TransferFailed(c, "write", "written", w.Write);
        Err(QStringLiteral("burnwick-cli: the same write with --changed writes only what is still different"));
        return code;
    }
    if (!w.ReadBack)
        return kDone;
    if (w.Check.Read.Result != TransferResult::Done)
        return TransferFailed(c, "reading back after the write", "compared", w.Check.Read);
    if (w.Check.Differ)
        return Mismatch(o, file, image.Data(), w.Check, "after the write, ", true,
                        whole && (o.Changed || backup) ? &before.Data() : nullptr);
    return kDone;
}

int Verify(const Options& o, const QByteArray& name)
{
    const QString file = QFile::decodeName(name);
    const chip& c = o.Chip->Row;
    int start = 0, end = 0;
    if (!RangeOf(o, start, end))
        return kUsage;
    BufferImage want(c.Size);
    if (!LoadImageFor(o, name, start, end, want))
        return kUsage;
    VerifyOutcome v;
    if (!OnChip(o, "verify", [&](Gateway& g, Bar& bar) {
            if (WholeChip(o)) {
                v = VerifyChip(g, c, want.Data(), bar.AddressFn(c.Size));
                return;
            }
            // Only the range: the rest stands as the file has it.
            BufferImage got(want.Data());
            const ProgressFn percent = bar.AddressFn(end - start);
            v.Read = ReadRange(g, c, got, start, end - start, [&percent, start](int a) { percent(a - start); });
            v.Chip = got.Data();
            const ImageDifference d = CompareImages(v.Chip, want.Data(), c.Size, VerifyOutcome::MaxListed);
            v.Differ = d.Count;
            v.First = d.First;
        }))
        return kFailed;
    if (v.Read.Result != TransferResult::Done)
        return TransferFailed(c, "verify", "compared", v.Read);
    if (v.Differ)
        return Mismatch(o, file, want.Data(), v, "", o.List);
    std::fprintf(stderr, "burnwick-cli: the chip holds %s\n", file.toUtf8().constData());
    Err(QStringLiteral("burnwick-cli: the chip%1: ").arg(WholeChip(o) ? QString() : QStringLiteral("'s range"))
        + Checksums(v.Chip.mid(start, end - start)));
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
    BufferImage image(o.Chip->Row.Size);
    if (!LoadFile(o, in, image, false))
        return kUsage;
    const FileOutcome s = SaveImageFileNamed(out, KindByName(QFile::decodeName(out)), image, nullptr);
    if (!s.Ok) {
        Err(QStringLiteral("burnwick-cli: ") + s.Message);
        return kUsage;
    }
    return kDone;
}

}  // namespace

int RunCommand(const Options& o)
{
    const QByteArray f1 = o.Files.size() > 0 ? o.Files[0] : QByteArray();
    const QByteArray f2 = o.Files.size() > 1 ? o.Files[1] : QByteArray();
    if (o.Command == "chips")
        return Chips();
    if (o.Command == "sum")
        return Sum(o);
    if (o.Command == "convert")
        return Convert(o, f1, f2);
    if (o.Command == "write")
        return Write(o, f1);
    if (o.Command == "verify")
        return Verify(o, f1);
    return Read(o, f1);
}
