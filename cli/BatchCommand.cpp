#include "cli/BatchCommand.h"
#include "cli/ExitCodes.h"
#include "cli/Messages.h"

#include "base/Addresses.h"
#include "batch/BatchPreview.h"
#include "batch/JobFile.h"
#include "batch/Ledger.h"
#include "transfer/ChipAddressing.h"
#include "transfer/FactoryAreas.h"

#include <QDate>
#include <QFile>
#include <QStringList>

namespace {

QString Sum(uint32_t v, int bytes) { return QStringLiteral("0x") + QStringLiteral("%1").arg(v, 2 * bytes, 16, QLatin1Char('0')).toUpper(); }

// The job's ledger, when it has one and it is there; false with the message printed.
bool OpenLedger(const Job& job, std::unique_ptr<Ledger>& ledger, bool& missing)
{
    missing = job.Ledger.isEmpty();
    if (missing)
        return true;
    QString why;
    ledger = Ledger::Open(job.Ledger, false, missing, why);
    if (!ledger && !missing) {
        Err(QStringLiteral("burnwick-cli: %1").arg(why));
        return false;
    }
    if (ledger && !ledger->Warning().isEmpty())
        Err(QStringLiteral("burnwick-cli: warning: ") + ledger->Warning());
    return true;
}

int Check(const Job& job, int units)
{
    Out(QStringLiteral("job %1: %2 at 0x%3, image %4%5; %6")
            .arg(job.File, QString::fromStdString(job.Chip.Name))
            .arg(ChipAddress::Device(job.Chip, 0), 2, 16, QLatin1Char('0'))
            .arg(job.ImagePath, job.HasMap ? QStringLiteral(", map ") + job.MapPath : QString(),
                 Counted(int(job.Fields.size()), "field", "fields")));
    const BatchPreview p = PreviewBatch(job, units, QDate::currentDate());
    if (!p.Warning.isEmpty())
        Err(QStringLiteral("burnwick-cli: warning: ") + p.Warning);
    if (p.What == BatchPreview::End::LedgerBad) {
        Err(QStringLiteral("burnwick-cli: %1").arg(p.Why));
        return kFailed;
    }
    if (!p.Changed.isEmpty())
        Err(QStringLiteral("burnwick-cli: note: %1: batch run takes it as a new job only with --new-job").arg(p.Changed));
    if (p.FromLedger && !(p.What == BatchPreview::End::RanOut && p.Units.empty()))
        Out(QStringLiteral("numbers as the ledger %1 (%2) would give them; nothing is reserved").arg(job.Ledger, p.LedgerKind));
    else if (!p.FromLedger)
        Out(QStringLiteral("numbers from each field's start%1; nothing is reserved")
                .arg(p.LedgerMissing ? QStringLiteral(" (the ledger %1 is not there yet)").arg(job.Ledger) : QString()));
    for (size_t k = 0; k < p.Units.size(); ++k) {
        const PreviewUnit& u = p.Units[k];
        Out(QStringLiteral("unit %1:").arg(k + 1));
        for (size_t i = 0; i < job.Fields.size(); ++i) {
            const JobField& f = job.Fields[i];
            QString note;
            if (f.Kind == FieldKind::Factory) {
                Out(QStringLiteral("  field %1 (factory): the chip's own %2, read and logged with the unit, not written")
                        .arg(f.Name, FactoryLabel(job.Chip.Factory.Areas[f.FactoryArea].Kind)));
                continue;
            }
            if (f.Kind == FieldKind::Date)
                note = QStringLiteral(" (this station's local date)");
            Out(QStringLiteral("  field %1 (%2) at %3: %4%5 = %6")
                    .arg(f.Name, f.KindName, Hex0x(f.At), u.Stamped.Fields[i].Shown, note, SpacedHex(u.Stamped.Fields[i].Bytes)));
        }
        // The runs of bytes that differ from the job's image.
        for (const PreviewChange& c : u.Changes)
            Out(QStringLiteral("  changes %1%2: %3 -> %4")
                    .arg(Hex0x(c.Start), c.End - c.Start > 1 ? QStringLiteral("-") + Hex0x(c.End - 1) : QString(), SpacedHex(c.Was),
                         SpacedHex(c.Becomes)));
        if (u.Changes.empty())
            Out(QStringLiteral("  changes: none"));
        for (const PreviewSum& s : u.Sums)
            Out(QStringLiteral("  checksum %1, %2 over %3-%4 at %5: %6, %7")
                    .arg(s.Name, s.Algorithm, Hex0x(s.Start), Hex0x(s.End - 1), Hex0x(s.At), Sum(s.Stored, s.Bytes),
                         s.Agrees ? QStringLiteral("ok") : QStringLiteral("WRONG")));
        for (const PreviewCopy& c : u.Copies)
            Out(QStringLiteral("  copy %1: %2").arg(c.Name, c.Same ? QStringLiteral("same") : QStringLiteral("WRONG")));
    }
    if (p.What == BatchPreview::End::RanOut) {
        Err(QStringLiteral("burnwick-cli: %1").arg(p.Why));
        return kMismatch;
    }
    if (p.What == BatchPreview::End::BadUnit) {
        Err(QStringLiteral("burnwick-cli: %1").arg(p.Why));
        return kUsage;
    }
    return kDone;
}

int List(const Job& job)
{
    if (job.Ledger.isEmpty()) {
        Err(QStringLiteral("burnwick-cli: the job %1 names no ledger (\"ledger\": a file, or a postgresql:// URL)").arg(job.File));
        return kUsage;
    }
    std::unique_ptr<Ledger> ledger;
    bool missing = false;
    if (!OpenLedger(job, ledger, missing))
        return kFailed;
    if (!ledger) {
        Out(QStringLiteral("ledger %1: not there yet; no unit was drawn").arg(job.Ledger));
        return kDone;
    }
    std::vector<LedgerUnit> units;
    QString why;
    if (!ledger->Units(job, units, why)) {
        Err(QStringLiteral("burnwick-cli: %1").arg(why));
        return kFailed;
    }
    int done = 0, failed = 0, voided = 0, open = 0;
    for (const LedgerUnit& u : units) {
        done += u.Outcome == QLatin1String("done");
        failed += u.Outcome == QLatin1String("failed");
        voided += u.Outcome == QLatin1String("void");
        open += u.Outcome.isEmpty();
    }
    Out(QStringLiteral("ledger %1 (%2): %3 of this job: %4 done, %5 failed, %6 void, %7 under way")
            .arg(job.Ledger, ledger->Kind(), Counted(int(units.size()), "unit", "units"))
            .arg(done).arg(failed).arg(voided).arg(open));
    for (const LedgerUnit& u : units) {
        QStringList values;
        for (const LedgerValue& v : u.Values)
            values << QStringLiteral("%1 %2").arg(v.Field, v.Shown);
        QString outcome = u.Outcome.isEmpty() ? QStringLiteral("under way (no outcome yet)") : u.Outcome;
        if (u.Outcome == QLatin1String("failed"))
            outcome += QStringLiteral(" at %1: %2%3").arg(u.Step, u.Cause, u.Written ? QString() : QStringLiteral(" (nothing written)"));
        if (u.Outcome == QLatin1String("void"))
            outcome += QStringLiteral(": ") + u.Cause;
        if (u.ReusedBy)
            outcome += QStringLiteral("; its numbers went to unit %1").arg(u.ReusedBy);
        Out(QStringLiteral("unit %1: %2; %3; %4; station %5")
                .arg(u.Id)
                .arg(values.isEmpty() ? QStringLiteral("(no numbers)") : values.join(QStringLiteral(", ")), outcome,
                     u.Finished.isEmpty() ? u.Reserved : u.Finished, u.Station));
    }
    return kDone;
}

}  // namespace

int BatchCommand(const Options& o, const QByteArray& what, const QByteArray& file)
{
    const QString sub = QString::fromLocal8Bit(what);
    if (sub != QLatin1String("check") && sub != QLatin1String("ledger") && sub != QLatin1String("run")) {
        Err(QStringLiteral("burnwick-cli: batch takes check, ledger or run, not '%1'").arg(sub));
        return kUsage;
    }
    Job job;
    QString why;
    if (!ReadJob(QFile::decodeName(file), job, why)) {
        Err(QStringLiteral("burnwick-cli: %1: %2").arg(QFile::decodeName(file), why));
        return kUsage;
    }
    if (sub == QLatin1String("run"))
        return BatchRun(o, job);
    return sub == QLatin1String("check") ? Check(job, o.Units) : List(job);
}
