// batch run: one unit a chip, on the way and port of the command line. Where
// the way sees acknowledges the run sees each chip put on and taken off; on
// the gateway the user presses Enter. Ctrl-C ends the batch after the chip in
// hand, a second Ctrl-C after the page or byte on the bus.
#include "cli/BatchCommand.h"
#include "cli/ChipRun.h"
#include "cli/ExitCodes.h"
#include "cli/Messages.h"

#include "batch/BatchSession.h"

#include <csignal>
#include <signal.h>
#include <cstdio>

namespace {

BatchSession* gSession = nullptr;

void OnBatchInterrupt(int)
{
    // The first ends the batch after the chip in hand; the second stops the transfer.
    if (CliInterrupt && gSession)
        gSession->HardStop();
    else if (gSession)
        gSession->Stop();
    CliInterrupt = 1;
}

QString Values(const Job& job, const UnitRun& u)
{
    QStringList s;
    for (size_t k = 0; k < job.Fields.size() && k < u.Stamped.Fields.size(); ++k)
        s << QStringLiteral("%1 %2").arg(job.Fields[k].Name, u.Stamped.Fields[k].Shown);
    if (s.isEmpty())
        for (size_t k = 0; k < job.Fields.size() && k < u.Numbers.Values.size(); ++k)
            if (job.Fields[k].Numbered)
                s << QStringLiteral("%1 %2").arg(job.Fields[k].Name).arg(qulonglong(u.Numbers.Values[k]));
    return s.join(QStringLiteral(", "));
}

}  // namespace

int BatchRun(const Options& given, const Job& job)
{
    Options o = given;
    CatalogueRow row = *job.Row;
    row.Row = job.Chip;
    o.Chip = &row;
    const UnitPlace place = PlaceOf(job, o.Port);
    QString why;
    bool refused = false;
    std::unique_ptr<Ledger> ledger = StartLedger(job, place, o.NewJob, why, refused);
    if (!ledger) {
        Err(QStringLiteral("burnwick-cli: ") + why);
        return refused ? kUsage : kFailed;
    }
    if (!ledger->Warning().isEmpty())
        Err(QStringLiteral("burnwick-cli: warning: ") + ledger->Warning());
    for (const LedgerUnit& u : ledger->Voided())
        Err(QStringLiteral("burnwick-cli: unit %1 recorded void: %2").arg(u.Id).arg(u.Cause));
    for (const LedgerUnit& u : ledger->Running())
        Err(QStringLiteral("burnwick-cli: unit %1 is under way on %2 (run %3), which is still running: left alone")
                .arg(u.Id).arg(u.Station).arg(u.Run));

    RunContext run(o);
    Connection connection;
    int failedCode = kFailed;
    if (!Connect(o, run, connection, true, failedCode))
        return failedCode;
    BatchSession session(job, *ledger, place);
    gSession = &session;
    // Without SA_RESTART: Ctrl-C while the run waits for Enter ends the wait.
    struct sigaction action {};
    action.sa_handler = OnBatchInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    BatchEvents events;
    events.Waiting = [](ChipWait, const QString& text) { Err(QStringLiteral("burnwick-cli: ") + text); };
    events.Confirm = [](int) {
        Err(QStringLiteral("burnwick-cli: press Enter when it is on"));
        char line[256];
        if (CliInterrupt)
            return false;
        if (!std::fgets(line, sizeof line, stdin)) {
            if (!CliInterrupt)
                Err(QStringLiteral("burnwick-cli: no more input: the batch ends"));
            return false;
        }
        return !CliInterrupt;
    };
    events.UnitEnded = [&](const UnitRun& u, const BatchCounts&) {
        const bool pass = u.What == UnitRun::End::Done || (u.What == UnitRun::End::LogLost && u.Step.isEmpty());
        Out(QStringLiteral("unit %1: %2: %3 (%4 ms)")
                .arg(u.Numbers.Unit)
                .arg(Values(job, u), pass ? QStringLiteral("PASS") : QStringLiteral("FAIL at %1: %2").arg(u.Step, u.Cause))
                .arg(u.Milliseconds));
        std::fflush(stdout);
    };
    BatchSettings settings;
    settings.Units = o.Units;
    settings.StopOnFail = o.StopOnFail;
    settings.SettleMs = o.SettleMs;
    const BatchEnd end = session.Run(connection.Programmer(), settings, events);
    connection.Close();
    gSession = nullptr;

    int code = end.Counts.Failed || end.Counts.Void || end.Counts.Left ? kFailed : kDone;
    switch (end.What) {
    case BatchEnd::Why::RanOut:
        Err(QStringLiteral("burnwick-cli: %1 before the %2 asked for").arg(end.Text, Counted(o.Units, "unit", "units")));
        code = kMismatch;
        break;
    case BatchEnd::Why::LedgerLost:
    case BatchEnd::Why::LogLost:
        Err(QStringLiteral("burnwick-cli: %1: the batch stops before the next chip").arg(end.Text));
        code = kFailed;
        break;
    case BatchEnd::Why::StoppedOnFail:
        Err(QStringLiteral("burnwick-cli: a unit failed: the batch stops (--stop-on-fail)"));
        break;
    case BatchEnd::Why::Stopped:
        code = kInterrupted;
        break;
    case BatchEnd::Why::AllDone:
    case BatchEnd::Why::NoMoreChips:
        break;
    }
    const BatchCounts& n = end.Counts;
    Err(QStringLiteral("burnwick-cli: %1 done, %2 failed, %3 void, %4 left").arg(n.Done).arg(n.Failed).arg(n.Void).arg(n.Left));
    return code;
}
