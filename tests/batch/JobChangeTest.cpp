// A job whose image, map or fields changed since the ledger's first unit of
// it: batch run refuses it, naming what changed, unless --new-job; numbers
// go on either way. The ledger of an older program is brought up to date.
#include "BatchFiles.h"
#include "batch/Ledger.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <csignal>

namespace {

struct Ran {
    int Code;
    QByteArray Out, Err;
};

Ran Cli(const QStringList& args, const QByteArray& input = "\n")
{
    QProcess cli;
    cli.start(QStringLiteral(BURNWICK_CLI), args);
    cli.write(input);
    cli.closeWriteChannel();
    cli.waitForFinished(120000);
    return {cli.exitCode(), cli.readAllStandardOutput(), cli.readAllStandardError()};
}

// Straight into the SQLite file, as an older program or another version left it.
void Sql(const QString& file, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        for (const QString& s : statements) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(s)) << s.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
}

}  // namespace

TEST(JobChange, RefusedNamingWhatChangedUnlessNewJob)
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("ledger.sqlite"));
    const QString first = WriteJob(dir, QStringLiteral("job"), ledger, SfpImage('A'));
    {
        Simulator sim(dir.filePath(QStringLiteral("chip.bin")));
        const Ran r = Cli({QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("1"), QStringLiteral("batch"),
                           QStringLiteral("run"), first});
        ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    }
    // Another copy of the job (another station's file), its image changed.
    const QString changed = WriteJob(dir, QStringLiteral("job-b"), ledger, SfpImage('B'));
    Ran r = Cli({QStringLiteral("--port"), QStringLiteral("/dev/nonexistent"), QStringLiteral("batch"), QStringLiteral("run"), changed});
    EXPECT_EQ(r.Code, 2) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains("the image changed")) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains("--new-job")) << r.Err.toStdString();
    EXPECT_FALSE(r.Err.contains("field 'serial'")) << r.Err.toStdString();
    r = Cli({QStringLiteral("batch"), QStringLiteral("check"), changed});
    EXPECT_TRUE(r.Err.contains("note: since the ledger's first unit of this job")) << r.Err.toStdString();
    // The same file, run again, is the same job.
    r = Cli({QStringLiteral("batch"), QStringLiteral("check"), first});
    EXPECT_FALSE(r.Err.contains("note:")) << r.Err.toStdString();

    {
        Simulator sim(dir.filePath(QStringLiteral("chip2.bin")));
        r = Cli({QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("1"), QStringLiteral("--new-job"),
                 QStringLiteral("batch"), QStringLiteral("run"), changed});
        EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
        EXPECT_TRUE(r.Out.contains("serial 1001: PASS")) << r.Out.toStdString();
    }
    r = Cli({QStringLiteral("batch"), QStringLiteral("check"), changed});
    EXPECT_FALSE(r.Err.contains("note:")) << r.Err.toStdString();

    // A ledger whose job knew another shipped map: an update of the program changed it.
    Job job;
    QString why;
    ASSERT_TRUE(ReadJob(changed, job, why)) << why.toStdString();
    Sql(ledger, {QStringLiteral("UPDATE jobs SET identity = 'older', parts = replace(parts, 'sff8472-a0 ', 'sff8472-a0 0') "
                                "WHERE identity = '%1'").arg(QString::fromLatin1(job.Identity()))});
    bool missing = false;
    std::unique_ptr<Ledger> l = Ledger::Open(ledger, false, missing, why);
    ASSERT_TRUE(l) << why.toStdString();
    QString what;
    ASSERT_TRUE(l->Changed(job, what, why)) << why.toStdString();
    EXPECT_TRUE(what.contains("the shipped map sff8472-a0 (changed by an update of the program) changed")) << what.toStdString();
    EXPECT_FALSE(what.contains("the image")) << what.toStdString();
}

// A ledger of schema version 1 kept no job's parts: it is brought to the
// present version in place, and a changed job is still refused, saying what
// cannot be named.
TEST(JobChange, LedgerOfTheFirstVersionBroughtUpToDate)
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("ledger.sqlite"));
    Job job, other;
    QString why;
    ASSERT_TRUE(ReadJob(WriteJob(dir, QStringLiteral("job"), ledger, SfpImage('A')), job, why)) << why.toStdString();
    ASSERT_TRUE(ReadJob(WriteJob(dir, QStringLiteral("job-b"), ledger, SfpImage('B')), other, why)) << why.toStdString();
    bool missing = false;
    {
        std::unique_ptr<Ledger> l = Ledger::Open(ledger, true, missing, why);
        ASSERT_TRUE(l && l->Start(QStringLiteral("test"), why)) << why.toStdString();
        Reservation r;
        ASSERT_TRUE(l->Reserve(job, r, why)) << why.toStdString();
        ASSERT_TRUE(l->Record(r.Unit, QStringLiteral("done"), QString(), QString(), true, why)) << why.toStdString();
    }
    Sql(ledger, {QStringLiteral("ALTER TABLE jobs DROP COLUMN parts"), QStringLiteral("UPDATE ledger_meta SET value = '1' WHERE name = 'schema'")});
    std::unique_ptr<Ledger> l = Ledger::Open(ledger, false, missing, why);
    ASSERT_TRUE(l) << why.toStdString();
    QString what;
    ASSERT_TRUE(l->Changed(other, what, why)) << why.toStdString();
    EXPECT_TRUE(what.contains("cannot be named")) << what.toStdString();
    ASSERT_TRUE(l->Changed(job, what, why)) << why.toStdString();
    EXPECT_TRUE(what.isEmpty()) << what.toStdString();
    ASSERT_TRUE(l->Start(QStringLiteral("test"), why)) << why.toStdString();
    Reservation r;
    ASSERT_TRUE(l->Reserve(other, r, why)) << why.toStdString();
    EXPECT_EQ(r.Values[0], 1001u);
    // A version this program does not know is refused.
    l.reset();
    Sql(ledger, {QStringLiteral("UPDATE ledger_meta SET value = '9' WHERE name = 'schema'")});
    EXPECT_FALSE(Ledger::Open(ledger, false, missing, why));
    EXPECT_TRUE(why.contains("version 9")) << why.toStdString();
}
