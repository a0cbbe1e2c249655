// The ledger in a PostgreSQL database, for a line of several PCs. Draws
// lock the one row of ledger_lock (SELECT ... FOR UPDATE under READ
// COMMITTED, which waits); each run's lease is a session advisory lock,
// which the server drops when the connection ends however it ends. The
// password never stands in the URL: libpq takes it from ~/.pgpass,
// PGPASSFILE or a service file.
#include "batch/LedgerDb.h"

#include <libpq-fe.h>

#include <QByteArray>

namespace {

// The advisory locks' first key: the program's own class of locks.
constexpr int kLockClass = 0x4257;

class PostgresLedger : public LedgerDb {
public:
    ~PostgresLedger() override
    {
        if (conn_)
            PQfinish(conn_);
    }

    bool Open(const QString& url, QString& why)
    {
        conn_ = PQconnectdb(url.toUtf8().constData());
        if (PQstatus(conn_) != CONNECTION_OK) {
            why = QStringLiteral("the ledger's database cannot be reached: %1").arg(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
            return false;
        }
        return Exec(QStringLiteral("SET client_min_messages = warning"), {}, nullptr, why);
    }

    bool Exec(const QString& sql, const QStringList& params, std::vector<QStringList>* rows, QString& why) override
    {
        // ? becomes $1, $2... as the server takes parameters.
        QByteArray text;
        int n = 0;
        for (QChar c : sql)
            text += c == QLatin1Char('?') ? "$" + QByteArray::number(++n) : QString(c).toUtf8();
        std::vector<QByteArray> values;
        std::vector<const char*> pointers;
        for (const QString& p : params)
            values.push_back(p.toUtf8());
        for (const QByteArray& v : values)
            pointers.push_back(v.constData());
        PGresult* r = PQexecParams(conn_, text.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            why = QStringLiteral("the ledger's database: %1").arg(QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
            if (PQstatus(conn_) != CONNECTION_OK)
                why += QStringLiteral(" (the connection is lost)");
            PQclear(r);
            return false;
        }
        if (rows) {
            rows->clear();
            for (int i = 0; i < PQntuples(r); ++i) {
                QStringList row;
                for (int k = 0; k < PQnfields(r); ++k)
                    row << (PQgetisnull(r, i, k) ? QString() : QString::fromUtf8(PQgetvalue(r, i, k)));
                rows->push_back(row);
            }
        }
        PQclear(r);
        return true;
    }
    bool BeginDraw(QString& why) override
    {
        if (!Exec(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"), {}, nullptr, why))
            return false;
        // The tables may not be there yet: the first run makes them under
        // a lock of its own, so that two first runs do not race.
        std::vector<QStringList> rows;
        if (!Exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1, 0)").arg(kLockClass), {}, nullptr, why) ||
            !Exec(QStringLiteral("SELECT to_regclass('ledger_lock') IS NOT NULL"), {}, &rows, why)) {
            Rollback();
            return false;
        }
        if (!rows.empty() && rows[0].value(0) == QLatin1String("t") &&
            !Exec(QStringLiteral("SELECT id FROM ledger_lock WHERE id = 1 FOR UPDATE"), {}, nullptr, why)) {
            Rollback();
            return false;
        }
        return true;
    }
    bool Commit(QString& why) override { return Exec(QStringLiteral("COMMIT"), {}, nullptr, why); }
    void Rollback() override
    {
        QString ignored;
        Exec(QStringLiteral("ROLLBACK"), {}, nullptr, ignored);
    }
    QString Serial() const override { return QStringLiteral("BIGSERIAL PRIMARY KEY"); }
    QString BinaryText() const override { return QStringLiteral("TEXT COLLATE \"C\""); }
    QString Kind() const override { return QStringLiteral("PostgreSQL"); }

    bool TakeLease(qint64 run, QString& why) override
    {
        std::vector<QStringList> rows;
        if (!Exec(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(kLockClass).arg(int(run)), {}, &rows, why))
            return false;
        if (rows.empty() || rows[0].value(0) != QLatin1String("t")) {
            why = QStringLiteral("the lease of run %1 is held by another session").arg(run);
            return false;
        }
        return true;
    }
    bool Alive(qint64 run) override
    {
        std::vector<QStringList> rows;
        QString why;
        if (!Exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND classid = %1 AND objid = %2 "
                                 "AND objsubid = 2 AND granted")
                      .arg(kLockClass)
                      .arg(int(run)),
                  {}, &rows, why))
            return true; // not known: never void a running station's unit
        return rows.empty() || rows[0].value(0) != QLatin1String("0");
    }

private:
    PGconn* conn_ = nullptr;
};

}  // namespace

bool UrlHoldsPassword(const QString& url)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.toUtf8().constData(), &error);
    if (error)
        PQfreemem(error);
    if (!options)
        return false; // not a URL libpq reads: it refuses it on connecting, without printing it
    bool holds = false;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (QByteArray(o->keyword) == "password" && o->val && *o->val)
            holds = true;
    PQconninfoFree(options);
    return holds;
}

std::unique_ptr<LedgerDb> OpenPostgresLedger(const QString& url, QString& why)
{
    if (UrlHoldsPassword(url)) {
        why = QStringLiteral("the ledger's URL holds a password, which is refused (it would stand in the job file, the log and "
                             "the terminal): put it in ~/.pgpass, a file PGPASSFILE names, or a service of PGSERVICE");
        return nullptr;
    }
    auto db = std::make_unique<PostgresLedger>();
    if (!db->Open(url, why))
        return nullptr;
    return db;
}
