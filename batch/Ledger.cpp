#include "batch/Ledger.h"
#include "batch/FieldStamp.h"
#include "batch/LedgerDb.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <map>

#include <unistd.h>

namespace {

QString Now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }
// Values are kept as 16 hex digits: text that sorts as the numbers do.
QString Key(uint64_t v) { return QStringLiteral("%1").arg(qulonglong(v), 16, 16, QLatin1Char('0')).toUpper(); }
uint64_t FromKey(const QString& s) { return s.toULongLong(nullptr, 16); }

bool Fails(LedgerDb& db, QString&)
{
    db.Rollback();
    return false;
}

QString PartsText(const Job& job)
{
    QJsonObject o;
    for (const auto& [part, value] : job.Parts())
        o[part] = value;
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace

Ledger::~Ledger() = default;

bool Ledger::Changed(const Job& job, QString& changed, QString& why)
{
    changed.clear();
    qint64 id = 0;
    if (!JobId(job, false, id, why))
        return false;
    if (id)
        return true;
    // The job it goes on from: the latest that drew numbers for one of its fields.
    QSet<QString> numbered;
    for (const JobField& f : job.Fields)
        if (f.Numbered)
            numbered.insert(f.Name);
    std::vector<QStringList> rows, fields;
    if (!db_->Exec(QStringLiteral("SELECT id, COALESCE(parts, ''), first_file FROM jobs ORDER BY id DESC"), {}, &rows, why))
        return false;
    for (const QStringList& r : rows) {
        if (!db_->Exec(QStringLiteral("SELECT DISTINCT v.field FROM unit_values v JOIN units u ON u.id = v.unit WHERE u.job = ?"),
                       {r.value(0)}, &fields, why))
            return false;
        bool shares = false;
        for (const QStringList& f : fields)
            shares = shares || numbered.contains(f.value(0));
        if (!shares)
            continue;
        if (r.value(1).isEmpty()) {
            changed = QStringLiteral("the job differs from an earlier job of the ledger (%1), recorded before the ledger kept a job's "
                                     "parts, so what changed cannot be named").arg(r.value(2));
            return true;
        }
        const QJsonObject was = QJsonDocument::fromJson(r.value(1).toUtf8()).object();
        QStringList named;
        QSet<QString> seen;
        for (const auto& [part, value] : job.Parts()) {
            seen.insert(part);
            const QString before = was.value(part).toString();
            if (before == value)
                continue;
            if (part == QLatin1String("the map") && job.MapShipped && before.section(QLatin1Char(' '), 0, 0) == job.MapName)
                named << QStringLiteral("the shipped map %1 (changed by an update of the program)").arg(job.MapName);
            else
                named << (was.contains(part) ? part : part + QStringLiteral(" (new)"));
        }
        for (auto k = was.begin(); k != was.end(); ++k)
            if (!seen.contains(k.key()))
                named << k.key() + QStringLiteral(" (gone)");
        changed = QStringLiteral("since the ledger's first unit of this job (%1) %2 changed").arg(r.value(2), named.join(QStringLiteral(", ")));
        return true;
    }
    return true;
}

QString Ledger::Kind() const { return db_->Kind(); }

std::unique_ptr<Ledger> Ledger::Open(const QString& where, bool create, bool& missing, QString& why)
{
    missing = false;
    std::unique_ptr<Ledger> l(new Ledger);
    if (where.startsWith(QLatin1String("postgresql://")) || where.startsWith(QLatin1String("postgres://"))) {
        l->db_ = OpenPostgresLedger(where, why);
    } else {
        if (!create && !QFileInfo::exists(where)) {
            missing = true;
            return nullptr;
        }
        l->db_ = OpenSqliteLedger(where, l->warning_, why);
    }
    if (!l->db_ || !l->Schema(why))
        return nullptr;
    return l;
}

bool Ledger::Schema(QString& why)
{
    LedgerDb& db = *db_;
    const QString key = db.Serial(), text = db.BinaryText();
    const QStringList tables = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS ledger_meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        // The one row every draw locks, so that draws follow one another.
        QStringLiteral("CREATE TABLE IF NOT EXISTS ledger_lock (id INTEGER PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS jobs (id %1, identity TEXT NOT NULL UNIQUE, chip TEXT NOT NULL, "
                       "first_file TEXT NOT NULL, created TEXT NOT NULL, parts TEXT)").arg(key),
        QStringLiteral("CREATE TABLE IF NOT EXISTS runs (id %1, station TEXT NOT NULL, pid INTEGER NOT NULL, started TEXT NOT NULL)").arg(key),
        QStringLiteral("CREATE TABLE IF NOT EXISTS units (id %1, job INTEGER NOT NULL REFERENCES jobs(id), "
                       "run INTEGER NOT NULL REFERENCES runs(id), station TEXT NOT NULL, reserved TEXT NOT NULL, "
                       "outcome TEXT, step TEXT, cause TEXT, written INTEGER NOT NULL DEFAULT 1, finished TEXT, reused_by INTEGER)").arg(key),
        // A field's value is given once per ledger, whatever the job.
        QStringLiteral("CREATE TABLE IF NOT EXISTS unit_values (unit INTEGER NOT NULL REFERENCES units(id), field TEXT NOT NULL, "
                       "value %1 NOT NULL, shown TEXT NOT NULL, UNIQUE (field, value))").arg(text),
        QStringLiteral("CREATE INDEX IF NOT EXISTS units_open ON units (outcome)"),
        QStringLiteral("INSERT INTO ledger_lock (id) VALUES (1) ON CONFLICT DO NOTHING"),
        QStringLiteral("INSERT INTO ledger_meta (name, value) VALUES ('schema', '%1') ON CONFLICT DO NOTHING").arg(kSchemaVersion),
    };
    if (!db.BeginDraw(why))
        return false;
    for (const QString& t : tables)
        if (!db.Exec(t, {}, nullptr, why))
            return Fails(db, why);
    std::vector<QStringList> rows;
    if (!db.Exec(QStringLiteral("SELECT value FROM ledger_meta WHERE name = 'schema'"), {}, &rows, why))
        return Fails(db, why);
    // Version 1 kept no job's parts: what changed in a job could not be named.
    if (!rows.empty() && rows[0].value(0) == QLatin1String("1")) {
        if (!db.Exec(QStringLiteral("ALTER TABLE jobs ADD COLUMN parts TEXT"), {}, nullptr, why) ||
            !db.Exec(QStringLiteral("UPDATE ledger_meta SET value = '2' WHERE name = 'schema'"), {}, nullptr, why))
            return Fails(db, why);
        rows[0][0] = QStringLiteral("2");
    }
    if (rows.empty() || rows[0].value(0) != QString::number(kSchemaVersion)) {
        why = QStringLiteral("the ledger's schema is version %1; this program knows version %2")
                  .arg(rows.empty() ? QStringLiteral("(none)") : rows[0].value(0))
                  .arg(kSchemaVersion);
        return Fails(db, why);
    }
    return db.Commit(why);
}

