#pragma once
// A private PostgreSQL server for the ledger's tests and benchmark.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <unistd.h>

inline const QString kPgBin = QStringLiteral("/usr/lib/postgresql/15/bin");

// A private PostgreSQL server: initdb into a temporary folder owned by
// postgres (initdb and pg_ctl refuse root), listening on a socket there only.
class PostgresServer {
public:
    bool Start(QString& why)
    {
        if (!QFileInfo::exists(kPgBin + QStringLiteral("/initdb"))) {
            why = QStringLiteral("PostgreSQL's server is not installed (%1/initdb; Debian: postgresql)").arg(kPgBin);
            return false;
        }
        char tmpl[] = "/tmp/burnwick-pg-XXXXXX";
        if (!mkdtemp(tmpl)) {
            why = QStringLiteral("no temporary folder");
            return false;
        }
        dir_ = QString::fromLocal8Bit(tmpl);
        if (getuid() == 0 && !Run({QStringLiteral("chown"), QStringLiteral("postgres:postgres"), dir_}, false, why))
            return false;
        return Run({kPgBin + QStringLiteral("/initdb"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"), QStringLiteral("-A"),
                    QStringLiteral("trust"), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("--no-sync")},
                   true, why) &&
            Run({kPgBin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"), QStringLiteral("-l"),
                 dir_ + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("-o"),
                 QStringLiteral("-c listen_addresses='' -c unix_socket_directories=%1").arg(dir_), QStringLiteral("start")},
                true, why) &&
            (started_ = true);
    }
    void Stop()
    {
        QString why;
        if (started_)
            Run({kPgBin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"), QStringLiteral("-m"),
                 QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
                true, why);
        if (!dir_.isEmpty())
            QDir(dir_).removeRecursively();
        started_ = false;
    }
    // A database of its own for each test.
    QString Database(const QString& name)
    {
        QString why;
        Run({kPgBin + QStringLiteral("/../bin/createdb"), QStringLiteral("-h"), dir_, QStringLiteral("-U"), QStringLiteral("postgres"), name},
            true, why);
        return QStringLiteral("postgresql:///%1?host=%2&user=postgres").arg(name, dir_);
    }

private:
    bool Run(QStringList args, bool asPostgres, QString& why)
    {
        if (asPostgres && getuid() == 0)
            args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + args, args.prepend(QStringLiteral("runuser"));
        QProcess p;
        p.setWorkingDirectory(QStringLiteral("/tmp"));
        p.start(args.takeFirst(), args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            why = QStringLiteral("%1: %2").arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
            return false;
        }
        return true;
    }
    QString dir_;
    bool started_ = false;
};
