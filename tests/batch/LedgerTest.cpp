// The ledger with real databases: a SQLite file, and a PostgreSQL server
// of the test's own on a Unix socket. Stations are processes of their own.
#include "BatchFiles.h"
#include "PostgresServer.h"
#include "batch/Ledger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

PostgresServer* gServer = nullptr;
QString gServerWhy;
int gDatabases = 0;

struct Station {
    QProcess Process;
    void Start(const QString& job, int count, const QString& mode = QString())
    {
        QStringList args{job, QString::number(count)};
        if (!mode.isEmpty())
            args << mode;
        Process.start(QStringLiteral(BURNWICK_DRAW_HELPER), args);
        Process.waitForStarted();
    }
    // Waits for the first unit line of a station that hangs after it.
    bool Reserved()
    {
        while (!Process.canReadLine() || !Process.peek(4096).contains("unit "))
            if (!Process.waitForReadyRead(30000))
                return false;
        return true;
    }
    QStringList Finish()
    {
        Process.waitForFinished(120000);
        EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(Process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void Kill()
    {
        ::kill(pid_t(Process.processId()), SIGKILL);
        Process.waitForFinished();
    }
};

// burnwick-cli's standard output; it must exit 0.
QString Cli(const QStringList& args)
{
    QProcess cli;
    cli.start(QStringLiteral(BURNWICK_CLI), args);
    cli.waitForFinished(60000);
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return QString::fromUtf8(cli.readAllStandardOutput());
}

}  // namespace

class LedgerOn : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {}
    void SetUp() override
    {
        if (QLatin1String(GetParam()) == QLatin1String("sqlite")) {
            ledger_ = dir_.filePath(QStringLiteral("ledger.sqlite"));
            return;
        }
        if (!gServer && gServerWhy.isEmpty()) {
            gServer = new PostgresServer;
            if (!gServer->Start(gServerWhy)) {
                gServer->Stop();
                delete gServer;
                gServer = nullptr;
            }
        }
        if (!gServer) {
            if (gServerWhy.contains(QLatin1String("not installed")))
                GTEST_SKIP() << gServerWhy.toStdString();
            FAIL() << gServerWhy.toStdString();
        }
        ledger_ = gServer->Database(QStringLiteral("ledger%1").arg(++gDatabases));
    }
    QTemporaryDir dir_;
    QString ledger_;
};

