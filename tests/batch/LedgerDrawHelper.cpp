// A station drawing numbers from a job's ledger, as a batch run draws them:
//   ledger_draw_helper JOB COUNT        COUNT units reserved, each recorded done
//   ledger_draw_helper JOB 1 hang       one reserved, then waits to be killed
//   ledger_draw_helper JOB 1 unwritten  one reserved, recorded failed before any write
// Prints what the run found first ("voided N running M"), then a line a
// unit: its ledger id and its first field's value.
#include "batch/Ledger.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    Job job;
    QString why;
    if (!ReadJob(QString::fromLocal8Bit(argv[1]), job, why)) {
        std::fprintf(stderr, "job: %s\n", why.toUtf8().constData());
        return 2;
    }
    bool missing = false;
    std::unique_ptr<Ledger> ledger = Ledger::Open(job.Ledger, true, missing, why);
    if (!ledger || !ledger->Start(QStringLiteral("helper %1").arg(getpid()), why)) {
        std::fprintf(stderr, "ledger: %s\n", why.toUtf8().constData());
        return 1;
    }
    std::printf("voided %zu running %zu\n", ledger->Voided().size(), ledger->Running().size());
    const int count = std::atoi(argv[2]);
    for (int k = 0; k < count; ++k) {
        Reservation r;
        if (!ledger->Reserve(job, r, why)) {
            std::fprintf(stderr, "reserve: %s\n", why.toUtf8().constData());
            return 1;
        }
        if (r.RanOut) {
            std::printf("ran out\n");
            return 3;
        }
        std::printf("unit %lld %llu\n", r.Unit, static_cast<unsigned long long>(r.Values.at(0)));
        std::fflush(stdout);
        if (mode == QLatin1String("hang"))
            for (;;)
                pause();
        const bool failed = mode == QLatin1String("unwritten");
        if (!ledger->Record(r.Unit, failed ? QStringLiteral("failed") : QStringLiteral("done"), failed ? QStringLiteral("present") : QString(),
                            failed ? QStringLiteral("no chip answered") : QString(), !failed, why)) {
            std::fprintf(stderr, "record: %s\n", why.toUtf8().constData());
            return 1;
        }
    }
    return 0;
}