bool Ledger::Start(const QString& station, QString& why)
{
    LedgerDb& db = *db_;
    station_ = station;
    std::vector<QStringList> rows;
    if (!db.BeginDraw(why))
        return false;
    if (!db.Exec(QStringLiteral("INSERT INTO runs (station, pid, started) VALUES (?, ?, ?) RETURNING id"),
                 {station, QString::number(qint64(getpid())), Now()}, &rows, why) ||
        rows.empty())
        return Fails(db, why);
    run_ = rows[0].value(0).toLongLong();
    if (!db.Commit(why) || !db.TakeLease(run_, why))
        return false;

    // Reservations left without an outcome: void those of runs whose
    // station has gone (a crash, a power cut, a kill), leave the others.
    voided_.clear();
    running_.clear();
    if (!db.BeginDraw(why))
        return false;
    if (!db.Exec(QStringLiteral("SELECT id, run, station, reserved FROM units WHERE outcome IS NULL AND run <> ? ORDER BY id"),
                 {QString::number(run_)}, &rows, why))
        return Fails(db, why);
    std::map<qint64, bool> alive;
    const QString when = Now();
    for (const QStringList& r : rows) {
        LedgerUnit u;
        u.Id = r.value(0).toLongLong();
        u.Run = r.value(1).toLongLong();
        u.Station = r.value(2);
        u.Reserved = r.value(3);
        if (!alive.count(u.Run))
            alive[u.Run] = db.Alive(u.Run);
        if (alive[u.Run]) {
            running_.push_back(u);
            continue;
        }
        u.Outcome = QStringLiteral("void");
        u.Cause = QStringLiteral("no outcome recorded, and its station (%1, run %2) is no longer running: found by run %3")
                      .arg(u.Station).arg(u.Run).arg(run_);
        if (!db.Exec(QStringLiteral("UPDATE units SET outcome = 'void', cause = ?, finished = ? WHERE id = ? AND outcome IS NULL"),
                     {u.Cause, when, QString::number(u.Id)}, nullptr, why))
            return Fails(db, why);
        std::vector<QStringList> values;
        if (!db.Exec(QStringLiteral("SELECT field, value, shown FROM unit_values WHERE unit = ?"), {QString::number(u.Id)}, &values, why))
            return Fails(db, why);
        for (const QStringList& v : values)
            u.Values.push_back({v.value(0), FromKey(v.value(1)), v.value(2)});
        voided_.push_back(u);
    }
    return db.Commit(why);
}