// Two stations at once draw numbers that never collide, and every one is recorded.
TEST_P(LedgerOn, TwoStationsNeverGiveANumberTwice)
{
    const QString job = WriteJob(dir_, QStringLiteral("job"), ledger_, SfpImage());
    const int each = 150;
    Station a, b;
    a.Start(job, each);
    b.Start(job, each);
    QSet<qulonglong> values;
    int lines = 0;
    for (Station* s : {&a, &b})
        for (const QString& line : s->Finish())
            if (line.startsWith(QLatin1String("unit "))) {
                values.insert(line.section(QLatin1Char(' '), 2, 2).toULongLong());
                ++lines;
            }
    EXPECT_EQ(lines, 2 * each);
    EXPECT_EQ(values.size(), 2 * each);
    for (qulonglong v = 1000; v < 1000 + 2 * each; ++v)
        EXPECT_TRUE(values.contains(v)) << v;

    Job j;
    QString why;
    ASSERT_TRUE(ReadJob(job, j, why)) << why.toStdString();
    bool missing = false;
    std::unique_ptr<Ledger> l = Ledger::Open(ledger_, false, missing, why);
    ASSERT_TRUE(l) << why.toStdString();
    std::vector<LedgerUnit> units;
    ASSERT_TRUE(l->Units(j, units, why)) << why.toStdString();
    ASSERT_EQ(int(units.size()), 2 * each);
    for (const LedgerUnit& u : units)
        EXPECT_EQ(u.Outcome.toStdString(), "done");

    // The command line lists them, and its check goes on after them without drawing.
    const QString list = Cli({QStringLiteral("batch"), QStringLiteral("ledger"), job});
    EXPECT_TRUE(list.contains(QStringLiteral("300 units of this job: 300 done, 0 failed, 0 void, 0 under way"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral(": serial 1299; done; "))) << list.toStdString();
    for (int k = 0; k < 2; ++k) {
        const QString check = Cli({QStringLiteral("batch"), QStringLiteral("check"), job, QStringLiteral("--units"), QStringLiteral("2")});
        EXPECT_TRUE(check.contains(QStringLiteral("at 0x0044: 1300 = 31 33 30 30 20"))) << check.toStdString();
        EXPECT_TRUE(check.contains(QStringLiteral("at 0x0044: 1301 = 31 33 30 31 20"))) << check.toStdString();
    }
}

// A station killed between its reservation and the outcome: the next run
// voids its unit and leaves the running station's alone; no number twice.
TEST_P(LedgerOn, VoidsOnlyTheStationsGone)
{
    const QString job = WriteJob(dir_, QStringLiteral("job"), ledger_, SfpImage());
    Station killed, running;
    killed.Start(job, 1, QStringLiteral("hang"));
    ASSERT_TRUE(killed.Reserved());
    running.Start(job, 1, QStringLiteral("hang"));
    ASSERT_TRUE(running.Reserved());
    killed.Kill();
    Station next;
    next.Start(job, 1);
    const QStringList out = next.Finish();
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].toStdString(), "voided 1 running 1");
    EXPECT_TRUE(out[1].endsWith(QLatin1String(" 1002"))) << out[1].toStdString();
    running.Kill();

    Job j;
    QString why;
    ASSERT_TRUE(ReadJob(job, j, why));
    bool missing = false;
    std::unique_ptr<Ledger> l = Ledger::Open(ledger_, false, missing, why);
    ASSERT_TRUE(l) << why.toStdString();
    std::vector<LedgerUnit> units;
    ASSERT_TRUE(l->Units(j, units, why));
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].Outcome.toStdString(), "void");
    EXPECT_TRUE(units[0].Cause.contains(QLatin1String("no longer running"))) << units[0].Cause.toStdString();
    EXPECT_EQ(units[0].Values.at(0).Value, 1000u);
    EXPECT_TRUE(units[1].Outcome.isEmpty());
    EXPECT_EQ(units[2].Outcome.toStdString(), "done");
}

// The ledger knows a job by what decides its units, not its file; a field's
// numbers go on after the highest given, across jobs; a number whose chip
// saw no write goes to the next chip only under reuse-unwritten.
TEST_P(LedgerOn, JobsAndPolicies)
{
    const QString first = WriteJob(dir_, QStringLiteral("first"), ledger_, SfpImage());
    const QString copy = WriteJob(dir_, QStringLiteral("copy"), ledger_, SfpImage());
    const QString other = WriteJob(dir_, QStringLiteral("other"), ledger_, SfpImage('B'));
    Station s1, s2, s3;
    s1.Start(first, 2);
    s1.Finish();
    s2.Start(copy, 1);
    EXPECT_TRUE(s2.Finish().last().endsWith(QLatin1String(" 1002")));
    s3.Start(other, 1);
    EXPECT_TRUE(s3.Finish().last().endsWith(QLatin1String(" 1003")));

    Job j;
    QString why;
    ASSERT_TRUE(ReadJob(copy, j, why));
    bool missing = false;
    std::unique_ptr<Ledger> l = Ledger::Open(ledger_, false, missing, why);
    ASSERT_TRUE(l) << why.toStdString();
    std::vector<LedgerUnit> units;
    ASSERT_TRUE(l->Units(j, units, why));
    EXPECT_EQ(units.size(), 3u); // first's two and copy's one: the same job

    for (const char* policy : {"once", "reuse-unwritten"}) {
        const QString job = WriteJob(dir_, QLatin1String(policy), ledger_, SfpImage(policy[0]), policy, 5000);
        Station failed, after;
        failed.Start(job, 1, QStringLiteral("unwritten"));
        const qulonglong given = failed.Finish().last().section(QLatin1Char(' '), 2, 2).toULongLong();
        EXPECT_GE(given, 5000u);
        after.Start(job, 1);
        const qulonglong next = after.Finish().last().section(QLatin1Char(' '), 2, 2).toULongLong();
        EXPECT_EQ(next, policy[0] == 'o' ? given + 1 : given) << policy;
    }
}

