#pragma once

#include "batch/JobFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The ledger of a batch: which numbers were given to which unit and what
// became of each, shared by every station that draws from it. A SQLite file
// on this PC's own disk, or a PostgreSQL database for a line of machines.
// A number is committed before a byte of its chip is written, so that no
// crash can give it twice.
class LedgerDb;

struct LedgerValue {
    QString Field;
    uint64_t Value = 0;
    QString Shown;
};

struct LedgerUnit {
    qint64 Id = 0;
    qint64 Run = 0;
    QString Station;
    QString Reserved;          // when its numbers were drawn (UTC)
    QString Outcome;           // done, failed, void; empty while under way
    QString Step, Cause;       // a failure's step and cause, a void's why
    QString Finished;          // when the outcome was recorded
    bool Written = true;       // whether the chip may have seen a write
    qint64 ReusedBy = 0;       // its numbers went to that unit (reuse-unwritten)
    std::vector<LedgerValue> Values;
};

struct Reservation {
    qint64 Unit = 0;
    std::vector<uint64_t> Values; // one a field of the job, 0 for one without a number
    bool RanOut = false;          // no unit drawn: this field's numbers have run out
    QString RanOutWhy;
};

class Ledger {
public:
    static constexpr int kSchemaVersion = 2;
    ~Ledger();

    // A ledger as the job names it: a postgresql:// URL (without a
    // password: libpq takes it from ~/.pgpass, PGPASSFILE or a service), or
    // a file. Without `create`, a file that does not exist yet is not made:
    // `missing` is set and no ledger returned.
    static std::unique_ptr<Ledger> Open(const QString& where, bool create, bool& missing, QString& why);
    // Said of a ledger that works but is at risk (SQLite on a network share).
    QString Warning() const { return warning_; }
    QString Kind() const; // "SQLite" or "PostgreSQL"

    // A run of a station: its lease taken, and every reservation without an
    // outcome of a station no longer running recorded void. Those of
    // stations still running are left alone, and listed.
    bool Start(const QString& station, QString& why);
    qint64 Run() const { return run_; }
    const std::vector<LedgerUnit>& Voided() const { return voided_; }
    const std::vector<LedgerUnit>& Running() const { return running_; }

    // The next unit's numbers, drawn and committed (Start first).
    bool Reserve(const Job& job, Reservation& out, QString& why);
    // A unit's outcome: done, failed (with the step and cause; `written`
    // false when the chip surely saw no write) or void.
    bool Record(qint64 unit, const QString& outcome, const QString& step, const QString& cause, bool written, QString& why);
    // The numbers the next unit would get, without drawing them.
    bool Peek(const Job& job, Reservation& out, QString& why);
    // Where the ledger has no unit of this job yet but one of an earlier
    // job whose numbers it goes on from: what changed since (its image, its
    // map, a field), in words; empty otherwise.
    bool Changed(const Job& job, QString& changed, QString& why);
    // The units of the job, in the order drawn.
    bool Units(const Job& job, std::vector<LedgerUnit>& out, QString& why);

private:
    Ledger() = default;
    bool Schema(QString& why);
    bool Next(const Job& job, qint64 jobId, Reservation& out, QString& why);
    bool JobId(const Job& job, bool create, qint64& id, QString& why);
    std::unique_ptr<LedgerDb> db_;
    qint64 run_ = 0;
    QString station_, warning_;
    std::vector<LedgerUnit> voided_, running_;
};