bool Ledger::JobId(const Job& job, bool create, qint64& id, QString& why)
{
    std::vector<QStringList> rows;
    const QString identity = QString::fromLatin1(job.Identity());
    if (!db_->Exec(QStringLiteral("SELECT id FROM jobs WHERE identity = ?"), {identity}, &rows, why))
        return false;
    if (rows.empty() && create &&
        !db_->Exec(QStringLiteral("INSERT INTO jobs (identity, chip, first_file, created, parts) VALUES (?, ?, ?, ?, ?) RETURNING id"),
                   {identity, QString::fromStdString(job.Chip.Name), job.File, Now(), PartsText(job)}, &rows, why))
        return false;
    id = rows.empty() ? 0 : rows[0].value(0).toLongLong();
    return true;
}

// Each numbered field goes on after the highest value the ledger gave it
// within the field's own range (by any job), or starts at its start.
bool Ledger::Next(const Job& job, qint64 jobId, Reservation& out, QString& why)
{
    out = Reservation();
    if (job.Policy == JobPolicy::ReuseUnwritten && jobId) {
        // A number whose chip surely saw no write goes to the next chip.
        std::vector<QStringList> rows;
        if (!db_->Exec(QStringLiteral("SELECT id FROM units WHERE job = ? AND outcome = 'failed' AND written = 0 AND reused_by IS NULL "
                                      "ORDER BY id LIMIT 1"),
                       {QString::number(jobId)}, &rows, why))
            return false;
        if (!rows.empty()) {
            const QString from = rows[0].value(0);
            if (!db_->Exec(QStringLiteral("SELECT field, value FROM unit_values WHERE unit = ?"), {from}, &rows, why))
                return false;
            QHash<QString, uint64_t> given;
            for (const QStringList& r : rows)
                given.insert(r.value(0), FromKey(r.value(1)));
            for (const JobField& f : job.Fields)
                out.Values.push_back(f.Numbered ? given.value(f.Name) : 0);
            out.Unit = -from.toLongLong(); // taken over, not new
            return true;
        }
    }
    for (const JobField& f : job.Fields) {
        if (!f.Numbered) {
            out.Values.push_back(0);
            continue;
        }
        std::vector<QStringList> rows;
        if (!db_->Exec(QStringLiteral("SELECT MAX(value) FROM unit_values WHERE field = ? AND value >= ? AND value <= ?"),
                       {f.Name, Key(f.Start), Key(f.Last)}, &rows, why))
            return false;
        uint64_t next = f.Start;
        if (!rows.empty() && !rows[0].value(0).isEmpty()) {
            const uint64_t highest = FromKey(rows[0].value(0));
            if (f.Last - highest < f.Step) {
                out.RanOut = true;
                out.RanOutWhy = QStringLiteral("the numbers of field '%1' have run out: %2 was given, and its last is %3")
                                    .arg(f.Name, ShowNumber(f, highest), ShowNumber(f, f.Last));
                return true;
            }
            next = highest + f.Step;
        }
        out.Values.push_back(next);
    }
    return true;
}

bool Ledger::Peek(const Job& job, Reservation& out, QString& why)
{
    qint64 jobId = 0;
    return JobId(job, false, jobId, why) && Next(job, jobId, out, why);
}

