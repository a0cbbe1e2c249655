#include "app/ChipCommands.h"

#include "app/Prompter.h"
#include "app/ProgressScope.h"
#include "app/TForm1.h"
#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "link/Gateway.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ChipVerify.h"
#include "view/HexPageView.h"
#include "view/PageImage.h"

#include <QCheckBox>
#include <QStringList>

namespace ChipCommands {

namespace {

// The end of a transfer that did not run to its end, or of one that did
// (doneText). `stoppedText` is the status line's account of where it
// stopped and why.
void End(TForm1& f, Prompter& p, ProgressScope& progress, const TransferOutcome& r, const char* doneText,
         const char* stoppedText)
{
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
        p.Message(Tr8(Texts::TransferInterrupted).arg(at).arg(std::max(r.Address, 0)).arg(f.Chip.Size), Tr8(Texts::TitleError));
        f.FocusPageAfterError();
        return;
    }
    const QString cause = TransferCause(r.Result, f.Port.ErrorText());
    // A failure is shown over the progress window, which goes after it.
    p.Message(Tr8(TransferFailureText(r.Result)), Tr8(Texts::TitleError));
    progress.Free();
    f.ClosePort();
    f.SetStatusNote(Tr8(stoppedText).arg(at, cause));
    f.FocusPageAfterError();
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
    // Each byte shows in the page as it arrives.
    PageImage page(f.CurrentPage(), f.Chip.Size);
    const TransferOutcome r = ReadChip(gateway, f.Chip, page, progress.AddressFn(f.Chip.Size));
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
    const WriteOutcome w = WriteAndReadBack(gateway, f.Chip, f.CheckBox2->isChecked(), image, true, writing, nullptr,
                                            progress.AddressFn(f.Chip.Size));
    if (w.Write.Result != TransferResult::Done) {
        End(f, p, progress, w.Write, Texts::WriteDone, Texts::WriteStoppedAt);
        return;
    }
    if (w.Check.Read.Result == TransferResult::Done && w.Check.Differ) {
        p.Message(TrN(Texts::WriteNotConfirmed, w.Check.Differ).arg(Hex4(w.Check.FirstDiffer())), Tr8(Texts::TitleError));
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
    p.Message(TrN(Texts::VerifyDiffers, v.Differ).arg(first.join(QStringLiteral(", "))), Tr8(Texts::TitleError));
}

}  // namespace ChipCommands
