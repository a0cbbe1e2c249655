#include "batch/BatchSession.h"

#include "base/ByteImage.h"

#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <chrono>
#include <thread>

std::unique_ptr<Ledger> StartLedger(const Job& job, const UnitPlace& place, bool newJob, QString& why, bool& refused)
{
    refused = false;
    if (job.Ledger.isEmpty()) {
        refused = true;
        why = QStringLiteral("the job %1 names no ledger: a batch never runs without one").arg(job.File);
        return nullptr;
    }
    bool missing = false;
    std::unique_ptr<Ledger> ledger = Ledger::Open(job.Ledger, true, missing, why);
    if (!ledger)
        return nullptr;
    QString changed;
    if (!ledger->Changed(job, changed, why))
        return nullptr;
    if (!changed.isEmpty() && !newJob) {
        why = QStringLiteral("%1: run it as a new job (--new-job) if that is meant; its numbers go on either way").arg(changed);
        refused = true;
        return nullptr;
    }
    if (!ledger->Start(place.Station, why))
        return nullptr;
    for (const LedgerUnit& u : ledger->Voided())
        if (!LogVoided(place, u, why))
            return nullptr;
    return ledger;
}

UnitPlace PlaceOf(const Job& job, const QString& port)
{
    UnitPlace place;
    place.Station = QStringLiteral("%1 %2").arg(QSysInfo::machineHostName(), port);
    place.LogFile = job.Log;
    place.BackupFolder = job.Log.isEmpty() ? job.Folder : QFileInfo(job.Log).absolutePath();
    return place;
}

void BatchSession::Sleep(int ms)
{
    // In short steps, so that a Stop ends a wait at once.
    for (int left = ms; left > 0 && !stop_; left -= 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
}

bool BatchSession::Answers(ChipProgrammer& prog)
{
    // A current-address read of one byte: nothing is written, whatever the chip.
    QByteArray out;
    bool answered = false;
    const TransferOutcome t = prog.ProbeRead(job_.Chip.Bus.Address, {}, 1, out, answered);
    return t.Result == TransferResult::Done && answered;
}

BatchSession::Seen BatchSession::WaitFor(ChipProgrammer& prog, bool present, const BatchSettings& s)
{
    // A clip that touches and lets go answers now and then: the state must
    // hold for the settle time before it counts.
    auto since = std::chrono::steady_clock::now();
    while (!stop_) {
        const auto now = std::chrono::steady_clock::now();
        if (Answers(prog) != present)
            since = now;
        else if (now - since >= std::chrono::milliseconds(s.SettleMs))
            return present ? Seen::Chip : Seen::Nothing;
        Sleep(s.PollMs);
    }
    return Seen::Stopped;
}

bool BatchSession::ReadsAs(ChipProgrammer& prog, const UnitRun& last)
{
    if (!last.FactoryId.isEmpty()) {
        QString id, why;
        QByteArray bytes;
        // A chip's own ID tells it from any other, whatever it holds.
        if (ReadFactoryId(prog, job_, id, bytes, why))
            return id == last.FactoryId;
    }
    // The bytes the unit changed against the job's image tell one unit from
    // another; a job without fields is told by the whole image.
    const QByteArray& want = last.Stamped.Image;
    int from = 0, to = int(want.size());
    if (!last.Stamped.Changed.empty()) {
        from = *std::min_element(last.Stamped.Changed.begin(), last.Stamped.Changed.end());
        to = *std::max_element(last.Stamped.Changed.begin(), last.Stamped.Changed.end()) + 1;
    }
    BufferImage got(int(want.size()));
    const TransferOutcome t = prog.Read(job_.Chip, got, from, to - from, nullptr);
    return t.Result == TransferResult::Done && got.Data().mid(from, to - from) == want.mid(from, to - from);
}

BatchEnd BatchSession::Run(ChipProgrammer& prog, const BatchSettings& s, const BatchEvents& e)
{
    prog.Interrupt = &hard_;
    const bool sees = prog.SeesAcknowledge();
    BatchEnd end;
    BatchCounts& n = end.Counts;
    n.Left = s.Units;
    auto say = [&](ChipWait w, const QString& text) {
        if (e.Waiting)
            e.Waiting(w, text);
    };
    UnitRun last;
    bool haveLast = false;
    while (n.Left > 0) {
        const int nth = n.Done + n.Failed + n.Void + 1;
        if (stop_) {
            end.What = BatchEnd::Why::Stopped;
            break;
        }
        // Numbers that have run out end the batch before a chip is asked for.
        Reservation next;
        QString why;
        if (!ledger_.Peek(job_, next, why) || next.RanOut) {
            end.What = next.RanOut ? BatchEnd::Why::RanOut : BatchEnd::Why::LedgerLost;
            end.Text = next.RanOut ? next.RanOutWhy : why;
            break;
        }
        say(ChipWait::PutOn, QStringLiteral("unit %1 of %2: put the chip on").arg(nth).arg(s.Units));
        if (sees) {
            if (WaitFor(prog, true, s) == Seen::Stopped)
                continue;
        } else {
            if (!e.Confirm || !e.Confirm(nth)) {
                end.What = stop_ ? BatchEnd::Why::Stopped : BatchEnd::Why::NoMoreChips;
                break;
            }
            if (stop_)
                continue;
        }
        if (haveLast && ReadsAs(prog, last)) {
            say(ChipWait::SameChip, QStringLiteral("the chip in hand reads as unit %1, just written%2: it is not programmed again")
                                        .arg(last.Numbers.Unit)
                                        .arg(last.FactoryId.isEmpty() ? QString() : QStringLiteral(" (its factory ID %1)").arg(last.FactoryId)));
            if (sees) {
                say(ChipWait::TakeOff, QStringLiteral("take the chip off"));
                WaitFor(prog, false, s);
            }
            continue;
        }
        if (e.UnitStarts)
            e.UnitStarts(nth);
        prog.BeginOperation();
        UnitRun u = RunUnit(prog, job_, ledger_, place_, e.Write);
        if (u.What == UnitRun::End::RanOut) {
            end.What = BatchEnd::Why::RanOut;
            end.Text = u.Why;
            break;
        }
        if (u.What == UnitRun::End::LedgerLost) {
            end.What = BatchEnd::Why::LedgerLost;
            end.Text = u.Why;
            break;
        }
        const bool pass = u.What == UnitRun::End::Done || (u.What == UnitRun::End::LogLost && u.Step.isEmpty());
        const bool isVoid = !pass && prog.Interrupted();
        pass ? ++n.Done : isVoid ? ++n.Void : ++n.Failed;
        --n.Left;
        if (e.UnitEnded)
            e.UnitEnded(u, n);
        if (u.What == UnitRun::End::LogLost) {
            end.What = BatchEnd::Why::LogLost;
            end.Text = u.Why;
            break;
        }
        if (!pass && s.StopOnFail && !isVoid) {
            end.What = BatchEnd::Why::StoppedOnFail;
            break;
        }
        haveLast = pass;
        if (pass)
            last = std::move(u);
        if (stop_) {
            end.What = BatchEnd::Why::Stopped;
            break;
        }
        if (sees && n.Left > 0) {
            say(ChipWait::TakeOff, QStringLiteral("unit %1 ended: take the chip off").arg(nth));
            WaitFor(prog, false, s);
        }
    }
    return end;
}
