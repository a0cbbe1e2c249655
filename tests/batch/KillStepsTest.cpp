// A run killed with SIGKILL at each step of a unit: between the reservation
// and the write, during the write, between the write and the outcome. The
// next run records the unit void in the ledger and the log, and no number is
// given twice. And a run stopped by two Ctrl-Cs in the middle of a unit.
#include "BatchFiles.h"
#include "batch/Ledger.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

#include <csignal>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

TEST(KilledAtEachStep, TheUnitIsVoidAndNoNumberIsGivenTwice)
{
    // What the chip (blank to begin with) holds when the run dies.
    enum class Held { Blank, Part, Unit };
    struct Case {
        const char* Step;
        Held Chip;
    } cases[] = {{"reserved", Held::Blank}, {"writing", Held::Part}, {"written", Held::Unit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Step);
        QTemporaryDir dir;
        const QString ledger = dir.filePath(QStringLiteral("ledger.sqlite"));
        const QString job = WriteJob(dir, QStringLiteral("job"), ledger, SfpImage());
        AddLog(job);
        const QString dump = dir.filePath(QStringLiteral("chip.bin"));
        {
            Simulator sim(dump);
            QProcess cli;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("BURNWICK_TEST_PAUSE_AT"), QLatin1String(c.Step));
            cli.setProcessEnvironment(env);
            cli.setReadChannel(QProcess::StandardError);
            cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("2"),
                                                     QStringLiteral("batch"), QStringLiteral("run"), job});
            cli.write("\n");
            QByteArray err;
            while (!err.contains("paused at") && cli.waitForReadyRead(60000))
                err += cli.readAllStandardError();
            ASSERT_TRUE(err.contains(QByteArray("paused at ") + c.Step)) << err.toStdString();
            ::kill(pid_t(cli.processId()), SIGKILL);
            cli.waitForFinished(10000);
            // The simulator writes its dump once the line goes quiet.
            usleep(300000);
            const QByteArray held = ReadAll(dump);
            const bool blank = held == QByteArray(256, '\xFF'), unit = held.mid(0x44, 4) == "1000";
            EXPECT_EQ(blank, c.Chip == Held::Blank);
            EXPECT_EQ(unit, c.Chip == Held::Unit) << held.toHex().toStdString();
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("units.jsonl")))); // no outcome was logged
        }
        // Another chip, another run: the unit is void, the next number goes on.
        Simulator sim(dir.filePath(QStringLiteral("chip2.bin")));
        QProcess cli;
        cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("1"),
                                                 QStringLiteral("batch"), QStringLiteral("run"), job});
        cli.write("\n");
        cli.closeWriteChannel();
        ASSERT_TRUE(cli.waitForFinished(120000));
        const QByteArray err = cli.readAllStandardError();
        EXPECT_EQ(cli.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.contains("unit 1 recorded void")) << err.toStdString();
        EXPECT_TRUE(cli.readAllStandardOutput().contains("serial 1001: PASS"));

        Job j;
        QString why;
        ASSERT_TRUE(ReadJob(job, j, why)) << why.toStdString();
        bool missing = false;
        std::unique_ptr<Ledger> l = Ledger::Open(ledger, false, missing, why);
        ASSERT_TRUE(l) << why.toStdString();
        std::vector<LedgerUnit> units;
        ASSERT_TRUE(l->Units(j, units, why)) << why.toStdString();
        ASSERT_EQ(units.size(), 2u);
        EXPECT_EQ(units[0].Outcome.toStdString(), "void");
        EXPECT_TRUE(units[0].Cause.contains("no longer running")) << units[0].Cause.toStdString();
        EXPECT_EQ(units[1].Outcome.toStdString(), "done");
        QSet<uint64_t> given;
        for (const LedgerUnit& u : units)
            for (const LedgerValue& v : u.Values)
                EXPECT_FALSE(given.contains(v.Value)) << v.Shown.toStdString() << " given twice", given.insert(v.Value);
        const QList<QByteArray> log = ReadAll(dir.filePath(QStringLiteral("units.jsonl"))).trimmed().split('\n');
        ASSERT_EQ(log.size(), 2);
        EXPECT_TRUE(log[0].contains("\"unit\":1") && log[0].contains("\"result\":\"void\"") && log[0].contains("\"shown\":\"1000\""))
            << log[0].toStdString();
        EXPECT_TRUE(log[1].contains("\"unit\":2") && log[1].contains("\"result\":\"done\"")) << log[1].toStdString();
    }
}

// Two Ctrl-Cs while a unit is on the bus: the transfer stops after the page
// under way, and the unit is recorded void in the ledger and the log.
TEST(StoppedMidUnit, TwoCtrlCsRecordTheUnitVoid)
{
    QTemporaryDir dir;
    const QString ledger = dir.filePath(QStringLiteral("ledger.sqlite"));
    const QString job = WriteJob(dir, QStringLiteral("job"), ledger, SfpImage());
    AddLog(job);
    Job j;
    QString why;
    ASSERT_TRUE(ReadJob(job, j, why)) << why.toStdString();
    // A slow chip, so that the unit is still on the bus when the signals come.
    Simulator sim(dir.filePath(QStringLiteral("chip.bin")), {QStringLiteral("--write-cycle-ms"), QStringLiteral("20")});
    QProcess cli;
    cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device, QStringLiteral("--units"), QStringLiteral("2"),
                                             QStringLiteral("batch"), QStringLiteral("run"), job});
    cli.write("\n");
    cli.waitForBytesWritten(10000);
    bool underWay = false;
    for (int k = 0; k < 2000 && !underWay && cli.state() == QProcess::Running; ++k) {
        bool missing = false;
        std::unique_ptr<Ledger> l = Ledger::Open(ledger, false, missing, why);
        std::vector<LedgerUnit> units;
        underWay = l && l->Units(j, units, why) && !units.empty() && units[0].Outcome.isEmpty();
        if (!underWay)
            usleep(5000);
    }
    ASSERT_TRUE(underWay);
    ::kill(pid_t(cli.processId()), SIGINT);
    usleep(20000);
    ::kill(pid_t(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QByteArray err = cli.readAllStandardError();
    EXPECT_EQ(cli.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("0 done, 0 failed, 1 void, 1 left")) << err.toStdString();
    bool missing = false;
    std::unique_ptr<Ledger> l = Ledger::Open(ledger, false, missing, why);
    ASSERT_TRUE(l) << why.toStdString();
    std::vector<LedgerUnit> units;
    ASSERT_TRUE(l->Units(j, units, why));
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].Outcome.toStdString(), "void");
    EXPECT_TRUE(ReadAll(dir.filePath(QStringLiteral("units.jsonl"))).contains("\"result\":\"void\""));
}
