// batch run: one unit a chip, on the way and port of the command line. The
// user puts each chip on and presses Enter; Ctrl-C ends the batch after the
// chip in hand, a second Ctrl-C after the page or byte on the bus.
#include "cli/BatchCommand.h"
#include "cli/ChipRun.h"
#include "cli/ExitCodes.h"
#include "cli/Messages.h"

#include "batch/UnitRun.h"

#include <QFileInfo>
#include <QSysInfo>

#include <csignal>
#include <signal.h>
#include <cstdio>
#include <string>

namespace {

volatile std::sig_atomic_t gHardStop = 0;

void OnBatchInterrupt(int)
{
    // The first ends the batch after the chip in hand; the second stops the transfer.
    if (CliInterrupt)
        gHardStop = 1;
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
    if (job.Ledger.isEmpty()) {
        Err(QStringLiteral("burnwick-cli: the job %1 names no ledger: a batch never runs without one").arg(job.File));
        return kUsage;
    }
    Options o = given;
    CatalogueRow row = *job.Row;
    row.Row = job.Chip;
    o.Chip = &row;
    bool missing = false;
    QString why;
    std::unique_ptr<Ledger> ledger = Ledger::Open(job.Ledger, true, missing, why);
    if (!ledger) {
        Err(QStringLiteral("burnwick-cli: ") + why);
        return kFailed;
    }
    if (!ledger->Warning().isEmpty())
        Err(QStringLiteral("burnwick-cli: warning: ") + ledger->Warning());
    UnitPlace place;
    place.Station = QStringLiteral("%1 %2").arg(QSysInfo::machineHostName(), o.Port);
    place.LogFile = job.Log;
    place.BackupFolder = job.Log.isEmpty() ? job.Folder : QFileInfo(job.Log).absolutePath();
    if (!ledger->Start(place.Station, why)) {
        Err(QStringLiteral("burnwick-cli: ") + why);
        return kFailed;
    }
    for (const LedgerUnit& u : ledger->Voided())
        Err(QStringLiteral("burnwick-cli: unit %1 recorded void: %2").arg(u.Id).arg(u.Cause));
    for (const LedgerUnit& u : ledger->Running())
        Err(QStringLiteral("burnwick-cli: unit %1 is under way on %2 (run %3), which is still running: left alone")
                .arg(u.Id).arg(u.Station).arg(u.Run));

    // Without SA_RESTART: Ctrl-C while the run waits for Enter ends the wait.
    struct sigaction action {};
    action.sa_handler = OnBatchInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    int done = 0, failed = 0;
    int code = kDone;
    for (int k = 0; k < o.Units; ++k) {
        Err(QStringLiteral("burnwick-cli: unit %1 of %2: put the chip on and press Enter").arg(k + 1).arg(o.Units));
        char line[256];
        if (CliInterrupt || !std::fgets(line, sizeof line, stdin)) {
            if (!CliInterrupt)
                Err(QStringLiteral("burnwick-cli: no more input: the batch ends"));
            break;
        }
        if (CliInterrupt)
            break;
        RunContext run(o);
        Connection connection;
        int failedCode = kFailed;
        // The first Ctrl-C ends the batch after the chip in hand, a second the transfer.
        if (!Connect(o, run, connection, true, failedCode, &gHardStop)) {
            code = failedCode;
            break;
        }
        ChipProgrammer& programmer = connection.Programmer();
        UnitRun u = RunUnit(programmer, job, *ledger, place, WriteEvents());
        connection.Close();
        if (u.What == UnitRun::End::RanOut) {
            Err(QStringLiteral("burnwick-cli: %1 before the %2 asked for").arg(u.Why, Counted(o.Units, "unit", "units")));
            code = kMismatch;
            break;
        }
        if (u.What == UnitRun::End::LedgerLost || (u.What == UnitRun::End::LogLost && u.Numbers.Unit == 0)) {
            Err(QStringLiteral("burnwick-cli: %1: the batch stops before the next chip").arg(u.Why));
            code = kFailed;
            break;
        }
        const bool pass = u.What == UnitRun::End::Done || (u.What == UnitRun::End::LogLost && u.Step.isEmpty());
        Out(QStringLiteral("unit %1: %2: %3 (%4 ms)")
                .arg(u.Numbers.Unit)
                .arg(Values(job, u), pass ? QStringLiteral("PASS") : QStringLiteral("FAIL at %1: %2").arg(u.Step, u.Cause))
                .arg(u.Milliseconds));
        std::fflush(stdout);
        pass ? ++done : ++failed;
        if (!pass && o.StopOnFail) {
            Err(QStringLiteral("burnwick-cli: unit %1 failed: the batch stops (--stop-on-fail)").arg(u.Numbers.Unit));
            break;
        }
        if (u.What == UnitRun::End::LogLost) {
            Err(QStringLiteral("burnwick-cli: %1: the batch stops before the next chip").arg(u.Why));
            code = kFailed;
            break;
        }
    }
    Err(QStringLiteral("burnwick-cli: %1 done, %2 failed").arg(done).arg(failed));
    if (CliInterrupt)
        return kInterrupted;
    if (code != kDone)
        return code;
    return failed || done < o.Units ? kFailed : kDone;
}