INSTANTIATE_TEST_SUITE_P(Batch, LedgerOn, ::testing::Values("sqlite", "postgresql"));

// A URL holding a password is refused, and the password never printed.
TEST(LedgerUrl, PasswordRefusedAndNeverShown)
{
    QTemporaryDir dir;
    const QString job = WriteJob(dir, QStringLiteral("job"), QStringLiteral("postgresql://bw:s3cret@localhost/line"), SfpImage());
    QProcess cli;
    cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("batch"), QStringLiteral("ledger"), job});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QByteArray said = cli.readAllStandardOutput() + cli.readAllStandardError();
    EXPECT_NE(cli.exitCode(), 0);
    EXPECT_TRUE(said.contains("holds a password")) << said.toStdString();
    EXPECT_FALSE(said.contains("s3cret")) << said.toStdString();
}

class StopServer : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (gServer)
            gServer->Stop();
    }
};
const auto* const kStopServer = ::testing::AddGlobalTestEnvironment(new StopServer);

namespace {

uint8_t Sum8(const QByteArray& b, int from, int to)
{
    unsigned s = 0;
    for (int k = from; k <= to; ++k)
        s += uint8_t(b[k]);
    return uint8_t(s);
}

}  // namespace

// batch run through the gateway simulator: each unit drawn, written, read
// back, recorded; the numbers' end stops the batch with exit 3.
TEST(BatchRun, UnitsOnTheSimulatedGateway)
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("ledger.sqlite"));
    const QString job = WriteJob(dir, QStringLiteral("job"), ledger, SfpImage(), "once", 1000, 1002);
    AddLog(job);
    const QString dump = dir.filePath(QStringLiteral("chip.bin"));
    QByteArray said;
    int code = -1;
    {
        Simulator sim(dump);
        ASSERT_FALSE(sim.Device.isEmpty());
        QProcess cli;
        cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("2"),
                                                 QStringLiteral("batch"), QStringLiteral("run"), job});
        // Enter with the chip just written still on: it is not programmed
        // again. Then another chip, and Enter.
        cli.write("\n");
        while (!said.contains("PASS") && cli.waitForReadyRead(60000))
            said += cli.readAllStandardOutput();
        QByteArray err;
        cli.write("\n");
        cli.setReadChannel(QProcess::StandardError);
        while (!err.contains("not programmed again") && cli.waitForReadyRead(60000))
            err += cli.readAllStandardError();
        ::kill(pid_t(sim.Process.processId()), SIGUSR1);
        cli.write("\n");
        cli.closeWriteChannel();
        ASSERT_TRUE(cli.waitForFinished(120000));
        code = cli.exitCode();
        said += cli.readAllStandardOutput();
        EXPECT_EQ(code, 0) << (err + cli.readAllStandardError()).toStdString();
        EXPECT_TRUE(err.contains("reads as unit 1, just written")) << err.toStdString();
    }
    EXPECT_TRUE(said.contains("serial 1000: PASS")) << said.toStdString();
    EXPECT_TRUE(said.contains("serial 1001: PASS")) << said.toStdString();
    QFile chip(dump);
    ASSERT_TRUE(chip.open(QIODevice::ReadOnly));
    const QByteArray bytes = chip.readAll();
    ASSERT_EQ(bytes.size(), 256);
    EXPECT_EQ(bytes.mid(0x44, 16), QByteArray("1001            "));
    EXPECT_EQ(uint8_t(bytes[0x3F]), Sum8(bytes, 0, 0x3E));
    EXPECT_EQ(uint8_t(bytes[0x5F]), Sum8(bytes, 0x40, 0x5E));
    QFile log(dir.filePath(QStringLiteral("units.jsonl")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> records = log.readAll().trimmed().split('\n');
    ASSERT_EQ(records.size(), 2);
    for (const QByteArray& r : records) {
        EXPECT_TRUE(r.contains("\"result\":\"done\"")) << r.toStdString();
        EXPECT_TRUE(r.contains("\"job_sha256\":")) << r.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("unit-1-before.bin"))));

    // Two more asked for, one number left: exit 3 after it (a fresh
    // simulator: another chip).
    Simulator sim(dump);
    QProcess cli;
    cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("2"),
                                             QStringLiteral("batch"), QStringLiteral("run"), job});
    cli.write("\n\n");
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(120000));
    const QByteArray err = cli.readAllStandardError();
    EXPECT_EQ(cli.exitCode(), 3) << err.toStdString();
    EXPECT_TRUE(cli.readAllStandardOutput().contains("serial 1002: PASS"));
    EXPECT_TRUE(err.contains("have run out")) << err.toStdString();
}

