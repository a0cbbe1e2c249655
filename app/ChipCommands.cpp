#include "app/ChipCommands.h"

#include "app/Prompter.h"
#include "app/ProgressScope.h"
#include "app/TForm1.h"
#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "link/Gateway.h"
#include "files/ImageFiles.h"
#include "transfer/ChipChanges.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ChipVerify.h"
#include "transfer/Diagnosis.h"
#include "transfer/ProvenRead.h"
#include "view/HexPageView.h"
#include "view/PageImage.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace ChipCommands {

namespace {

// The end of a transfer that did not run to its end, or of one that did
// (doneText). `stoppedText` is the status line's account of where it
// stopped and why.
void End(TForm1& f, Prompter& p, ProgressScope& progress, const TransferOutcome& r, const char* doneText,
         const char* stoppedText, const QString& more = QString())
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
        p.Message(withMore(Tr8(Texts::TransferInterrupted).arg(at).arg(std::max(r.Address, 0)).arg(f.Chip.Size)),
                  Tr8(Texts::TitleError));
        f.FocusPageAfterError();
        return;
    }
    const QString cause = TransferCause(r.Result, f.Port.ErrorText());
    // A failure is shown over the progress window, which goes after it.
    p.Message(withMore(Tr8(TransferFailureText(r.Result))), Tr8(Texts::TitleError));
    progress.Free();
    f.ClosePort();
    f.SetStatusNote(Tr8(stoppedText).arg(at, cause));
    f.FocusPageAfterError();
}

// The likely cause as a sentence of its own: the core's texts begin in
// lower case, to follow "likely cause: " on the command line.
QString Sentence(QString hint)
{
    if (!hint.isEmpty())
        hint[0] = hint[0].toUpper();
    return hint;
}

// A box's text with the likely cause after it, where there is one.
QString WithHint(const QString& text, const QString& hint)
{
    return hint.isEmpty() ? text : text + QStringLiteral("\n\n") + Sentence(hint);
}

// A page that does not read whole is refused before anything is sent.
bool PageReadsWhole(TForm1& f, Prompter& p)
{
    const int bad = PageImage(f.CurrentPage(), f.Chip.Size).FirstMissing();
    if (bad < 0)
        return true;
    p.Message(Tr8(Texts::BadHexPair).arg(Hex4(bad)), Tr8(Texts::TitleError));
    return false;
}

}  // namespace

void Read(TForm1& f, Prompter& p)
{
    if (!f.PortOpen())
        return;
    f.SetStatusNote(QString());
    ProgressScope progress(f);
    Gateway gateway(f.Port, f.DelayMs);
    gateway.Interrupt = progress.Escape();
    f.CurrentView()->SetMarks({});
    // Each byte shows in the page as it arrives.
    PageImage page(f.CurrentPage(), f.Chip.Size);
    const TransferOutcome r = ReadChip(gateway, f.Chip, page, progress.AddressFn(f.Chip.Size));
    // What the bytes show of the chip (a smaller one than chosen, say).
    if (r.Result == TransferResult::Done)
        f.SetStatusNote(Sentence(ReadHint(f.Chip, page.Bytes())));
    End(f, p, progress, r, Texts::ReadDone, Texts::ReadStoppedAt);
}

