#include "app/ChipRun.h"

#include "app/ChipAccess.h"
#include "app/PageHost.h"
#include "app/Prompter.h"
#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "chips/chip.h"
#include "transfer/ChipCheck.h"
#include "transfer/ChipProgrammer.h"
#include "transfer/FailureWords.h"
#include "view/PageImage.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

// One transfer at a time: the window takes no command inside another.
volatile std::sig_atomic_t g_stop = 0;
// Tells a signal from Escape: both stop the transfer through g_stop, but only a signal sets this.
volatile std::sig_atomic_t g_signalled = 0;

void OnSignal(int)
{
    // Set before g_stop, so that a stop seen by the transfer already has its cause.
    g_signalled = 1;
    g_stop = 1;
}

}  // namespace

QString ChipRun::Sentence(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString ChipRun::Beneath(const QString& text, const QString& words)
{
    QString said = Sentence(words);
    if (!said.isEmpty() && !said.endsWith(QLatin1Char('.')) && !said.endsWith(QLatin1Char('?')))
        said += QLatin1Char('.');
    return said.isEmpty() ? text : text.isEmpty() ? said : text + QStringLiteral("\n\n") + said;
}

ChipRun::ChipRun(PageHost& host, ChipAccess& access, Prompter& prompter, const QString& title, qint64 bytes)
    : host_(host), access_(access), prompter_(prompter), title_(title), bytes_(bytes)
{
}

ChipRun::~ChipRun()
{
    if (!started_)
        return;
    progress_.reset();
    // A failure may have closed the port by now.
    if (access_.PortOpen())
        retried_ = access_.Programmer().Retried;
    g_stop = 0;
    // A loose clip's retries, after the command's own words.
    if (retried_ > 0)
        host_.AddStatusNote(RetriedWords(retried_));
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    if (g_signalled)
        QCoreApplication::exit(130); // as a shell reports Ctrl-C
}

bool ChipRun::Start(Uses uses, const std::function<bool()>& ask)
{
    if (!access_.PortOpen())
        return false;
    if (uses != Uses::Chip) {
        const int bad = PageImage(host_.CurrentPage(), Chip().Size).FirstMissing();
        if (bad >= 0) {
            prompter_.Message(Tr8(Texts::BadHexPair).arg(HexAt(bad, Chip().Size)), Tr8(Texts::TitleError));
            return false;
        }
    }
    const bool write = uses == Uses::PageWrite;
    // A PC's own SMBus: the user's word for this one command, where the
    // command line needs its flag; asked once nothing else refuses.
    const WayCaution risk = access_.Caution(write);
    const QString why = access_.Refusal(write, risk.Waiver);
    if (!why.isEmpty()) {
        const QString said = Sentence(why) + QLatin1Char('.');
        host_.SetStatusError(said);
        prompter_.Message(said, Tr8(Texts::TitleError));
        host_.FocusPageAfterError();
        return false;
    }
    if (!risk.Why.isEmpty()
        && !prompter_.AskYesNo(&host_.Widget(),
                               Sentence(risk.Why) + QStringLiteral(".\n\n")
                                   + Tr8(write ? Texts::SmbusWriteQuestion : Texts::SmbusReadQuestion)
                                         .arg(QString::fromStdString(Chip().Name)),
                               title_))
        return false;
    // A monitor's DDC: the user says so first.
    const QString caution = write ? Programmer().WriteCaution() : QString();
    if (!caution.isEmpty()
        && !prompter_.AskYesNo(&host_.Widget(), Sentence(caution) + QStringLiteral(".\n\n") + Tr8(Texts::DdcWriteQuestion),
                               Tr8(Texts::TitleWriteChip)))
        return false;
    if (ask && !ask())
        return false;
    host_.SetStatusError(QString());
    // What the way says before it starts: its cost (SMBus byte by byte), a
    // driver beside a read, write-protected blocks.
    QStringList notes;
    for (const QString& n : {Programmer().CostNote(Chip()), access_.Notice(uses == Uses::PageWrite)})
        if (!n.isEmpty())
            notes << n;
    host_.SetStatusNote(notes.isEmpty() ? QString() : Sentence(notes.join(QStringLiteral("; "))) + QLatin1Char('.'));
    started_ = true;
    g_stop = 0;
    g_signalled = 0;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sa.sa_flags = SA_RESETHAND; // a second one ends the program at once
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
    ShowProgress();
    Programmer().BeginOperation();
    return true;
}

ChipProgrammer& ChipRun::Programmer() { return access_.Programmer(); }

const volatile std::sig_atomic_t* ChipRun::StopFlag() { return &g_stop; }

const chip& ChipRun::Chip() const { return access_.ChosenChip(); }

void ChipRun::ShowProgress()
{
    progress_.emplace(host_, ProgressScope::Text{title_, bytes_ < 0 ? Chip().Size : bytes_, true}, &g_stop);
}

void ChipRun::Free()
{
    if (progress_)
        progress_->Free();
}

void ChipRun::End(const TransferOutcome& r, const char* doneText, const char* stoppedText, const TransferStep& step,
                  const QString& more, const QString& howFar)
{
    const auto withMore = [&more](const QString& text) { return more.isEmpty() ? text : text + QStringLiteral("\n\n") + more; };
    const QString at = HexAt(std::max(r.Address, 0), Chip().Size);
    if (r.Result == TransferResult::Done) {
        Free();
        prompter_.Message(Tr8(doneText), Tr8(Texts::TitleOk));
        return;
    }
    if (r.Result == TransferResult::Interrupted) {
        // Asked for: the line is fine and stays open.
        Free();
        const QString said = Tr8(stoppedText).arg(at, Tr8(g_signalled ? Texts::CauseSignal : Texts::CauseEscape));
        host_.SetStatusError(said);
        if (g_signalled) {
            // Nobody is at the window: the terminal is told, and the program ends.
            std::fprintf(stderr, "burnwick: %s\n", said.toUtf8().constData());
            return;
        }
        // A stop the user asked for is no error: the box is titled as the command.
        prompter_.Message(withMore(Tr8(Texts::TransferInterrupted).arg(at).arg(std::max(r.Address, 0)).arg(Chip().Size)), title_);
        host_.FocusPageAfterError();
        return;
    }
    const QString line = Programmer().FailureText();
    const QString cause = TransferCause(r.Result, line);
    const bool own = Programmer().OwnFailureWords();
    retried_ = Programmer().Retried;
    const QString words = TransferFailureWords(step, access_.PortShown(), Chip().Size, r, line, false, howFar, own);
    // A failure is shown over the progress window, which goes after it; a
    // way with words of its own is not given the gateway's "Receive error".
    prompter_.Message(withMore(own ? Beneath(QString(), words) : Beneath(Tr8(TransferFailureText(r.Result)), words)),
                      Tr8(Texts::TitleError));
    Free();
    access_.ClosePort();
    host_.SetStatusError(Tr8(stoppedText).arg(at, cause));
    host_.FocusPageAfterError();
}

void ChipRun::EndCheck(const ChipCheck& check, const char* stoppedText, const TransferStep& step)
{
    if (check.What == ChipCheck::Verdict::Failed) {
        End(check.Failure, nullptr, stoppedText, step);
        return;
    }
    Free();
    QString said = Sentence(check.Words);
    if (!said.endsWith(QLatin1Char('?')))
        said += QLatin1Char('.');
    host_.SetStatusError(said);
    prompter_.Message(said, Tr8(Texts::TitleError));
    host_.FocusPageAfterError();
}
