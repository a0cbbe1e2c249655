// A batch unit's share beyond its transfer, on a SQLite ledger and on a
// PostgreSQL server of the benchmark's own: the look at the next numbers
// before a chip is asked for, its numbers drawn and committed, the image
// stamped and fixed, the outcome committed, the log's record appended and
// synced.
#include "batch/FieldStamp.h"
#include "batch/Ledger.h"
#include "batch/UnitRun.h"

#include "batch/PostgresServer.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void UnitShare(benchmark::State& state, const QString& ledgerName)
{
    QTemporaryDir dir;
    QFile image(dir.filePath(QStringLiteral("base.bin")));
    image.open(QIODevice::WriteOnly);
    QByteArray bytes(256, '\0');
    bytes[0] = 3;
    image.write(bytes);
    image.close();
    QFile jobFile(dir.filePath(QStringLiteral("job.json")));
    jobFile.open(QIODevice::WriteOnly);
    jobFile.write(QStringLiteral(R"({"chip": "AT24C02", "image": "base.bin", "map": "sff8472-a0", "ledger": "%1",
                     "fields": [{"name": "serial", "at": "44", "kind": "ascii-decimal", "length": 16, "pad": " ", "align": "left",
                                 "start": 1, "last": "9999999999999999"},
                                {"name": "mac", "at": "FA", "kind": "eui48", "start": "02-00-00-00-00-00", "last": "02-00-00-FF-FF-FF"}]})")
                      .arg(ledgerName)
                      .toUtf8());
    jobFile.close();
    Job job;
    QString why;
    bool missing = false;
    if (!ReadJob(jobFile.fileName(), job, why)) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    std::unique_ptr<Ledger> ledger = Ledger::Open(job.Ledger, true, missing, why);
    if (!ledger || !ledger->Start(QStringLiteral("bench"), why)) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    const QString log = dir.filePath(QStringLiteral("units.jsonl"));
    for (auto _ : state) {
        Reservation next, r;
        Unit u;
        if (!ledger->Peek(job, next, why) || !ledger->Reserve(job, r, why) || !MakeUnit(job, r.Values, QDate::currentDate(), u, why) ||
            !ledger->Record(r.Unit, QStringLiteral("done"), QString(), QString(), true, why) ||
            !AppendLogLine(log, QByteArray(300, 'x'), why)) {
            state.SkipWithError(why.toUtf8().constData());
            return;
        }
    }
}
}  // namespace

static void BM_LedgerUnitSqlite(benchmark::State& state) { UnitShare(state, QStringLiteral("ledger.sqlite")); }
BENCHMARK(BM_LedgerUnitSqlite)->Unit(benchmark::kMillisecond);

static void BM_LedgerUnitPostgres(benchmark::State& state)
{
    PostgresServer server;
    QString why;
    if (!server.Start(why)) {
        server.Stop();
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    UnitShare(state, server.Database(QStringLiteral("bench")));
    server.Stop();
}
BENCHMARK(BM_LedgerUnitPostgres)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
