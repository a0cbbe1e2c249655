#pragma once
// What every command on the chip does around its transfer: connecting,
// the progress bar, and saying how a transfer or a check ended.

#include "cli/Interrupt.h"
#include "cli/Options.h"
#include "cli/ProgressBar.h"
#include "transfer/ChipProgrammer.h"
#include "ways/Connection.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct ChipCheck;
struct ProvenReadOutcome;
struct TransferOutcome;
struct TransferStep;
struct UnstableCell;
struct VerifyOutcome;

// What one run of a command on the chip reports with: the chip, the port as
// its messages name it, and the line's reason once a transfer has ended.
// Its last line, where a loose clip made the way try transfers again, says
// how many ("3 transfers retried").
struct RunContext {
    explicit RunContext(const Options& o);
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;
    const chip& Chip;
    QString Device;
    QString LineError; // set when the port closes, for a transfer that failed
    bool OwnWords = false; // LineError says a failure whole, in the way's own words
    bool Acknowledged = false; // the way sees the chip's acknowledge: every byte read came from a chip that answered
    int Retried = 0;       // transfers that went through when tried again
};

// Connects as the window's Connect does, and says why not in the command
// line's words. `stop` stops a transfer after the page or byte under way.
bool Connect(const Options& o, RunContext& run, Connection& connection, bool writes, int& code,
             const volatile std::sig_atomic_t* stop = &CliInterrupt);

// A failed transfer: what failed, where, and how far it had got. `howFar`
// says how far, where counting addresses would mislead (a write of only
// some pages); by default, the bytes below the address reached.
int TransferFailed(const RunContext& run, const TransferStep& step, const TransferOutcome& r, const QString& howFar = QString());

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
    {
        Bar bar(what);
        transfer(programmer, bar);
    }
    run.LineError = programmer.FailureText();
    run.OwnWords = programmer.OwnFailureWords();
    run.Acknowledged = programmer.SeesAcknowledge();
    run.Retried = programmer.Retried;
    connection.Close();
    return true;
}

// Says where the chip and the file differ: every difference on standard
// output (so it can be saved) when `all`, else the first few on standard
// error; then the count, the first address and the likely cause, `hint`.
int Mismatch(const Options& o, const QString& file, const QByteArray& want, const VerifyOutcome& v, const char* after,
             bool all, const QString& hint);

// The cells that read differently, one a line on standard output with the
// values seen ("0040: 3A 3B").
void ListUnstable(const std::vector<UnstableCell>& cells);

// A read before a write that cannot be trusted: what went wrong; nothing was written.
int ReadBeforeWriteFailed(const RunContext& run, const ProvenReadOutcome& r);

// The check of the chip against its row that ended a command: the failed
// transfer (`step`), or what was seen and `after` ("nothing was written"),
// with `code`.
int CheckFailed(const RunContext& run, const ChipCheck& check, const TransferStep& step, int code, const char* after);

// What a check that did not refuse leaves unknown, as notes.
void SayUnchecked(const ChipCheck& check);
