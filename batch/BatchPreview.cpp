#include "batch/BatchPreview.h"

#include "base/Counted.h"
#include "batch/Ledger.h"

#include <QStringList>

#include <memory>

namespace {

std::vector<PreviewChange> Runs(const QByteArray& was, const Unit& u)
{
    std::vector<PreviewChange> out;
    for (size_t i = 0; i < u.Changed.size();) {
        size_t j = i;
        while (j + 1 < u.Changed.size() && u.Changed[j + 1] == u.Changed[j] + 1)
            ++j;
        const int a = u.Changed[i], b = u.Changed[j] + 1;
        out.push_back({a, b, was.mid(a, b - a), u.Image.mid(a, b - a)});
        i = j + 1;
    }
    return out;
}

}  // namespace

QString SpacedHex(const QByteArray& bytes)
{
    QStringList s;
    for (char c : bytes)
        s << QStringLiteral("%1").arg(uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
    return s.join(QLatin1Char(' '));
}

BatchPreview PreviewBatch(const Job& job, int units, const QDate& today)
{
    BatchPreview p;
    std::unique_ptr<Ledger> ledger;
    if (!job.Ledger.isEmpty()) {
        QString why;
        ledger = Ledger::Open(job.Ledger, false, p.LedgerMissing, why);
        if (!ledger && !p.LedgerMissing) {
            p.What = BatchPreview::End::LedgerBad;
            p.Why = why;
            return p;
        }
    }
    // The ledger's next numbers, where it has given some: the units it would draw.
    std::vector<uint64_t> first;
    if (ledger) {
        p.FromLedger = true;
        p.LedgerKind = ledger->Kind();
        p.Warning = ledger->Warning();
        Reservation next;
        QString why;
        if (!ledger->Peek(job, next, why) || !ledger->Changed(job, p.Changed, why)) {
            p.What = BatchPreview::End::LedgerBad;
            p.Why = why;
            return p;
        }
        if (next.RanOut) {
            p.What = BatchPreview::End::RanOut;
            p.Why = next.RanOutWhy;
            return p;
        }
        first = next.Values;
    }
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
            p.What = BatchPreview::End::RanOut;
            p.Why = QStringLiteral("the numbers run out after %1: the batch ends at each field's last, and never wraps")
                        .arg(Counted(k, "unit", "units"));
            return p;
        }
        PreviewUnit u;
        QString why;
        if (!MakeUnit(job, values, today, u.Stamped, why)) {
            p.What = BatchPreview::End::BadUnit;
            p.Why = QStringLiteral("unit %1: %2").arg(k + 1).arg(why);
            return p;
        }
        u.Changes = Runs(job.Image, u.Stamped);
        if (job.HasMap) {
            const MapCheck check = CheckImage(job.Map, u.Stamped.Image);
            for (size_t i = 0; i < job.Map.Checksums.size(); ++i) {
                const MapChecksum& c = job.Map.Checksums[i];
                u.Sums.push_back({c.Name, QLatin1String(c.Algorithm->Name), c.Start, c.End, c.At, check.Checksums[i].Stored,
                                  c.Algorithm->Bytes(), check.Checksums[i].Agrees()});
            }
            for (size_t i = 0; i < job.Map.Copies.size(); ++i)
                u.Copies.push_back({job.Map.Copies[i].Name, check.Copies[i].Differ == 0});
        }
        p.Units.push_back(std::move(u));
    }
    return p;
}
