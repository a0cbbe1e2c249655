// The commands that read, write and verify the chip, and the one that finds
// out what it is.
#include "cli/ChipRun.h"
#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/MapCommands.h"
#include "cli/Messages.h"

#include "base/ByteImage.h"
#include "base/Checksums.h"
#include "files/ImageFiles.h"
#include "transfer/ChipCheck.h"
#include "transfer/ChipProbe.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ChipVerify.h"
#include "transfer/ChipWrite.h"
#include "transfer/Diagnosis.h"
#include "transfer/FactoryAreas.h"
#include "transfer/FailureWords.h"
#include "transfer/ProvenRead.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

namespace {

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

}  // namespace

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
    ChipCheck check;
    FactoryReport factory;
    const bool connected = OnChip(o, run, "read ", false, code, [&](ChipProgrammer& programmer, Bar& bar) {
        // A chip that answers as another row would read as a rotated or scattered image.
        check = CheckChip(programmer, c);
        if (!Passed(check))
            return;
        const ProgressFn percent = bar.AddressFn(end - start);
        r = ReadPasses(
            programmer, c, image, start, end - start, o.Passes,
            [&](int pass) {
                if (o.Passes > 1)
                    bar.Restart("read " + std::to_string(pass + 1) + "/" + std::to_string(o.Passes));
            },
            [&percent, start](int a) { percent(a - start); }, live);
        // The serial number or MAC address is shown, never put in the file.
        if (r.Read.Result == TransferResult::Done && r.Unstable.empty())
            factory = ReadFactoryAreas(programmer, c);
    });
    if (!connected)
        return code;
    if (!Passed(check))
        return CheckFailed(run, check, TransferSteps::Read, kMismatch, "no file was written");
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
    for (const QString& line : FactoryLines(factory))
        Out(line);
    if (factory.Failure.Result != TransferResult::Done)
        Err(QStringLiteral("burnwick-cli: the %1's %2 could not be read (the file holds the memory, as read)")
                .arg(QString::fromStdString(c.Name), FactoryLabel(c.Factory.Areas[factory.Areas.size()].Kind)));
    if (o.Passes > 1)
        Err(QStringLiteral("burnwick-cli: %1 reads agree").arg(o.Passes));
    Err(QStringLiteral("burnwick-cli: the chip%1: ").arg(WholeChip(o) ? QString() : QStringLiteral("'s range")) + Checksums(saved.Data()));
    const QString hint = WholeChip(o) ? ReadHint(c, image.Data(), run.Acknowledged) : QString();
    if (!hint.isEmpty())
        Err(QStringLiteral("burnwick-cli: note: ") + hint);
    // The map's check of what the chip holds: said, and the read still done.
    if (!o.Map.isEmpty())
        PrintMapCheck(o, image.Data(), start, end);
    return kDone;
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
    if (!o.Map.isEmpty() && !MapNeedsAround(o, request.Start, request.End, request.Around))
        return kUsage;
    request.OnlyChanges = o.Changed;
    request.Backup = !o.Backup.isEmpty();
    request.ReadBack = o.Verify;
    request.SkipProtected = o.SkipProtected;
    FileOutcome saved{true, false, QString()};
    int refused = kDone;
    WriteEvents events;
    if (!o.Map.isEmpty())
        events.CheckImage = [&](const QByteArray& willHold, bool around) {
            refused = MapRefusal(o, willHold, request, file, around);
            return refused == kDone;
        };
    if (RefusedByImage(request, image.Data(), events))
        return refused;
    events.SaveBackup = [&](const QByteArray& bytes) {
        // A backup of a range keeps its addresses where the file has any.
        saved = SaveImageFileNamed(o.Backup, KindByName(QFile::decodeName(o.Backup)), BufferImage(bytes), nullptr, request.Start);
        return saved.Ok;
    };
    RunContext run(o);
    WriteOutcome w;
    int code = kFailed;
    if (!OnChip(o, run, request.ReadsFirst() || !request.Around.empty() ? "read " : "write", true, code, [&](ChipProgrammer& programmer, Bar& bar) {
            const char* titles[] = {"read ", "read again", "read what differed"};
            events.StepStarts = [&](WriteStep step, int pass) {
                bar.Restart(step == WriteStep::Write ? "write" : step == WriteStep::ReadBack ? "read back" : titles[std::min(pass, 2)]);
            };
            events.Progress = bar.AddressFn(c.Size);
            // The map's words after the reads around the range stand on a line of their own.
            if (const auto mapCheck = events.CheckImage)
                events.CheckImage = [&bar, mapCheck](const QByteArray& willHold, bool around) {
                    bar.Clear();
                    return mapCheck(willHold, around);
                };
            w = CarryOutWrite(programmer, c, request, image.Data(), events);
        }))
        return code;
    if (w.Step == WriteStep::Checked)
        return CheckFailed(run, w.Chip, TransferSteps::ReadBeforeWrite, kUsage, "nothing was written");
    SayUnchecked(w.Chip);
    if (w.Step == WriteStep::Refused)
        return refused;
    const QString chipName = QString::fromStdString(c.Name);
    if (w.Step == WriteStep::Protected) {
        Err(QStringLiteral("burnwick-cli: %1: %2 differs from the %3 there (%4); nothing was written")
                .arg(ProtectedRangeText(c), file, chipName, Counted(w.ProtectedDiffer, "byte", "bytes")));
        Err(QStringLiteral("burnwick-cli: --skip-protected writes the rest and leaves the chip's own bytes there"));
        return kUsage;
    }
    if (w.KeptProtected)
        Err(QStringLiteral("burnwick-cli: %1: the %2's own bytes are left there (%3 of %4 %5)")
                .arg(ProtectedRangeText(c), chipName, Counted(w.ProtectedDiffer, "byte", "bytes"), file,
                     QLatin1String(w.ProtectedDiffer == 1 ? "differs" : "differ")));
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
        // What was written: the pages and bytes of the plan below the address reached.
        const int code = TransferFailed(run, TransferSteps::Write, w.Write, WrittenBefore(w.Plan, w.Write.Address));
        // Not where the same write can only fail again: no chip, or one that refuses it.
        if (w.Write.Result != TransferResult::NoAnswer && w.Write.Result != TransferResult::WriteProtected)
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
        return Mismatch(o, file, image.Data(), w.Check, "after the write, ", true, w.Hint(c, image.Data(), run.Acknowledged));
    if (w.KeptProtected)
        Err(QStringLiteral("burnwick-cli: the %1 holds %2 outside %3: %4 written and read back")
                .arg(chipName, file, ProtectedSpan(c), what));
    else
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
    ChipCheck check;
    if (!OnChip(o, run, "verify", false, code, [&](ChipProgrammer& programmer, Bar& bar) {
            check = CheckChip(programmer, c);
            if (!Passed(check))
                return;
            const ProgressFn percent = bar.AddressFn(end - start);
            v = VerifyChip(programmer, c, want.Data(), [&percent, start](int a) { percent(a - start); }, start, end, live);
        }))
        return code;
    if (!Passed(check))
        return CheckFailed(run, check, TransferSteps::Verify, kMismatch, "nothing was compared");
    if (v.Read.Result != TransferResult::Done)
        return TransferFailed(run, TransferSteps::Verify, v.Read);
    // What was read stands in the chip's image (the file's bytes elsewhere), as the check takes it.
    if (!o.Map.isEmpty())
        PrintMapCheck(o, v.Chip + want.Data().mid(v.Chip.size()), start, end);
    if (v.Differ)
        return Mismatch(o, file, want.Data(), v, "", o.List, DifferenceHint(c, v.Chip, want.Data(), nullptr, nullptr, run.Acknowledged));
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
    FactoryReport factory;
    if (!OnChip(o, run, "probe", false, code, [&](ChipProgrammer& programmer, Bar&) {
            report = ProbeChip(programmer, o.Address);
            factory = ProbeFactoryAreas(programmer, report);
        }))
        return code;
    if (report.What == ProbeReport::Verdict::Failed)
        return TransferFailed(run, TransferSteps::Probe, report.Failure);
    if (report.What == ProbeReport::Verdict::Nothing) {
        Err(QStringLiteral("burnwick-cli: no chip answers at %1 on %2")
                .arg(report.Asked < 0 ? QStringLiteral("0x50-0x57") : QStringLiteral("0x%1").arg(report.Asked, 2, 16, QLatin1Char('0')),
                     run.Device));
        return kFailed;
    }
    for (const QString& line : DescribeProbe(report))
        Out(line);
    for (const QString& line : FactoryLines(factory))
        Out(line);
    Err(QStringLiteral("burnwick-cli: %1 read, nothing written").arg(Counted(report.BytesRead + factory.BytesRead, "byte", "bytes")));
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