void Write(TForm1& f, Prompter& p)
{
    if (!f.PortOpen() || !PageReadsWhole(f, p))
        return;
    f.SetStatusNote(QString());
    ProgressScope progress(f);
    Gateway gateway(f.Port, f.DelayMs);
    gateway.Interrupt = progress.Escape();
    HexPage& page = f.CurrentPage();
    const QByteArray image = PageImage(page, f.Chip.Size).Bytes();
    // The selection follows the byte being written.
    const ProgressFn writing = [&](int n) {
        page.SetSelStart(HexPage::HexPos(n));
        progress.Set(n * 100 / f.Chip.Size);
    };
    // The write is done only when the chip holds the page: it is read back.
    const bool pageWrite = f.CheckBox2->isChecked();
    const WriteOutcome w = WriteAndReadBack(gateway, f.Chip, pageWrite, image, true, writing, nullptr,
                                            progress.AddressFn(f.Chip.Size));
    const WriteShape shape{pageWrite && f.Chip.PageWrite ? int(f.Chip.PageSize) : 1, 0, f.Chip.Size};
    if (w.Write.Result != TransferResult::Done) {
        End(f, p, progress, w.Write, Texts::WriteDone, Texts::WriteStoppedAt);
        return;
    }
    if (w.Check.Read.Result == TransferResult::Done && w.Check.Differ) {
        p.Message(WithHint(TrN(Texts::WriteNotConfirmed, w.Check.Differ).arg(Hex4(w.Check.FirstDiffer())),
                           DifferenceHint(f.Chip, w.Check.Chip, image, nullptr, &shape)),
                  Tr8(Texts::TitleError));
        progress.Free();
        return;
    }
    End(f, p, progress, w.Check.Read, Texts::WriteDone, Texts::ReadBackStoppedAt);
}

void Verify(TForm1& f, Prompter& p)
{
    if (!f.PortOpen() || !PageReadsWhole(f, p))
        return;
    f.SetStatusNote(QString());
    HexPage& page = f.CurrentPage();
    ProgressScope progress(f);
    Gateway gateway(f.Port, f.DelayMs);
    gateway.Interrupt = progress.Escape();
    const VerifyOutcome v = VerifyChip(gateway, f.Chip, PageImage(page, f.Chip.Size).Bytes(), progress.AddressFn(f.Chip.Size));
    if (v.Read.Result != TransferResult::Done) {
        End(f, p, progress, v.Read, nullptr, Texts::VerifyStoppedAt);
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
                       DifferenceHint(f.Chip, v.Chip, PageImage(page, f.Chip.Size).Bytes())),
              Tr8(Texts::TitleError));
}

void ReadTwice(TForm1& f, Prompter& p)
{
    if (!f.PortOpen())
        return;
    f.SetStatusNote(QString());
    const int size = f.Chip.Size;
    f.CurrentView()->SetMarks({});
    ProgressScope progress(f);
    Gateway gateway(f.Port, f.DelayMs);
    gateway.Interrupt = progress.Escape();
    PageImage page(f.CurrentPage(), size);
    TransferOutcome r = ReadChip(gateway, f.Chip, page, [&](int a) { progress.Set(a * 50 / size); });
    BufferImage second(size);
    if (r.Result == TransferResult::Done)
        r = ReadChip(gateway, f.Chip, second, [&](int a) { progress.Set(50 + a * 50 / size); });
    if (r.Result != TransferResult::Done) {
        End(f, p, progress, r, nullptr, Texts::ReadStoppedAt);
        return;
    }
    progress.Free();
    const QByteArray first = page.Bytes();
    const ImageDifference d = CompareImages(first, second.Data(), size, 1);
    std::vector<bool> unstable(size_t(size), false);
    for (int n = 0; n < size; ++n)
        unstable[size_t(n)] = first[n] != second.Data()[n];
    f.CurrentView()->SetMarks(std::move(unstable));
    const QString said = d.Count == 0 ? Tr8(Texts::ReadTwiceSame) : TrN(Texts::ReadTwiceUnstable, d.Count).arg(Hex4(d.FirstAt()));
    f.SetStatusNote(said);
    p.Message(said, Tr8(d.Count == 0 ? Texts::TitleOk : Texts::TitleError));
}

