// batch run of 1,000 units through an emulated CH341A, the run killed with
// SIGKILL at the 97th unit of each run, at its steps in turn (between the
// reservation and the write, during the write, between the write and the
// outcome); each next run records the killed unit void and goes on. Counted:
// numbers given twice (0), the voids in the ledger and in the log against the
// kills, and the time a unit takes, chip swaps included.
#include "support/I2cTestbed.h"

#include "batch/JobFile.h"
#include "batch/Ledger.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>

namespace {

constexpr int kUnits = 1000, kKillAt = 97;

QString WriteJob(const QTemporaryDir& dir)
{
    QFile bin(dir.filePath(QStringLiteral("base.bin")));
    bin.open(QIODevice::WriteOnly);
    bin.write(QByteArray(256, '\x11'));
    bin.close();
    const QString path = dir.filePath(QStringLiteral("job.json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"chip": "AT24C02", "image": "base.bin", "ledger": "ledger.sqlite", "log": "units.jsonl",
               "fields": [{"name": "serial", "at": "10", "kind": "ascii-decimal", "length": 8, "start": 1, "last": 99999999}]})");
    return path;
}

// One run: the chips put on and taken off as it asks; killed where it pauses.
bool RunOnce(EmulatedCh341& board, Eeprom& chip, const QString& job, int units, const char* step, bool& killed)
{
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BURNWICK_TEST_PAUSE_AT"), QStringLiteral("%1:%2").arg(QLatin1String(step)).arg(kKillAt));
    cli.setProcessEnvironment(env);
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("--settle-ms"),
                                             QStringLiteral("0"), QStringLiteral("--units"), QString::number(units),
                                             QStringLiteral("batch"), QStringLiteral("run"), job});
    killed = false;
    QByteArray pending;
    while (cli.state() != QProcess::NotRunning || cli.bytesAvailable()) {
        if (!cli.canReadLine() && !cli.waitForReadyRead(30000) && cli.state() != QProcess::NotRunning)
            return false;
        while (cli.canReadLine()) {
            const QByteArray line = cli.readLine();
            if (line.contains("put the chip on")) {
                board.WithBus([&](I2cBus&) {
                    std::fill(chip.Memory.begin(), chip.Memory.end(), uint8_t(0xFF)); // another, blank chip
                    chip.Present = true;
                });
            } else if (line.contains("take the chip off")) {
                board.WithBus([&](I2cBus&) { chip.Present = false; });
            } else if (line.contains("paused at")) {
                ::kill(pid_t(cli.processId()), SIGKILL);
                killed = true;
            }
        }
        if (cli.state() == QProcess::NotRunning && !cli.canReadLine())
            break;
    }
    cli.waitForFinished(10000);
    board.WithBus([&](I2cBus&) { chip.Present = false; });
    return killed || cli.exitCode() == 0;
}

}  // namespace

static void BM_BatchThousandUnitsKilledEvery97(benchmark::State& state)
{
    for (auto _ : state) {
        I2cTestbed bed;
        EmulatedCh341& board = bed.AddCh341();
        Eeprom& chip = board.AddChip("AT24C02");
        chip.WriteCycleUs = 1000; // a fast part, so that the thousand units take minutes, not a quarter of an hour
        chip.Present = false;
        QTemporaryDir dir;
        const QString jobFile = WriteJob(dir);
        Job job;
        QString why;
        if (!ReadJob(jobFile, job, why)) {
            state.SkipWithError(why.toUtf8().constData());
            return;
        }
        const char* steps[] = {"reserved", "writing", "written"};
        int kills = 0;
        std::vector<LedgerUnit> units;
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            bool missing = false;
            units.clear();
            if (std::unique_ptr<Ledger> l = Ledger::Open(job.Ledger, false, missing, why))
                l->Units(job, units, why);
            if (int(units.size()) >= kUnits && !units.back().Outcome.isEmpty())
                break;
            bool killed = false;
            // A unit left without an outcome is voided by the next run; it counts among the thousand.
            if (!RunOnce(board, chip, jobFile, std::max(1, kUnits - int(units.size())), steps[kills % 3], killed)) {
                state.SkipWithError("a run failed");
                return;
            }
            kills += killed;
        }
        const double seconds = double(clock.elapsed()) / 1000.0;
        QSet<uint64_t> given;
        int twice = 0, voids = 0, done = 0;
        for (const LedgerUnit& u : units) {
            voids += u.Outcome == QLatin1String("void");
            done += u.Outcome == QLatin1String("done");
            for (const LedgerValue& v : u.Values) {
                twice += given.contains(v.Value);
                given.insert(v.Value);
            }
        }
        QFile log(dir.filePath(QStringLiteral("units.jsonl")));
        log.open(QIODevice::ReadOnly);
        int logVoids = 0, logged = 0;
        for (const QByteArray& line : log.readAll().split('\n'))
            if (!line.isEmpty())
                ++logged, logVoids += line.contains("\"result\":\"void\"");
        state.counters["units"] = double(units.size());
        state.counters["done"] = done;
        state.counters["kills"] = kills;
        state.counters["numbers_twice"] = twice;
        state.counters["voids_ledger"] = voids;
        state.counters["voids_log"] = logVoids;
        state.counters["log_records"] = logged;
        state.counters["ms_per_unit"] = seconds * 1000.0 / double(units.size());
        if (twice || voids != kills || logVoids != kills || !board.Faults().empty())
            state.SkipWithError("a number was given twice, or a void is missing from the ledger or the log");
    }
}
BENCHMARK(BM_BatchThousandUnitsKilledEvery97)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
