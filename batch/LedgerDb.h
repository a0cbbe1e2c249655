#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One connection to a ledger's database: the few things the two kinds do
// differently. Statements are written with ? for each parameter.
class LedgerDb {
public:
    virtual ~LedgerDb() = default;
    // Runs one statement; its rows (NULL as empty text) into `rows` when given.
    virtual bool Exec(const QString& sql, const QStringList& params, std::vector<QStringList>* rows, QString& why) = 0;
    // A transaction that holds every other station's draw off until it ends.
    virtual bool BeginDraw(QString& why) = 0;
    virtual bool Commit(QString& why) = 0;
    virtual void Rollback() = 0;
    // The column of a table's own key, counting up.
    virtual QString Serial() const = 0;
    // Text compared byte by byte (the hex of the values).
    virtual QString BinaryText() const = 0;
    // Holds a lease on run `run` for as long as this process lives.
    virtual bool TakeLease(qint64 run, QString& why) = 0;
    // Whether some station still holds run `run`'s lease.
    virtual bool Alive(qint64 run) = 0;
    virtual QString Kind() const = 0;
};

std::unique_ptr<LedgerDb> OpenSqliteLedger(const QString& file, QString& warning, QString& why);
std::unique_ptr<LedgerDb> OpenPostgresLedger(const QString& url, QString& why);
// Whether a URL holds a password (which a ledger's never may).
bool UrlHoldsPassword(const QString& url);
