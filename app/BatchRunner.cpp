#include "app/BatchRunner.h"

#include <QMetaObject>
#include <QThread>

BatchRunner::BatchRunner(QObject* parent, Shown shown) : QObject(parent), shown_(std::move(shown)) {}

BatchRunner::~BatchRunner()
{
    if (!thread_)
        return;
    Stop();
    Stop();
    thread_->wait();
    delete thread_;
}

void BatchRunner::Post(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void BatchRunner::Start(const Job& job, const ConnectRequest& request, const BatchSettings& settings, bool newJob)
{
    Join();
    running_ = true;
    stops_ = 0;
    hardStop_ = 0;
    waiting_ = next_ = stopped_ = false;
    thread_ = QThread::create([this, job, request, settings, newJob] { Work(job, request, settings, newJob); });
    thread_->start();
}

void BatchRunner::Join()
{
    if (!thread_)
        return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void BatchRunner::Next()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (!waiting_)
        return;
    next_ = true;
    wake_.notify_all();
}

void BatchRunner::Stop()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (!running_)
        return;
    ++stops_;
    stopped_ = true;
    if (stops_ > 1)
        hardStop_ = 1;
    if (session_)
        stops_ > 1 ? session_->HardStop() : session_->Stop();
    wake_.notify_all();
}

bool BatchRunner::WaitForNext(int nth)
{
    std::unique_lock<std::mutex> hold(lock_);
    waiting_ = true;
    next_ = false;
    Post([this, nth] {
        if (shown_.NextWanted)
            shown_.NextWanted(nth);
    });
    wake_.wait(hold, [this] { return next_ || stopped_; });
    waiting_ = false;
    return next_ && !stopped_;
}

void BatchRunner::Work(Job job, ConnectRequest request, BatchSettings settings, bool newJob)
{
    BatchEnd end;
    end.Counts.Left = settings.Units;
    auto finish = [this](const BatchEnd& e) {
        Post([this, e] {
            Join();
            {
                std::lock_guard<std::mutex> hold(lock_);
                running_ = false;
            }
            if (shown_.Ended)
                shown_.Ended(e);
        });
    };
    Connection connection;
    request.Stop = &hardStop_;
    const ConnectOutcome opened = connection.Open(request);
    if (!opened.Ok()) {
        Post([this, opened, request] {
            if (shown_.ConnectFailed)
                shown_.ConnectFailed(opened, request.Port);
        });
        end.What = BatchEnd::Why::Stopped;
        finish(end);
        return;
    }
    const QString refusal = connection.Refusal(job.Chip, true);
    QString why;
    const UnitPlace place = PlaceOf(job, request.Port);
    bool changed = false;
    std::unique_ptr<Ledger> ledger = refusal.isEmpty() ? StartLedger(job, place, newJob, why, changed) : nullptr;
    if (!ledger) {
        connection.Close();
        const QString said = refusal.isEmpty() ? why : refusal;
        Post([this, said, changed] {
            if (shown_.Refused)
                shown_.Refused(said, changed);
        });
        end.What = BatchEnd::Why::Stopped;
        finish(end);
        return;
    }
    const std::vector<LedgerUnit> voided = ledger->Voided(), running = ledger->Running();
    Post([this, voided, running] {
        if (shown_.Started)
            shown_.Started(voided, running);
    });

    BatchSession session(job, *ledger, place);
    {
        std::lock_guard<std::mutex> hold(lock_);
        session_ = &session;
        if (stops_ > 1)
            session.HardStop();
        else if (stops_ == 1)
            session.Stop();
    }
    BatchEvents e;
    e.Confirm = [this](int nth) { return WaitForNext(nth); };
    e.Waiting = [this](ChipWait what, const QString&) {
        Post([this, what] {
            if (shown_.Waiting)
                shown_.Waiting(what);
        });
    };
    e.UnitStarts = [this](int nth) {
        Post([this, nth] {
            if (shown_.UnitStarts)
                shown_.UnitStarts(nth);
        });
    };
    const int size = job.Chip.Size;
    auto percent = std::make_shared<int>(-1);
    e.Write.StepStarts = [this, percent](WriteStep step, int) {
        *percent = -1;
        Post([this, step] {
            if (shown_.Step)
                shown_.Step(step);
        });
    };
    // Only a change of the share is worth a repaint.
    e.Write.Progress = [this, percent, size](int address) {
        const int p = size > 0 ? int(qint64(address) * 100 / size) : 0;
        if (p == *percent)
            return;
        *percent = p;
        Post([this, p] {
            if (shown_.Progress)
                shown_.Progress(p);
        });
    };
    e.UnitEnded = [this](const UnitRun& u, const BatchCounts& n) {
        Post([this, u, n] {
            if (shown_.UnitEnded)
                shown_.UnitEnded(u, n);
        });
    };
    end = session.Run(connection.Programmer(), settings, e);
    {
        std::lock_guard<std::mutex> hold(lock_);
        session_ = nullptr;
    }
    connection.Close();
    finish(end);
}
