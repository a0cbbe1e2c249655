#include "app/ChipCommands.h"

#include "app/MapCommands.h"
#include "app/Prompter.h"
#include "app/ProgressScope.h"
#include "app/PageHost.h"
#include "app/Programmer.h"
#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "chips/chip.h"
#include "transfer/ChipProgrammer.h"
#include "files/ImageFiles.h"
#include "transfer/ChipProbe.h"
#include "transfer/ChipWrite.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ChipVerify.h"
#include "transfer/Diagnosis.h"
#include "transfer/ProvenRead.h"
#include "view/HexPageView.h"
#include "view/PageImage.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

namespace ChipCommands {

namespace {

// The end of a transfer that did not run to its end, or of one that did
// (doneText). `stoppedText` is the status line's account of where it
// stopped and why.
void End(PageHost& f, Programmer& prog, Prompter& p, ProgressScope& progress, const TransferOutcome& r,
         const char* doneText, const char* stoppedText, const QString& more = QString())
{
    const auto withMore = [&more](const QString& text) { return more.isEmpty() ? text : text + QStringLiteral("\n\n") + more; };
    const QString at = Hex4(std::max(r.Address, 0));
    if (r.Result == TransferResult::Done) {
        progress.Free();
        p.Message(Tr8(doneText), Tr8(Texts::TitleOk));
        return;
    }
    if (r.Result == TransferResult::Interrupted) {
        // Asked for: the line is fine and stays open.
        progress.Free();
        f.SetStatusNote(Tr8(stoppedText).arg(at, Tr8(Texts::CauseEscape)));
        p.Message(withMore(Tr8(Texts::TransferInterrupted).arg(at).arg(std::max(r.Address, 0)).arg(prog.ChosenChip().Size)),
                  Tr8(Texts::TitleError));
        f.FocusPageAfterError();
        return;
    }
    const QString cause = TransferCause(r.Result, prog.Way().FailureText());
    // A failure is shown over the progress window, which goes after it.
    p.Message(withMore(Tr8(TransferFailureText(r.Result))), Tr8(Texts::TitleError));
    progress.Free();
    prog.ClosePort();
    f.SetStatusNote(Tr8(stoppedText).arg(at, cause));
    f.FocusPageAfterError();
}

// Escape in the progress window stops the transfer under way; the flag goes
// with the window (a failure may have closed the port by then).
class EscapeStops {
public:
    EscapeStops(Programmer& prog, const ProgressScope& progress) : prog_(prog) { Follow(progress); }
    ~EscapeStops()
    {
        if (prog_.PortOpen())
            prog_.Way().Interrupt = nullptr;
    }
    void Follow(const ProgressScope& progress) { prog_.Way().Interrupt = progress.Escape(); }

private:
    Programmer& prog_;
};

// The likely cause as a sentence of its own: the core's texts begin in
// lower case, to follow "likely cause: " on the command line.
QString Sentence(QString hint)
{
    if (!hint.isEmpty())
        hint[0] = hint[0].toUpper();
    return hint;
}

// A note with what the bytes look like after it, where they hold a known format.
QString WithFormat(const QString& note, const QByteArray& bytes)
{
    const QString format = MapCommands::FormatNote(bytes);
    return note.isEmpty() ? format : format.isEmpty() ? note : note + QStringLiteral("; ") + format;
}

// A box's text with the likely cause after it, where there is one.
QString WithHint(const QString& text, const QString& hint)
{
    return hint.isEmpty() ? text : text + QStringLiteral("\n\n") + Sentence(hint);
}

// What the way to the chip cannot do with it is refused before anything is
// sent, with the reason in the box and the status line.
bool WayTakes(PageHost& f, Programmer& prog, Prompter& p, bool write)
{
    const QString why = prog.Refusal(write);
    if (why.isEmpty())
        return true;
    const QString said = Sentence(why) + QLatin1Char('.');
    f.SetStatusNote(said);
    p.Message(said, Tr8(Texts::TitleError));
    f.FocusPageAfterError();
    return false;
}

// A page that does not read whole is refused before anything is sent.
bool PageReadsWhole(PageHost& f, Programmer& prog, Prompter& p)
{
    const int bad = PageImage(f.CurrentPage(), prog.ChosenChip().Size).FirstMissing();
    if (bad < 0)
        return true;
    p.Message(Tr8(Texts::BadHexPair).arg(Hex4(bad)), Tr8(Texts::TitleError));
    return false;
}

}  // namespace

void Read(PageHost& f, Programmer& prog, Prompter& p)
{
    if (!prog.PortOpen() || !WayTakes(f, prog, p, false))
        return;
    f.SetStatusNote(QString());
    ProgressScope progress(f);
    EscapeStops escape(prog, progress);
    f.CurrentView()->SetMarks({});
    // Each byte shows in the page as it arrives.
    PageImage page(f.CurrentPage(), prog.ChosenChip().Size);
    const TransferOutcome r = ReadChip(prog.Way(), prog.ChosenChip(), page, progress.AddressFn(prog.ChosenChip().Size));
    // What the bytes show of the chip (a smaller one than chosen, say).
    if (r.Result == TransferResult::Done)
        f.SetStatusNote(WithFormat(Sentence(ReadHint(prog.ChosenChip(), page.Bytes())), page.Bytes()));
    End(f, prog, p, progress, r, Texts::ReadDone, Texts::ReadStoppedAt);
}

namespace {

// The end of a write: its failure or interruption, the read-back's
// differences with their likely cause, or its completion. Every box names
// the backup, where one was made.
void EndWrite(PageHost& f, Programmer& prog, Prompter& p, ProgressScope& progress, const WriteOutcome& w,
              const QByteArray& image, const QString& backup = QString())
{
    const QString kept = backup.isEmpty() ? QString() : Tr8(Texts::BackupKept).arg(backup);
    if (w.Step == WriteStep::Write) {
        End(f, prog, p, progress, w.Write, nullptr, Texts::WriteStoppedAt, kept);
        return;
    }
    if (w.Step == WriteStep::ReadBack) {
        End(f, prog, p, progress, w.Check.Read, nullptr, Texts::ReadBackStoppedAt, kept);
        return;
    }
    progress.Free();
    if (w.Check.Differ) {
        QString text = WithHint(TrN(Texts::WriteNotConfirmed, w.Check.Differ).arg(Hex4(w.Check.FirstDiffer())),
                                w.Hint(prog.ChosenChip(), image));
        p.Message(kept.isEmpty() ? text : text + QStringLiteral("\n\n") + kept, Tr8(Texts::TitleError));
        return;
    }
    p.Message(backup.isEmpty() ? Tr8(Texts::WriteDone) : Tr8(Texts::WriteDoneBackup).arg(backup), Tr8(Texts::TitleOk));
}

// While a write runs, the selection follows the byte being written.
ProgressFn Following(HexPage& page, const bool& writing, const std::function<ProgressScope*()>& progress, int size)
{
    return [&page, &writing, progress, size](int n) {
        if (writing)
            page.SetSelStart(HexPage::HexPos(n));
        if (ProgressScope* scope = progress())
            scope->Set(int(qint64(n) * 100 / size));
    };
}

}  // namespace

void Write(PageHost& f, Programmer& prog, Prompter& p)
{
    if (!prog.PortOpen() || !PageReadsWhole(f, prog, p) || !WayTakes(f, prog, p, true))
        return;
    f.SetStatusNote(QString());
    ProgressScope progress(f);
    EscapeStops escape(prog, progress);
    HexPage& page = f.CurrentPage();
    const QByteArray image = PageImage(page, prog.ChosenChip().Size).Bytes();
    // The write is done only when the chip holds the page: it is read back.
    bool writing = false;
    WriteEvents events;
    events.StepStarts = [&](WriteStep step, int) { writing = step == WriteStep::Write; };
    events.Progress = Following(page, writing, [&] { return &progress; }, prog.ChosenChip().Size);
    const chip& c = prog.ChosenChip();
    WriteRequest request = WriteRequest::WholeChip(c, prog.PageWriteEnabled());
    request.Live = prog.LiveBytes();
    const WriteOutcome w = CarryOutWrite(prog.Way(), c, request, image, events);
    EndWrite(f, prog, p, progress, w, image);
}

void Verify(PageHost& f, Programmer& prog, Prompter& p)
{
    if (!prog.PortOpen() || !PageReadsWhole(f, prog, p) || !WayTakes(f, prog, p, false))
        return;
    f.SetStatusNote(QString());
    HexPage& page = f.CurrentPage();
    ProgressScope progress(f);
    EscapeStops escape(prog, progress);
    const chip& c = prog.ChosenChip();
    const VerifyOutcome v = VerifyChip(prog.Way(), c, PageImage(page, c.Size).Bytes(), progress.AddressFn(c.Size), 0, -1, prog.LiveBytes());
    if (v.Read.Result != TransferResult::Done) {
        End(f, prog, p, progress, v.Read, nullptr, Texts::VerifyStoppedAt);
        return;
    }
    progress.Free();
    if (v.Differ == 0) {
        p.Message(Tr8(Texts::VerifySame), Tr8(Texts::TitleOk));
        return;
    }
    // The caret on the first differing byte, the first few addresses named.
    page.SetCaret(HexPage::HexPos(v.FirstDiffer()));
    f.CurrentView()->EnsureCaretVisible();
    QStringList first;
    for (size_t k = 0; k < v.First.size() && k < 8; ++k)
        first << Hex4(v.First[k]);
    if (v.Differ > int(first.size()))
        first << QStringLiteral("...");
    p.Message(WithHint(TrN(Texts::VerifyDiffers, v.Differ).arg(first.join(QStringLiteral(", "))),
                       DifferenceHint(c, v.Chip, PageImage(page, c.Size).Bytes())),
              Tr8(Texts::TitleError));
}

void ReadTwice(PageHost& f, Programmer& prog, Prompter& p)
{
    if (!prog.PortOpen() || !WayTakes(f, prog, p, false))
        return;
    f.SetStatusNote(QString());
    const int size = prog.ChosenChip().Size;
    f.CurrentView()->SetMarks({});
    ProgressScope progress(f);
    EscapeStops escape(prog, progress);
    // The first pass shows in the page as it arrives.
    PageImage page(f.CurrentPage(), size);
    int pass = 0;
    const ProvenReadOutcome r = ReadPasses(prog.Way(), prog.ChosenChip(), page, 0, size, 2, [&](int k) { pass = k; },
                                           [&](int a) { progress.Set(pass * 50 + a * 50 / size); }, prog.LiveBytes());
    if (r.Read.Result != TransferResult::Done) {
        End(f, prog, p, progress, r.Read, nullptr, Texts::ReadStoppedAt);
        return;
    }
    progress.Free();
    std::vector<bool> unstable(size_t(size), false);
    for (const UnstableCell& u : r.Unstable)
        unstable[size_t(u.Address)] = true;
    f.CurrentView()->SetMarks(std::move(unstable));
    const QString said = r.Unstable.empty() ? Tr8(Texts::ReadTwiceSame)
                                            : TrN(Texts::ReadTwiceUnstable, int(r.Unstable.size())).arg(Hex4(r.Unstable.front().Address));
    f.SetStatusNote(said);
    p.Message(said, Tr8(r.Unstable.empty() ? Texts::TitleOk : Texts::TitleError));
}

void WriteChanges(PageHost& f, Programmer& prog, Prompter& p)
{
    if (!prog.PortOpen() || !PageReadsWhole(f, prog, p) || !WayTakes(f, prog, p, true))
        return;
    f.SetStatusNote(QString());
    f.CurrentView()->SetMarks({});
    const chip& c = prog.ChosenChip();
    HexPage& page = f.CurrentPage();
    const QByteArray image = PageImage(page, c.Size).Bytes();
    // One progress window for the read, none while the question is up, one for the write.
    std::optional<ProgressScope> progress(std::in_place, f);
    EscapeStops escape(prog, *progress);
    QString kept; // the backup file, once it is on disk
    bool writing = false;
    WriteRequest request = WriteRequest::WholeChip(c, prog.PageWriteEnabled());
    request.OnlyChanges = true;
    request.Live = prog.LiveBytes();
    WriteEvents events;
    events.StepStarts = [&](WriteStep step, int) { writing = step == WriteStep::Write; };
    events.Progress = Following(page, writing, [&] { return progress ? &*progress : nullptr; }, c.Size);
    events.Confirm = [&](const WritePlan& plan, const QByteArray& chipNow) {
        progress.reset();
        const QString question = plan.PageCount ? TrN(Texts::WriteChangesQuestion, plan.PageCount).arg(TrN(Texts::BytesDiffer, plan.Differ))
                                                : TrN(Texts::WriteChangedBytesQuestion, plan.ByteCount);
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
        progress.emplace(f);
        escape.Follow(*progress);
        return true;
    };
    const WriteOutcome w = CarryOutWrite(prog.Way(), c, request, image, events);
    if (w.Step == WriteStep::FirstRead) {
        if (w.First.Read.Result != TransferResult::Done) {
            End(f, prog, p, *progress, w.First.Read, nullptr, Texts::ReadStoppedAt);
            return;
        }
        // Cells that never read the same twice: marked, and nothing written.
        progress->Free();
        std::vector<bool> unstable(size_t(c.Size), false);
        for (const UnstableCell& u : w.First.Unstable)
            unstable[size_t(u.Address)] = true;
        f.CurrentView()->SetMarks(std::move(unstable));
        const QString said = TrN(Texts::ReadUnstable, int(w.First.Unstable.size())).arg(Hex4(w.First.Unstable.front().Address));
        f.SetStatusNote(said);
        p.Message(said, Tr8(Texts::TitleError));
        return;
    }
    if (w.Step == WriteStep::Plan) {
        if (w.Plan.Units() == 0)
            p.Message(Tr8(Texts::NothingToWrite), Tr8(Texts::TitleOk));
        return;
    }
    EndWrite(f, prog, p, *progress, w, image, kept);
}

const CatalogueRow* Identify(PageHost& f, Programmer& prog, Prompter& p, int& device)
{
    if (!prog.PortOpen())
        return nullptr;
    f.SetStatusNote(QString());
    ProbeReport report;
    {
        ProgressScope progress(f);
        EscapeStops escape(prog, progress);
        report = ProbeChip(prog.Way());
        if (report.What == ProbeReport::Verdict::Failed) {
            End(f, prog, p, progress, report.Failure, nullptr, Texts::ReadStoppedAt);
            return nullptr;
        }
    }
    const QString title = QStringLiteral("Identify Chip");
    if (report.What == ProbeReport::Verdict::Nothing) {
        const QString said = QStringLiteral("No chip answers at 0x50-0x57.");
        f.SetStatusNote(said);
        p.Message(said, title);
        return nullptr;
    }
    QString text = DescribeProbe(report).join(QLatin1Char('\n'));
    text += QStringLiteral("\n\n%1 read, nothing written.").arg(report.BytesRead == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(report.BytesRead));
    if (report.What == ProbeReport::Verdict::CannotTell) {
        f.SetStatusNote(Sentence(QStringLiteral("cannot tell: ") + report.Why));
        p.Message(text + QStringLiteral("\n\nCannot tell: %1.").arg(report.Why), title);
        return nullptr;
    }
    const ProbeGeometry& g = report.Fits.front();
    f.SetStatusNote(QStringLiteral("Found: %1").arg(g.Text()));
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