bool Ledger::Reserve(const Job& job, Reservation& out, QString& why)
{
    LedgerDb& db = *db_;
    if (!db.BeginDraw(why))
        return false;
    qint64 jobId = 0;
    if (!JobId(job, true, jobId, why) || !Next(job, jobId, out, why))
        return Fails(db, why);
    if (out.RanOut) {
        db.Rollback();
        return true;
    }
    std::vector<QStringList> rows;
    if (!db.Exec(QStringLiteral("INSERT INTO units (job, run, station, reserved) VALUES (?, ?, ?, ?) RETURNING id"),
                 {QString::number(jobId), QString::number(run_), station_, Now()}, &rows, why) ||
        rows.empty())
        return Fails(db, why);
    const qint64 taken = -out.Unit;
    out.Unit = rows[0].value(0).toLongLong();
    if (taken > 0) {
        if (!db.Exec(QStringLiteral("UPDATE unit_values SET unit = ? WHERE unit = ?"), {QString::number(out.Unit), QString::number(taken)},
                     nullptr, why) ||
            !db.Exec(QStringLiteral("UPDATE units SET reused_by = ? WHERE id = ?"), {QString::number(out.Unit), QString::number(taken)},
                     nullptr, why))
            return Fails(db, why);
    } else {
        for (size_t k = 0; k < job.Fields.size(); ++k) {
            const JobField& f = job.Fields[k];
            if (f.Numbered &&
                !db.Exec(QStringLiteral("INSERT INTO unit_values (unit, field, value, shown) VALUES (?, ?, ?, ?)"),
                         {QString::number(out.Unit), f.Name, Key(out.Values[k]), ShowNumber(f, out.Values[k])}, nullptr, why))
                return Fails(db, why);
        }
    }
    return db.Commit(why);
}

bool Ledger::Record(qint64 unit, const QString& outcome, const QString& step, const QString& cause, bool written, QString& why)
{
    LedgerDb& db = *db_;
    if (!db.BeginDraw(why))
        return false;
    if (!db.Exec(QStringLiteral("UPDATE units SET outcome = ?, step = ?, cause = ?, written = ?, finished = ? WHERE id = ? AND outcome IS NULL"),
                 {outcome, step, cause, QString::number(int(written)), Now(), QString::number(unit)}, nullptr, why))
        return Fails(db, why);
    return db.Commit(why);
}

bool Ledger::Units(const Job& job, std::vector<LedgerUnit>& out, QString& why)
{
    out.clear();
    qint64 jobId = 0;
    if (!JobId(job, false, jobId, why))
        return false;
    if (!jobId)
        return true;
    std::vector<QStringList> rows;
    const QString id = QString::number(jobId);
    if (!db_->Exec(QStringLiteral("SELECT id, run, station, reserved, COALESCE(outcome, ''), COALESCE(step, ''), COALESCE(cause, ''), "
                                  "COALESCE(finished, ''), written, COALESCE(reused_by, 0) FROM units WHERE job = ? ORDER BY id"),
                   {id}, &rows, why))
        return false;
    QHash<qint64, size_t> at;
    for (const QStringList& r : rows) {
        LedgerUnit u;
        u.Id = r.value(0).toLongLong();
        u.Run = r.value(1).toLongLong();
        u.Station = r.value(2);
        u.Reserved = r.value(3);
        u.Outcome = r.value(4);
        u.Step = r.value(5);
        u.Cause = r.value(6);
        u.Finished = r.value(7);
        u.Written = r.value(8) != QLatin1String("0");
        u.ReusedBy = r.value(9).toLongLong();
        at.insert(u.Id, out.size());
        out.push_back(u);
    }
    if (!db_->Exec(QStringLiteral("SELECT v.unit, v.field, v.value, v.shown FROM unit_values v JOIN units u ON u.id = v.unit "
                                  "WHERE u.job = ? ORDER BY v.unit"),
                   {id}, &rows, why))
        return false;
    for (const QStringList& r : rows) {
        const auto k = at.constFind(r.value(0).toLongLong());
        if (k != at.constEnd())
            out[*k].Values.push_back({r.value(1), FromKey(r.value(2)), r.value(3)});
    }
    return true;
}
