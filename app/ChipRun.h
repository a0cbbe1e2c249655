#pragma once

#include "app/ProgressScope.h"

#include <QString>

#include <csignal>
#include <functional>
#include <optional>

class ChipProgrammer;
struct ChipCheck;
struct TransferStep;
class PageHost;
class ChipAccess;
class Prompter;
struct TransferOutcome;
struct chip;

// What every chip command of the window does around its transfer, written
// once. Start: only on an open port; with a page that reads whole where the
// command sends or compares it; and only what the way to the chip can do
// with the chip chosen (else why, in a box and the status line, before a
// byte is sent). Then the status line is cleared and the progress window
// goes up; Escape in it, or Ctrl-C (SIGINT, SIGTERM) in the terminal the
// program was started from, stops the transfer after the page, byte or
// replies under way. End says how it ended, as every chip command does.
// After a stop by a signal the program ends (exit 130) once the run is over,
// with what the status line says on standard error instead of a box.
class ChipRun {
public:
    enum class Uses {
        Chip,      // reads the chip only
        Page,      // compares the page with the chip
        PageWrite, // writes the page into the chip
    };

    // `title` names the command as its menu does ("Read Chip"): the
    // progress window's title, and that of the box of a stop; `bytes` is
    // what the progress window counts to (-1: the chip's size; 0: not bytes).
    ChipRun(PageHost& host, ChipAccess& access, Prompter& prompter, const QString& title, qint64 bytes = -1);
    ~ChipRun();
    ChipRun(const ChipRun&) = delete;
    ChipRun& operator=(const ChipRun&) = delete;

    // False, with the refusal said, when the command cannot run; or when
    // `ask`, put once nothing stands in the way and before the progress
    // window comes up, is answered no.
    bool Start(Uses uses, const std::function<bool()>& ask = nullptr);

    ChipProgrammer& Programmer();
    const chip& Chip() const;
    // The progress window; null while it is put away for a question.
    ProgressScope* Progress() { return progress_ ? &*progress_ : nullptr; }
    // Put away while a question is asked, and up again for the transfer
    // that follows; Escape goes on stopping it.
    void HideProgress() { progress_.reset(); }
    void ShowProgress();
    // The progress window goes before the command's own last word.
    void Free();

    // The end of a transfer that did not run to its end, or of one that did
    // (`doneText`, in a box). `stoppedText` is the status line's account of
    // where it stopped and why; a failure's box says beneath its own text
    // what the command line says of it (`step`, with `howFar` where counting
    // bytes would mislead); `more` follows.
    void End(const TransferOutcome& r, const char* doneText, const char* stoppedText, const TransferStep& step,
             const QString& more = QString(), const QString& howFar = QString());

    // The end of a command that the check of the chip against its row
    // stopped: its failed read as End says it, or what was seen, in a box
    // and the status line.
    void EndCheck(const ChipCheck& check, const char* stoppedText, const TransferStep& step);

    // The core's texts (a refusal, a likely cause) begin in lower case, to
    // follow a word on the command line; in the window they are a sentence.
    static QString Sentence(QString text);
    // What stops a transfer (Escape, Ctrl-C), given to the way when it is opened.
    static const volatile std::sig_atomic_t* StopFlag();
    // A box's own text with the command line's words for the same failure
    // beneath it, as a sentence.
    static QString Beneath(const QString& text, const QString& words);

private:
    PageHost& host_;
    ChipAccess& access_;
    Prompter& prompter_;
    std::optional<ProgressScope> progress_;
    bool started_ = false;
    QString title_;
    qint64 bytes_ = 0;
    int retried_ = 0; // the way's retries, kept where a failure closes the port
    struct sigaction oldInt_ {}, oldTerm_ {};
};