// A chip that takes no write fails its unit, which the ledger records with
// its step; --stop-on-fail ends the batch there.
TEST(BatchRun, AFailedUnitIsRecordedAndStops)
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("ledger.sqlite"));
    const QString job = WriteJob(dir, QStringLiteral("job"), ledger, SfpImage());
    Simulator sim(dir.filePath(QStringLiteral("chip.bin")), {QStringLiteral("--write-protect")});
    QProcess cli;
    cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("3"),
                                             QStringLiteral("--stop-on-fail"), QStringLiteral("batch"), QStringLiteral("run"), job});
    cli.write("\n\n\n");
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(120000));
    const QByteArray out = cli.readAllStandardOutput(), err = cli.readAllStandardError();
    EXPECT_EQ(cli.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(out.contains("serial 1000: FAIL at ")) << out.toStdString();
    EXPECT_FALSE(out.contains("serial 1001")) << out.toStdString();
    EXPECT_TRUE(err.contains("--stop-on-fail")) << err.toStdString();

    Job j;
    QString why;
    ASSERT_TRUE(ReadJob(job, j, why));
    bool missing = false;
    std::unique_ptr<Ledger> l = Ledger::Open(ledger, false, missing, why);
    ASSERT_TRUE(l) << why.toStdString();
    std::vector<LedgerUnit> units;
    ASSERT_TRUE(l->Units(j, units, why));
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].Outcome.toStdString(), "failed");
    EXPECT_FALSE(units[0].Step.isEmpty());
    EXPECT_TRUE(units[0].Written); // the write was sent: under once, its number is never given again
}