void WriteChanges(TForm1& f, Prompter& p)
{
    if (!f.PortOpen() || !PageReadsWhole(f, p))
        return;
    f.SetStatusNote(QString());
    f.CurrentView()->SetMarks({});
    const chip& c = f.Chip;
    const bool pageWrite = f.CheckBox2->isChecked();
    HexPage& page = f.CurrentPage();
    const QByteArray image = PageImage(page, c.Size).Bytes();
    Gateway gateway(f.Port, f.DelayMs);
    // The plan and the backup are made only from a read that is proven.
    BufferImage before(c.Size);
    {
        ProgressScope progress(f);
        gateway.Interrupt = progress.Escape();
        const ProvenReadOutcome r = ReadProven(gateway, c, before, 0, c.Size, [&](int) { progress.Set(0); },
                                               progress.AddressFn(c.Size));
        if (r.Read.Result != TransferResult::Done) {
            End(f, p, progress, r.Read, nullptr, Texts::ReadStoppedAt);
            return;
        }
        if (!r.Unstable.empty()) {
            progress.Free();
            std::vector<bool> unstable(size_t(c.Size), false);
            for (const UnstableCell& u : r.Unstable)
                unstable[size_t(u.Address)] = true;
            f.CurrentView()->SetMarks(std::move(unstable));
            const QString said = TrN(Texts::ReadUnstable, int(r.Unstable.size())).arg(Hex4(r.Unstable.front().Address));
            f.SetStatusNote(said);
            p.Message(said, Tr8(Texts::TitleError));
            return;
        }
    }
    const ChangePlan plan = PlanChanges(c, pageWrite, before.Data(), image);
    if (plan.Count == 0) {
        p.Message(Tr8(Texts::NothingToWrite), Tr8(Texts::TitleOk));
        return;
    }
    const QString question = pageWrite ? TrN(Texts::WriteChangesQuestion, plan.Count).arg(TrN(Texts::BytesDiffer, plan.Bytes))
                                       : TrN(Texts::WriteChangedBytesQuestion, plan.Bytes);
    if (!p.AskYesNo(&f, question, Tr8(Texts::TitleWriteChanges)))
        return;
    // What the chip holds is on disk before a byte of it is written.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
    QString name = QString::fromStdString(c.Name).replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString backup = QStringLiteral("%1/%2-%3.bin").arg(folder, name, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    const FileOutcome saved = QDir().mkpath(folder) ? SaveImageFile(backup, FileKind::Binary, before, nullptr)
                                                    : FileOutcome{false, true, folder};
    if (!saved.Ok) {
        p.Message(Tr8(Texts::BackupFailed).arg(saved.Message), Tr8(Texts::TitleError));
        return;
    }
    // Every box from here on says where the old contents are.
    const QString kept = Tr8(Texts::BackupKept).arg(QDir::toNativeSeparators(backup));
    ProgressScope progress(f);
    gateway.Interrupt = progress.Escape();
    const ProgressFn writing = [&](int n) {
        page.SetSelStart(HexPage::HexPos(n));
        progress.Set(n * 100 / c.Size);
    };
    const WriteOutcome w = ::WriteChanges(gateway, c, pageWrite, image, before.Data(), plan, true, writing, nullptr,
                                          progress.AddressFn(c.Size));
    if (w.Write.Result != TransferResult::Done) {
        End(f, p, progress, w.Write, nullptr, Texts::WriteStoppedAt, kept);
        return;
    }
    if (w.Check.Read.Result == TransferResult::Done && w.Check.Differ) {
        p.Message(WithHint(TrN(Texts::WriteNotConfirmed, w.Check.Differ).arg(Hex4(w.Check.FirstDiffer())),
                           DifferenceHint(c, w.Check.Chip, image, &before.Data()))
                      + QStringLiteral("\n\n") + kept,
                  Tr8(Texts::TitleError));
        progress.Free();
        return;
    }
    if (w.Check.Read.Result != TransferResult::Done) {
        End(f, p, progress, w.Check.Read, nullptr, Texts::ReadBackStoppedAt, kept);
        return;
    }
    progress.Free();
    p.Message(Tr8(Texts::WriteDoneBackup).arg(QDir::toNativeSeparators(backup)), Tr8(Texts::TitleOk));
}

}  // namespace ChipCommands
