#pragma once

#include "batch/BatchSession.h"
#include "batch/JobFile.h"
#include "ways/Connection.h"

#include <QObject>

#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <vector>

// A batch run on a thread of its own, so that the window stays alive while
// a chip is waited for or written: the way opened there, the ledger started
// there (a database connection belongs to the thread that opened it), the
// session run. What the run says reaches the window's thread, in order,
// through `Shown`. Next answers the wait for a chip where the way cannot
// see one; Stop ends the batch after the chip in hand, a second Stop after
// the page or byte on the bus.
class QThread;

class BatchRunner : public QObject {
public:
    // Called on the window's thread.
    struct Shown {
        std::function<void(const ConnectOutcome& r, const QString& port)> ConnectFailed;
        // The way cannot write the job's chip, or the ledger cannot start:
        // why; `changed`: the job changed since the ledger's first unit of
        // it, and runs only as a new job.
        std::function<void(const QString& why, bool changed)> Refused;
        std::function<void(const std::vector<LedgerUnit>& voided, const std::vector<LedgerUnit>& running)> Started;
        std::function<void(ChipWait what)> Waiting;
        std::function<void(int nth)> NextWanted; // until Next or Stop
        std::function<void(int nth)> UnitStarts;
        std::function<void(WriteStep step)> Step;
        std::function<void(int percent)> Progress;
        std::function<void(const UnitRun& unit, const BatchCounts& counts)> UnitEnded;
        // Last of all, the way closed again.
        std::function<void(const BatchEnd& end)> Ended;
    };

    BatchRunner(QObject* parent, Shown shown);
    // A run still under way is stopped at once and waited for.
    ~BatchRunner() override;

    // `newJob`: a job changed since the ledger's first unit of it is taken as a new one.
    void Start(const Job& job, const ConnectRequest& request, const BatchSettings& settings, bool newJob);
    bool Running() const { return running_; }
    // The chip is on: the wait for it ends. Nothing while none is waited for.
    void Next();
    void Stop();
    int Stops() const { return stops_; }

private:
    void Work(Job job, ConnectRequest request, BatchSettings settings, bool newJob);
    bool WaitForNext(int nth);
    void Join(); // the thread of the last run, ended
    // Runs `f` on the window's thread, after what was posted before it.
    void Post(std::function<void()> f);

    Shown shown_;
    QThread* thread_ = nullptr; // a QThread: the serial port needs its event dispatcher
    bool running_ = false;
    int stops_ = 0;
    std::mutex lock_;
    std::condition_variable wake_;
    bool waiting_ = false, next_ = false, stopped_ = false;
    BatchSession* session_ = nullptr; // under lock_
    // The way's stop flag, given to it when it opens: raised by a second Stop,
    // it stops the transfer after the page or byte on the bus.
    volatile std::sig_atomic_t hardStop_ = 0;
};
