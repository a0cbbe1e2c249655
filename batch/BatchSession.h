#pragma once

#include "batch/UnitRun.h"

#include <QString>

#include <csignal>
#include <functional>
#include <memory>

// A batch run on one way: for each unit, a chip put on, the unit run on it
// (RunUnit), the outcome reported, and the chip taken off. The command line
// and the Batch window only put this into words; the window runs it on a
// worker thread, its callbacks coming from that thread.

// The ledger of a job, opened (made where it is a file not there yet) and
// its run started on `station`: the reservations of stations gone recorded
// void (Voided()), those of stations still running listed (Running()).
// Each unit voided gets its record in the log too. A job changed since the
// ledger's first unit of it (its image, map or fields) is refused, naming
// what changed (`refused` set), unless `newJob`.
std::unique_ptr<Ledger> StartLedger(const Job& job, const UnitPlace& place, bool newJob, QString& why, bool& refused);
// The station (this host and the way's port), the job's log and the folder
// of the backups (the log's).
UnitPlace PlaceOf(const Job& job, const QString& port);

struct BatchCounts {
    int Done = 0, Failed = 0, Void = 0;
    int Left = 0; // units asked for still to run
};

// What the run waits for, said once as each wait begins.
enum class ChipWait {
    PutOn,    // the next chip
    TakeOff,  // the chip in hand, its unit ended
    SameChip, // the chip in hand reads as the unit just written: not programmed again
};

struct BatchEvents {
    // Where the way cannot see a chip (the gateway): the user puts the next
    // chip on and says so (Enter, Next); `nth` counts the units of this run
    // from 1. False ends the batch (no more input, Stop). A front end whose
    // wait is its own wakes it on Stop.
    std::function<bool(int nth)> Confirm;
    std::function<void(ChipWait what, const QString& text)> Waiting;
    std::function<void(int nth)> UnitStarts;
    // A unit ended (done, failed, void), its ledger and log written.
    std::function<void(const UnitRun& unit, const BatchCounts& counts)> UnitEnded;
    WriteEvents Write; // the steps of each unit's write
};

struct BatchSettings {
    int Units = 1;
    bool StopOnFail = false;
    // Where the way sees acknowledges: a chip counts as put on (or taken
    // off) once it has answered (or not) this long, the clip settled.
    int SettleMs = 300;
    int PollMs = 20;
};

struct BatchEnd {
    enum class Why {
        AllDone,      // every unit asked for ran (some may have failed)
        Stopped,      // Stop (Ctrl-C) between or after chips
        NoMoreChips,  // Confirm said no
        StoppedOnFail,
        RanOut,       // a field's numbers have run out
        LedgerLost,   // the ledger or the log cannot be written: stopped before the next chip
        LogLost,
    };
    Why What = Why::AllDone;
    QString Text; // RanOut, LedgerLost, LogLost: why, in words
    BatchCounts Counts;
};

class BatchSession {
public:
    BatchSession(const Job& job, Ledger& ledger, const UnitPlace& place) : job_(job), ledger_(ledger), place_(place) {}

    // Runs the batch on `prog` (open for the whole run). Sets its Interrupt.
    BatchEnd Run(ChipProgrammer& prog, const BatchSettings& settings, const BatchEvents& events);

    // Safe from another thread and from a signal handler. Stop ends the
    // batch after the chip in hand, and any wait for a chip; HardStop also
    // the transfer after the page or byte on the bus, the unit recorded void.
    void Stop() { stop_ = 1; }
    void HardStop()
    {
        hard_ = 1;
        stop_ = 1;
    }
    bool StopAsked() const { return stop_ != 0; }

private:
    enum class Seen { Chip, Nothing, Stopped };
    // Waits until the chip answers (`present`) or does not, for the settle time.
    Seen WaitFor(ChipProgrammer& prog, bool present, const BatchSettings& s);
    bool Answers(ChipProgrammer& prog);
    // Whether the chip in hand reads as the unit `last` just written.
    bool ReadsAs(ChipProgrammer& prog, const UnitRun& last);
    void Sleep(int ms);

    const Job& job_;
    Ledger& ledger_;
    UnitPlace place_;
    volatile std::sig_atomic_t stop_ = 0, hard_ = 0;
};