// A run killed (kill -9) while its unit is under way: the next run records
// that unit void and gives its chip the next number.
TEST(BatchRun, KilledMidUnitIsVoidedByTheNextRun)
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("ledger.sqlite"));
    const QString job = WriteJob(dir, QStringLiteral("job"), ledger, SfpImage());
    Job j;
    QString why;
    ASSERT_TRUE(ReadJob(job, j, why));
    const QString dump = dir.filePath(QStringLiteral("chip.bin"));
    {
        // A slow chip, so that the kill lands while the unit is on the bus.
        Simulator sim(dump, {QStringLiteral("--write-cycle-ms"), QStringLiteral("10")});
        QProcess cli;
        cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device, QStringLiteral("--units"),
                                                 QStringLiteral("1"), QStringLiteral("batch"), QStringLiteral("run"), job});
        cli.waitForStarted();
        cli.write("\n");
        cli.waitForBytesWritten(10000);
        cli.closeWriteChannel();
        bool underWay = false;
        for (int k = 0; k < 2000 && !underWay && cli.state() == QProcess::Running; ++k) {
            bool missing = false;
            std::unique_ptr<Ledger> l = Ledger::Open(ledger, false, missing, why);
            std::vector<LedgerUnit> units;
            underWay = l && l->Units(j, units, why) && !units.empty() && units[0].Outcome.isEmpty();
            if (!underWay)
                usleep(5000);
        }
        ::kill(pid_t(cli.processId()), SIGKILL);
        cli.waitForFinished();
        ASSERT_TRUE(underWay) << "the unit was never seen under way: " << cli.readAllStandardError().toStdString();
    }
    Simulator sim(dump);
    QProcess cli;
    cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("1"),
                                             QStringLiteral("batch"), QStringLiteral("run"), job});
    cli.write("\n");
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(120000));
    const QByteArray out = cli.readAllStandardOutput(), err = cli.readAllStandardError();
    EXPECT_EQ(cli.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("unit 1 recorded void")) << err.toStdString();
    EXPECT_TRUE(out.contains("serial 1001: PASS")) << out.toStdString();
    bool missing = false;
    std::unique_ptr<Ledger> l = Ledger::Open(ledger, false, missing, why);
    ASSERT_TRUE(l) << why.toStdString();
    std::vector<LedgerUnit> units;
    ASSERT_TRUE(l->Units(j, units, why));
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].Outcome.toStdString(), "void");
    EXPECT_EQ(units[1].Outcome.toStdString(), "done");
}

// Ctrl-C while the run waits for the next chip ends the batch: exit 130,
// the unit done before it kept.
TEST(BatchRun, CtrlCBetweenChipsEndsTheBatch)
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("ledger.sqlite"));
    const QString job = WriteJob(dir, QStringLiteral("job"), ledger, SfpImage());
    Simulator sim(dir.filePath(QStringLiteral("chip.bin")));
    QProcess cli;
    cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("3"),
                                             QStringLiteral("batch"), QStringLiteral("run"), job});
    cli.waitForStarted();
    cli.write("\n");
    cli.waitForBytesWritten(10000);
    QByteArray out;
    while (!out.contains("PASS") && cli.waitForReadyRead(60000))
        out += cli.readAllStandardOutput();
    ASSERT_TRUE(out.contains("serial 1000: PASS")) << out.toStdString();
    ::kill(pid_t(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 130) << cli.readAllStandardError().toStdString();
}

// A log that cannot be written stops the run before the next chip: the unit
// whose record was lost is in the ledger, and no further number is drawn.
TEST(BatchRun, ALogThatCannotBeWrittenStopsBeforeTheNextChip)
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("ledger.sqlite"));
    const QString job = WriteJob(dir, QStringLiteral("job"), ledger, SfpImage());
    AddLog(job);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("units.jsonl"))); // a folder where the log should be
    Simulator sim(dir.filePath(QStringLiteral("chip.bin")));
    QProcess cli;
    cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("3"),
                                             QStringLiteral("batch"), QStringLiteral("run"), job});
    cli.write("\n\n\n");
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(120000));
    const QByteArray err = cli.readAllStandardError();
    EXPECT_EQ(cli.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("cannot be opened") && err.contains("the batch stops before the next chip")) << err.toStdString();
    EXPECT_EQ(cli.readAllStandardOutput().count("PASS"), 1);
    Job j;
    QString why;
    ASSERT_TRUE(ReadJob(job, j, why));
    bool missing = false;
    std::unique_ptr<Ledger> l = Ledger::Open(ledger, false, missing, why);
    ASSERT_TRUE(l) << why.toStdString();
    std::vector<LedgerUnit> units;
    ASSERT_TRUE(l->Units(j, units, why));
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].Outcome.toStdString(), "done");
}
