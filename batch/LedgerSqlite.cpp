// The ledger in a SQLite file on this PC's own disk. Draws are BEGIN
// IMMEDIATE transactions, which wait (the busy timeout) for one another;
// each run's lease is a lock on one byte (its run number) of a file beside
// the ledger, which the system drops when the process ends however it ends.
#include "batch/LedgerDb.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Filesystems on which SQLite's locks cannot be trusted.
QString NetworkShare(const QString& file)
{
    struct statfs s {};
    if (statfs(QFile::encodeName(file).constData(), &s) != 0)
        return QString();
    switch (static_cast<unsigned long>(s.f_type)) {
    case 0x6969: return QStringLiteral("NFS");
    case 0x517B: return QStringLiteral("SMB");
    case 0xFF534D42: return QStringLiteral("CIFS");
    case 0xFE534D42: return QStringLiteral("SMB2");
    default: return QString();
    }
}

class SqliteLedger : public LedgerDb {
public:
    ~SqliteLedger() override
    {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        if (lease_ >= 0)
            ::close(lease_);
    }

    bool Open(const QString& file, QString& why)
    {
        static QAtomicInt count;
        name_ = QStringLiteral("burnwick-ledger-%1").arg(count.fetchAndAddRelaxed(1));
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
            why = QStringLiteral("Qt's SQLite driver is not installed (Debian: libqt6sql6-sqlite)");
            return false;
        }
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(file);
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db_.open()) {
            why = QStringLiteral("the ledger %1 cannot be opened: %2").arg(file, db_.lastError().text());
            return false;
        }
        const QByteArray leases = QFile::encodeName(file + QStringLiteral(".leases"));
        lease_ = ::open(leases.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lease_ < 0) {
            why = QStringLiteral("the ledger's lease file %1 cannot be opened: %2").arg(QFile::decodeName(leases), QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        // The write-ahead log: one sync a commit, and readers never wait for a draw.
        // Changing the mode takes the file for itself, past the busy
        // timeout: a second station opening a new ledger waits for the first.
        std::vector<QStringList> mode;
        for (int tries = 0; !Exec(QStringLiteral("PRAGMA journal_mode = WAL"), {}, &mode, why); ++tries) {
            if (tries == 300 || !why.contains(QLatin1String("locked")))
                return false;
            ::usleep(100 * 1000);
        }
        return Exec(QStringLiteral("PRAGMA synchronous = FULL"), {}, nullptr, why);
    }

    bool Exec(const QString& sql, const QStringList& params, std::vector<QStringList>* rows, QString& why) override
    {
        QSqlQuery q(db_);
        if (!q.prepare(sql)) {
            why = QStringLiteral("the ledger: %1").arg(q.lastError().text());
            return false;
        }
        for (const QString& p : params)
            q.addBindValue(p);
        if (!q.exec()) {
            why = QStringLiteral("the ledger: %1").arg(q.lastError().text());
            return false;
        }
        if (rows) {
            rows->clear();
            while (q.next()) {
                QStringList r;
                for (int k = 0; k < q.record().count(); ++k)
                    r << (q.value(k).isNull() ? QString() : q.value(k).toString());
                rows->push_back(r);
            }
        }
        return true;
    }
    bool BeginDraw(QString& why) override { return Exec(QStringLiteral("BEGIN IMMEDIATE"), {}, nullptr, why); }
    bool Commit(QString& why) override { return Exec(QStringLiteral("COMMIT"), {}, nullptr, why); }
    void Rollback() override
    {
        QString ignored;
        Exec(QStringLiteral("ROLLBACK"), {}, nullptr, ignored);
    }
    QString Serial() const override { return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); }
    QString BinaryText() const override { return QStringLiteral("TEXT"); }
    QString Kind() const override { return QStringLiteral("SQLite"); }

    bool TakeLease(qint64 run, QString& why) override
    {
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = off_t(run);
        l.l_len = 1;
        if (fcntl(lease_, F_OFD_SETLK, &l) != 0) {
            why = QStringLiteral("the lease of run %1 cannot be taken: %2").arg(run).arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        return true;
    }
    bool Alive(qint64 run) override
    {
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = off_t(run);
        l.l_len = 1;
        // A lease that cannot be looked at is taken for one held: never void a running station's unit.
        if (fcntl(lease_, F_OFD_GETLK, &l) != 0)
            return true;
        return l.l_type != F_UNLCK;
    }

private:
    QString name_;
    QSqlDatabase db_;
    int lease_ = -1;
};

}  // namespace

std::unique_ptr<LedgerDb> OpenSqliteLedger(const QString& file, QString& warning, QString& why)
{
    auto db = std::make_unique<SqliteLedger>();
    if (!db->Open(file, why))
        return nullptr;
    const QString share = NetworkShare(file);
    if (!share.isEmpty())
        warning = QStringLiteral("the ledger %1 is on a network share (%2): SQLite's locks are not safe there, and two stations may "
                                 "be given one number; keep a SQLite ledger on this PC's own disk, or use a PostgreSQL ledger for "
                                 "several PCs").arg(file, share);
    return db;
}
