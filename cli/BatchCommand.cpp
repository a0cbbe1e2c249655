#include "cli/BatchCommand.h"
#include "cli/ExitCodes.h"
#include "cli/Messages.h"

#include "base/Addresses.h"
#include "batch/FieldStamp.h"
#include "batch/JobFile.h"
#include "batch/Ledger.h"
#include "transfer/ChipAddressing.h"
#include "transfer/FactoryAreas.h"

#include <QDate>
#include <QFile>
#include <QStringList>

namespace {

QString Bytes(const QByteArray& b)
{
    QStringList s;
    for (char c : b)
        s << QStringLiteral("%1").arg(uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
    return s.join(QLatin1Char(' '));
}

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
    std::unique_ptr<Ledger> ledger;
    bool missing = true;
    if (!OpenLedger(job, ledger, missing))
        return kFailed;
    // The ledger's next numbers, where it has given some: the units it would draw.
    std::vector<uint64_t> first;
    if (ledger) {
        Reservation next;
        QString why;
        QString changed;
        if (!ledger->Peek(job, next, why) || !ledger->Changed(job, changed, why)) {
            Err(QStringLiteral("burnwick-cli: %1").arg(why));
            return kFailed;
        }
        if (!changed.isEmpty())
            Err(QStringLiteral("burnwick-cli: note: %1: batch run takes it as a new job only with --new-job").arg(changed));
        if (next.RanOut) {
            Err(QStringLiteral("burnwick-cli: %1").arg(next.RanOutWhy));
            return kMismatch;
        }
        first = next.Values;
        Out(QStringLiteral("numbers as the ledger %1 (%2) would give them; nothing is reserved").arg(job.Ledger, ledger->Kind()));
    } else {
        Out(QStringLiteral("numbers from each field's start%1; nothing is reserved")
                .arg(job.Ledger.isEmpty() ? QString() : QStringLiteral(" (the ledger %1 is not there yet)").arg(job.Ledger)));
    }
    const QDate today = QDate::currentDate();
    for (int k = 0; k < units; ++k) {
        std::vector<uint64_t> values;
        bool past = false;
        if (ledger) {
            values = first;
            for (size_t i = 0; i < job.Fields.size(); ++i) {
                const JobField& f = job.Fields[i];
                if (f.Numbered && (f.Last - first[i]) / f.Step < uint64_t(k))
                    past = true;
                else if (f.Numbered)
                    values[i] = first[i] + uint64_t(k) * f.Step;
            }
        } else {
            values = NthValues(job, uint64_t(k), past);
        }
        if (past) {
            Err(QStringLiteral("burnwick-cli: the numbers run out after %1: the batch ends at each field's last, and never wraps")
                    .arg(Counted(k, "unit", "units")));
            return kMismatch;
        }
        Unit u;
        QString why;
        if (!MakeUnit(job, values, today, u, why)) {
            Err(QStringLiteral("burnwick-cli: unit %1: %2").arg(k + 1).arg(why));
            return kUsage;
        }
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
                    .arg(f.Name, f.KindName, Hex0x(f.At), u.Fields[i].Shown, note, Bytes(u.Fields[i].Bytes)));
        }
        // The runs of bytes that differ from the job's image.
        for (size_t i = 0; i < u.Changed.size();) {
            size_t j = i;
            while (j + 1 < u.Changed.size() && u.Changed[j + 1] == u.Changed[j] + 1)
                ++j;
            const int a = u.Changed[i], b = u.Changed[j] + 1;
            Out(QStringLiteral("  changes %1%2: %3 -> %4")
                    .arg(Hex0x(a), b - a > 1 ? QStringLiteral("-") + Hex0x(b - 1) : QString(), Bytes(job.Image.mid(a, b - a)),
                         Bytes(u.Image.mid(a, b - a))));
            i = j + 1;
        }
        if (u.Changed.empty())
            Out(QStringLiteral("  changes: none"));
        if (job.HasMap) {
            const MapCheck check = CheckImage(job.Map, u.Image);
            for (size_t i = 0; i < job.Map.Checksums.size(); ++i) {
                const MapChecksum& c = job.Map.Checksums[i];
                const MapCheck::Sum& s = check.Checksums[i];
                Out(QStringLiteral("  checksum %1, %2 over %3-%4 at %5: %6, %7")
                        .arg(c.Name, QLatin1String(c.Algorithm->Name), Hex0x(c.Start), Hex0x(c.End - 1), Hex0x(c.At),
                             Sum(s.Stored, c.Algorithm->Bytes()), s.Agrees() ? QStringLiteral("ok") : QStringLiteral("WRONG")));
            }
            for (size_t i = 0; i < job.Map.Copies.size(); ++i)
                Out(QStringLiteral("  copy %1: %2").arg(job.Map.Copies[i].Name,
                                                       check.Copies[i].Differ ? QStringLiteral("WRONG") : QStringLiteral("same")));
        }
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
