#include "app/ChipCommands.h"

#include "app/ChipAccess.h"
#include "app/ChipRun.h"
#include "app/IncompletePages.h"
#include "app/MapCommands.h"
#include "app/Prompter.h"
#include "app/PageHost.h"
#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "chips/chip.h"
#include "transfer/ChipProgrammer.h"
#include "files/ImageFiles.h"
#include "transfer/ChipCheck.h"
#include "transfer/ChipProbe.h"
#include "transfer/ChipWrite.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ChipVerify.h"
#include "transfer/Diagnosis.h"
#include "transfer/FactoryAreas.h"
#include "transfer/FailureWords.h"
#include "transfer/ProvenRead.h"
#include "view/HexPageView.h"
#include "view/PageImage.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>

#include <functional>

namespace ChipCommands {

namespace {

// A note with what the bytes look like after it, where they hold a known format.
QString WithFormat(const QString& note, const QByteArray& bytes)
{
    const QString format = MapCommands::FormatNote(bytes);
    return note.isEmpty() ? format : format.isEmpty() ? note : note + QStringLiteral("; ") + format;
}

// A box's text with the likely cause after it, where there is one.
QString WithHint(const QString& text, const QString& hint)
{
    return hint.isEmpty() ? text : text + QStringLiteral("\n\n") + ChipRun::Sentence(hint);
}

// The chip's serial number, MAC address or identification page, as the
// status line says them: "serial number: A1B2C3D4 ...; EUI-48: 00-04-A3-...".
QString FactoryNote(const FactoryReport& report)
{
    QStringList parts;
    for (const FactoryRead& r : report.Areas) {
        const QString label = r.Area.Kind == FactoryKind::Serial   ? Tr8(Texts::FactorySerial)
                              : r.Area.Kind == FactoryKind::IdPage ? Tr8(Texts::FactoryIdPage)
                                                                   : FactoryLabel(r.Area.Kind);
        const QString value = FactoryValue(r);
        if (!value.isEmpty())
            parts << label + QStringLiteral(": ") + value;
    }
    return parts.join(QStringLiteral("; "));
}

// Before a write that would change the range the factory protects: asked
// whether to write the rest, the chip's own bytes left there.
std::function<bool(int)> AskToSkipProtected(PageHost& f, ChipRun& run, Prompter& p, const chip& c)
{
    return [&f, &run, &p, &c](int differ) {
        run.HideProgress();
        const bool rest = p.AskYesNo(&f.Widget(), TrN(Texts::ProtectedQuestion, differ).arg(ProtectedSpan(c)), Tr8(Texts::TitleWriteChip));
        if (rest)
            run.ShowProgress();
        return rest;
    };
}

// A write refused or written around the protected range says so; true when it was refused.
bool SayProtected(PageHost& f, ChipRun& run, const chip& c, const WriteOutcome& w)
{
    if (w.Step == WriteStep::Protected) {
        run.Free();
        f.SetStatusError(Tr8(Texts::ProtectedNotWritten).arg(ProtectedSpan(c)));
        return true;
    }
    if (w.KeptProtected)
        f.AddStatusNote(Tr8(Texts::ProtectedKept).arg(ProtectedSpan(c)));
    return false;
}

}  // namespace

void Read(PageHost& f, ChipAccess& access, Prompter& p)
{
    ChipRun run(f, access, p, QStringLiteral("Read Chip"));
    if (!run.Start(ChipRun::Uses::Chip))
        return;
    f.CurrentView()->SetMarks({});
    // Each byte shows in the page as it arrives.
    PageImage page(f.CurrentPage(), run.Chip().Size);
    // A chip that answers as another row would read as a rotated image: the read ends as a failed one.
    const ChipCheck check = CheckChip(run.Programmer(), run.Chip());
    const TransferOutcome r = Passed(check) ? ReadChip(run.Programmer(), run.Chip(), page, run.Progress()->AddressFn(run.Chip().Size))
                                            : check.AsTransfer();
    // Its serial number or MAC address is shown, not put in the page.
    const FactoryReport factory = r.Result == TransferResult::Done ? ReadFactoryAreas(run.Programmer(), run.Chip()) : FactoryReport();
    f.CurrentView()->CaretToStart();
    // The page holds what was read; what it held before was asked about first.
    f.MarkUnedited();
    // The page is what the read made it: whole, or marked from where it stopped.
    f.SetIncomplete(r.Result == TransferResult::Done ? Incompleteness() : Incompleteness::ReadStopped(r.Address, run.Chip().Size));
    // What the bytes show of the chip (a smaller one than chosen, say).
    if (r.Result == TransferResult::Done) {
        f.SetStatusNote(WithFormat(ChipRun::Sentence(ReadHint(run.Chip(), page.Bytes(), run.Programmer().SeesAcknowledge())), page.Bytes()));
        const QString areas = FactoryNote(factory);
        if (!areas.isEmpty())
            f.AddStatusNote(areas);
    }
    if (!Passed(check))
        run.EndCheck(check, Texts::ReadStoppedAt, TransferSteps::Read);
    else
        run.End(r, Texts::ReadDone, Texts::ReadStoppedAt, TransferSteps::Read);
}

namespace {

// The end of a write: its failure or interruption, the read-back's
// differences with their likely cause, or its completion. Every box names
// the backup, where one was made.
void EndWrite(PageHost& f, ChipRun& run, Prompter& p, const WriteOutcome& w, const QByteArray& image,
              const QString& backup = QString())
{
    const QString kept = backup.isEmpty() ? QString() : Tr8(Texts::BackupKept).arg(backup);
    if (w.Step == WriteStep::Write) {
        // A write of only what differs had got as far as its pages and bytes below the address.
        run.End(w.Write, nullptr, Texts::WriteStoppedAt, TransferSteps::Write, kept,
                w.ReadFirst() ? WrittenBefore(w.Plan, w.Write.Address) : QString());
        return;
    }
    if (w.Step == WriteStep::ReadBack) {
        run.End(w.Check.Read, nullptr, Texts::ReadBackStoppedAt, TransferSteps::ReadBack, kept);
        return;
    }
    run.Free();
    if (w.Check.Differ) {
        QString text = WithHint(TrN(Texts::WriteNotConfirmed, w.Check.Differ).arg(HexAt(w.Check.FirstDiffer(), run.Chip().Size)),
                                w.Hint(run.Chip(), image, run.Programmer().SeesAcknowledge()));
        // The chip does not hold the page: said in the status line too, as a failed transfer is.
        f.SetStatusError(TrN(Texts::WriteNotConfirmed, w.Check.Differ).arg(HexAt(w.Check.FirstDiffer(), run.Chip().Size)));
        p.Message(kept.isEmpty() ? text : text + QStringLiteral("\n\n") + kept, Tr8(Texts::TitleError));
        return;
    }
    p.Message(backup.isEmpty() ? Tr8(Texts::WriteDone) : Tr8(Texts::WriteDoneBackup).arg(backup), Tr8(Texts::TitleOk));
}

// The chip holds the page as read back: it is no longer edited.
void WrittenIfHeld(PageHost& f, const WriteOutcome& w)
{
    // Where the chip's own bytes were left in its protected range, the page still differs from it.
    if (w.Holds() && !w.KeptProtected)
        f.MarkUnedited();
}

// A write that went on with the chip's addressing unknown says so: the read-back decided.
void SayUnchecked(PageHost& f, const WriteOutcome& w)
{
    if (w.Chip.What == ChipCheck::Verdict::CannotTell)
        f.SetStatusNote(ChipRun::Sentence(w.Chip.Words) + QLatin1Char('.'));
}

// While a write runs, the selection follows the byte being written.
ProgressFn Following(HexPage& page, const bool& writing, ChipRun& run, int size)
{
    return [&page, &writing, &run, size](int n) {
        if (writing)
            page.SetSelStart(page.HexPos(n));
        if (ProgressScope* scope = run.Progress())
            scope->SetDone(n);
    };
}

// The cells that read differently, marked in the current page.
void MarkUnstable(PageHost& f, const std::vector<UnstableCell>& cells, int size)
{
    std::vector<bool> unstable(size_t(size), false);
    for (const UnstableCell& u : cells)
        unstable[size_t(u.Address)] = true;
    f.CurrentView()->SetMarks(std::move(unstable));
}

// Write Chip replaces what the chip holds: asked first, in one question
// that names every reason there is. With the question turned off, only
// what the user may not know is asked about: a page not whole, a map that
// disagrees.
// The proven read before a write that ended the write: its failure said as
// a read's, or the cells that never read the same twice marked, nothing
// written (`box`: said in a box as well as on the status line).
bool EndFirstRead(PageHost& f, ChipRun& run, Prompter& p, const chip& c, const WriteOutcome& w, bool box)
{
    if (w.Step != WriteStep::FirstRead)
        return false;
    if (w.First.Read.Result != TransferResult::Done) {
        run.End(w.First.Read, nullptr, Texts::ReadStoppedAt, TransferSteps::ReadBeforeWrite);
        return true;
    }
    run.Free();
    MarkUnstable(f, w.First.Unstable, c.Size);
    const QString said = TrN(Texts::ReadUnstable, int(w.First.Unstable.size())).arg(HexAt(w.First.Unstable.front().Address, c.Size));
    f.SetStatusError(said);
    if (box)
        p.Message(said, Tr8(Texts::TitleError));
    return true;
}

bool AskToReplace(PageHost& f, ChipAccess& access, Prompter& p, bool ask, const QString& mapDisagrees)
{
    const QString incomplete = f.Incomplete().Paragraph(f.CurrentPageIndex());
    if (!ask && incomplete.isEmpty() && mapDisagrees.isEmpty())
        return true;
    const chip& c = access.ChosenChip();
    QStringList text{TrN(Texts::WriteChipQuestion, c.Size)
                         .arg(QString::number(f.CurrentPageIndex() + 1), QString::fromStdString(c.Name), access.PortShown())};
    for (const QString& more : {incomplete, mapDisagrees})
        if (!more.isEmpty())
            text << more;
    return p.AskToWrite(&f.Widget(), text.join(QStringLiteral("\n\n")), Tr8(Texts::TitleWriteChip));
}

}  // namespace

void Write(PageHost& f, ChipAccess& access, Prompter& p, bool ask, const QString& mapDisagrees)
{
    ChipRun run(f, access, p, QStringLiteral("Write Chip"));
    if (!run.Start(ChipRun::Uses::PageWrite, [&] { return AskToReplace(f, access, p, ask, mapDisagrees); }))
        return;
    const chip& c = run.Chip();
    HexPage& page = f.CurrentPage();
    const QByteArray image = PageImage(page, c.Size).Bytes();
    // The write is done only when the chip holds the page: it is read back.
    bool writing = false;
    WriteEvents events;
    events.StepStarts = [&](WriteStep step, int) { writing = step == WriteStep::Write; };
    events.Progress = Following(page, writing, run, c.Size);
    WriteRequest request = WriteRequest::WholeChip(c, access.PageWriteEnabled());
    request.Live = access.LiveBytes();
    events.SkipProtected = AskToSkipProtected(f, run, p, c);
    const WriteOutcome w = CarryOutWrite(run.Programmer(), c, request, image, events);
    if (w.Step == WriteStep::Checked) {
        run.EndCheck(w.Chip, Texts::WriteStoppedAt, TransferSteps::ReadBeforeWrite);
        return;
    }
    // The read of the range the factory protects, which comes first.
    if (EndFirstRead(f, run, p, c, w, false))
        return;
    if (SayProtected(f, run, c, w))
        return;
    SayUnchecked(f, w);
    WrittenIfHeld(f, w);
    EndWrite(f, run, p, w, image);
}

void Verify(PageHost& f, ChipAccess& access, Prompter& p)
{
    ChipRun run(f, access, p, QStringLiteral("Verify Chip"));
    if (!run.Start(ChipRun::Uses::Page))
        return;
    const chip& c = run.Chip();
    HexPage& page = f.CurrentPage();
    const ChipCheck check = CheckChip(run.Programmer(), c);
    if (!Passed(check)) {
        run.EndCheck(check, Texts::VerifyStoppedAt, TransferSteps::Verify);
        return;
    }
    const VerifyOutcome v =
        VerifyChip(run.Programmer(), c, PageImage(page, c.Size).Bytes(), run.Progress()->AddressFn(c.Size), 0, -1, access.LiveBytes());
    if (v.Read.Result != TransferResult::Done) {
        run.End(v.Read, nullptr, Texts::VerifyStoppedAt, TransferSteps::Verify);
        return;
    }
    run.Free();
    if (v.Differ == 0) {
        p.Message(Tr8(Texts::VerifySame), Tr8(Texts::TitleOk));
        return;
    }
    // The caret on the first differing byte, the first few addresses named.
    page.SetCaret(page.HexPos(v.FirstDiffer()));
    f.CurrentView()->EnsureCaretVisible();
    QStringList first;
    for (size_t k = 0; k < v.First.size() && k < 8; ++k)
        first << HexAt(v.First[k], f.ImageSize());
    if (v.Differ > int(first.size()))
        first << QStringLiteral("...");
    p.Message(WithHint(TrN(Texts::VerifyDiffers, v.Differ).arg(first.join(QStringLiteral(", "))),
                       DifferenceHint(c, v.Chip, PageImage(page, c.Size).Bytes(), nullptr, nullptr, run.Programmer().SeesAcknowledge())),
              Tr8(Texts::TitleError));
}

void ReadTwice(PageHost& f, ChipAccess& access, Prompter& p)
{
    ChipRun run(f, access, p, QStringLiteral("Read Chip Twice"), 2 * qint64(access.ChosenChip().Size));
    if (!run.Start(ChipRun::Uses::Chip))
        return;
    const int size = run.Chip().Size;
    f.CurrentView()->SetMarks({});
    // The first pass shows in the page as it arrives.
    PageImage page(f.CurrentPage(), size);
    int pass = 0;
    const ChipCheck check = CheckChip(run.Programmer(), run.Chip());
    ProvenReadOutcome r;
    if (Passed(check))
        r = ReadPasses(run.Programmer(), run.Chip(), page, 0, size, 2, [&](int k) { pass = k; },
                       [&](int a) { run.Progress()->SetDone(qint64(pass) * size + a); }, access.LiveBytes());
    else
        r.Read = check.AsTransfer();
    f.CurrentView()->CaretToStart();
    f.MarkUnedited();
    // Only the first pass goes into the page: one that stopped in the second leaves the page whole.
    f.SetIncomplete(r.Read.Result != TransferResult::Done && pass == 0 ? Incompleteness::ReadStopped(r.Read.Address, size) : Incompleteness());
    if (!Passed(check)) {
        run.EndCheck(check, Texts::ReadStoppedAt, TransferSteps::Read);
        return;
    }
    if (r.Read.Result != TransferResult::Done) {
        run.End(r.Read, nullptr, Texts::ReadStoppedAt, TransferSteps::Read);
        return;
    }
    run.Free();
    MarkUnstable(f, r.Unstable, size);
    const QString said = r.Unstable.empty() ? Tr8(Texts::ReadTwiceSame)
                                            : TrN(Texts::ReadTwiceUnstable, int(r.Unstable.size())).arg(HexAt(r.Unstable.front().Address, size));
    f.SetStatusNote(said);
    p.Message(said, Tr8(r.Unstable.empty() ? Texts::TitleOk : Texts::TitleError));
}

void WriteChanges(PageHost& f, ChipAccess& access, Prompter& p)
{
    ChipRun run(f, access, p, QStringLiteral("Write Changes"));
    if (!run.Start(ChipRun::Uses::PageWrite))
        return;
    f.CurrentView()->SetMarks({});
    const chip& c = run.Chip();
    HexPage& page = f.CurrentPage();
    const QByteArray image = PageImage(page, c.Size).Bytes();
    QString kept; // the backup file, once it is on disk
    bool writing = false;
    WriteRequest request = WriteRequest::WholeChip(c, access.PageWriteEnabled());
    request.OnlyChanges = true;
    request.Live = access.LiveBytes();
    WriteEvents events;
    events.StepStarts = [&](WriteStep step, int) { writing = step == WriteStep::Write; };
    events.Progress = Following(page, writing, run, c.Size);
    // One progress window for the read, none while the question is up, one for the write.
    events.Confirm = [&](const WritePlan& plan, const QByteArray& chipNow) {
        run.HideProgress();
        QString question = plan.PageCount ? TrN(Texts::WriteChangesQuestion, plan.PageCount).arg(TrN(Texts::BytesDiffer, plan.Differ))
                                          : TrN(Texts::WriteChangedBytesQuestion, plan.ByteCount);
        // A page its last read or file did not fill says so here too.
        const QString incomplete = f.Incomplete().Paragraph(f.CurrentPageIndex());
        if (!incomplete.isEmpty())
            question = incomplete + QStringLiteral("\n\n") + question;
        if (!p.AskYesNo(&f.Widget(), question, Tr8(Texts::TitleWriteChanges)))
            return false;
        // What the chip holds is on disk before a byte of it is written.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
        const QString name = QString::fromStdString(c.Name).replace(QLatin1Char('/'), QLatin1Char('-'));
        const QString backup = QStringLiteral("%1/%2-%3.bin")
                                   .arg(folder, name, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
        const FileOutcome saved = QDir().mkpath(folder) ? SaveImageFile(backup, FileKind::Binary, BufferImage(chipNow), nullptr)
                                                        : FileOutcome{false, true, folder};
        if (!saved.Ok) {
            p.Message(Tr8(Texts::BackupFailed).arg(saved.Message), Tr8(Texts::TitleError));
            return false;
        }
        kept = QDir::toNativeSeparators(backup);
        run.ShowProgress();
        return true;
    };
    events.SkipProtected = AskToSkipProtected(f, run, p, c);
    const WriteOutcome w = CarryOutWrite(run.Programmer(), c, request, image, events);
    if (w.Step == WriteStep::Checked) {
        run.EndCheck(w.Chip, Texts::ReadStoppedAt, TransferSteps::ReadBeforeWrite);
        return;
    }
    if (SayProtected(f, run, c, w))
        return;
    if (EndFirstRead(f, run, p, c, w, true))
        return;
    if (w.Step == WriteStep::Plan) {
        if (w.Plan.Units() == 0) {
            f.MarkUnedited(); // the chip holds the page already
            p.Message(Tr8(Texts::NothingToWrite), Tr8(Texts::TitleOk));
        }
        return;
    }
    SayUnchecked(f, w);
    WrittenIfHeld(f, w);
    EndWrite(f, run, p, w, image, kept);
}

const CatalogueRow* Identify(PageHost& f, ChipAccess& access, Prompter& p, int& device)
{
    ProbeReport report;
    FactoryReport factory;
    {
        ChipRun run(f, access, p, QStringLiteral("Identify Chip"), 0);
        if (!run.Start(ChipRun::Uses::Chip))
            return nullptr;
        report = ProbeChip(run.Programmer());
        if (report.What != ProbeReport::Verdict::Failed)
            factory = ProbeFactoryAreas(run.Programmer(), report);
        if (report.What == ProbeReport::Verdict::Failed) {
            run.End(report.Failure, nullptr, Texts::ReadStoppedAt, TransferSteps::Probe);
            return nullptr;
        }
        run.Free();
    }
    const QString title = QStringLiteral("Identify Chip");
    if (report.What == ProbeReport::Verdict::Nothing) {
        const QString said = QStringLiteral("No chip answers at 0x50-0x57.");
        f.SetStatusNote(said);
        p.Message(said, title);
        return nullptr;
    }
    QStringList lines = DescribeProbe(report);
    lines += FactoryLines(factory);
    QString text = lines.join(QLatin1Char('\n'));
    text += QStringLiteral("\n\n%1 read, nothing written.").arg(report.BytesRead == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(report.BytesRead));
    if (report.What == ProbeReport::Verdict::CannotTell) {
        f.SetStatusNote(ChipRun::Sentence(QStringLiteral("cannot tell: ") + report.Why));
        p.Message(text + QStringLiteral("\n\nCannot tell: %1.").arg(report.Why), title);
        return nullptr;
    }
    const ProbeGeometry& g = report.Fits.front();
    f.SetStatusNote(QStringLiteral("Found: %1").arg(g.Text()));
    if (!factory.Areas.empty())
        f.AddStatusNote(FactoryNote(factory));
    text += QStringLiteral("\n\nA larger chip that holds copies of this image would read the same.");
    if (g.Chips.empty()) {
        p.Message(text, title);
        return nullptr;
    }
    // Only a certain answer is offered; choosing a chip clears the pages.
    const CatalogueRow* found = g.Chips.front();
    const QString question = text + QStringLiteral("\n\nChoose the %1? The pages are cleared.").arg(QString::fromStdString(found->Row.Name));
    if (!p.AskYesNo(&f.Widget(), question, title))
        return nullptr;
    device = g.Device;
    return found;
}

}  // namespace ChipCommands
