// The Batch window's two lists: the preview of the next units and the
// ledger's units of the job, read on a thread of their own.
#include "app/BatchWindow.h"

#include "app/ChipRun.h"
#include "base/Addresses.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QTableWidget>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The units the preview shows, as the command line's check does by default.
constexpr int kPreviewUnits = 3;

}  // namespace

// What the ledger says is read on a thread of its own: a database on
// another machine may take its time to answer, and the window must not wait.
void BatchWindow::Refresh()
{
    if (!loaded_)
        return;
    if (look_) {
        lookAgain_ = true;
        return;
    }
    const Job job = job_;
    const int number = jobNumber_;
    look_ = QThread::create([this, job, number] {
        LedgerLook l;
        l.Preview = PreviewBatch(job, kPreviewUnits, QDate::currentDate());
        if (!job.Ledger.isEmpty()) {
            std::unique_ptr<Ledger> ledger = Ledger::Open(job.Ledger, false, l.Missing, l.Why);
            if (ledger) {
                l.Kind = ledger->Kind();
                l.Listed = ledger->Units(job, l.Units, l.Why);
            }
        }
        QMetaObject::invokeMethod(this, [this, l, number] { Looked(l, number); }, Qt::QueuedConnection);
    });
    look_->start();
}

void BatchWindow::Looked(const LedgerLook& l, int jobNumber)
{
    look_->wait();
    delete look_;
    look_ = nullptr;
    if (jobNumber == jobNumber_) {
        changed_ = l.Preview.Changed;
        ShowPreview(l.Preview);
        ShowLedger(l);
    }
    if (lookAgain_) {
        lookAgain_ = false;
        Refresh();
    }
}

QString BatchWindow::FactoryName(FactoryKind kind)
{
    switch (kind) {
    case FactoryKind::Serial: return tr("serial number");
    case FactoryKind::Eui48: return QStringLiteral("EUI-48");
    case FactoryKind::Eui64: return QStringLiteral("EUI-64");
    case FactoryKind::IdPage: return tr("identification page");
    case FactoryKind::None: break;
    }
    return QString();
}

void BatchWindow::ShowPreview(const BatchPreview& p)
{
    Preview1->clear();
    auto line = [this](QTreeWidgetItem* parent, const QStringList& columns) {
        auto* item = parent ? new QTreeWidgetItem(parent, columns) : new QTreeWidgetItem(Preview1, columns);
        return item;
    };
    QString head;
    if (p.FromLedger)
        head = tr("Numbers as the ledger would give them; nothing is reserved");
    else if (p.LedgerMissing)
        head = tr("Numbers from each field's start (the ledger is not there yet); nothing is reserved");
    else
        head = tr("Numbers from each field's start; nothing is reserved");
    line(nullptr, {head})->setFirstColumnSpanned(true);
    for (size_t k = 0; k < p.Units.size(); ++k) {
        const PreviewUnit& u = p.Units[k];
        QTreeWidgetItem* unit = line(nullptr, {tr("Unit %1").arg(k + 1)});
        for (size_t i = 0; i < job_.Fields.size(); ++i) {
            const JobField& f = job_.Fields[i];
            if (f.Kind == FieldKind::Factory) {
                line(unit, {QStringLiteral("%1 (%2)").arg(f.Name, f.KindName), QString(),
                            tr("the chip's own %1, read and logged with the unit, not written")
                                .arg(FactoryName(job_.Chip.Factory.Areas[f.FactoryArea].Kind))});
                continue;
            }
            QString shown = u.Stamped.Fields[i].Shown;
            if (f.Kind == FieldKind::Date)
                shown += tr(" (this station's local date)");
            line(unit, {QStringLiteral("%1 (%2)").arg(f.Name, f.KindName), Hex0x(f.At), shown, SpacedHex(u.Stamped.Fields[i].Bytes)});
        }
        for (const PreviewChange& c : u.Changes)
            line(unit, {tr("changes"), c.End - c.Start > 1 ? Hex0x(c.Start) + QStringLiteral("-") + Hex0x(c.End - 1) : Hex0x(c.Start),
                        SpacedHex(c.Was), tr("becomes %1").arg(SpacedHex(c.Becomes))});
        if (u.Changes.empty())
            line(unit, {tr("changes"), QString(), tr("none")});
        for (const PreviewSum& s : u.Sums)
            line(unit, {tr("checksum %1 (%2)").arg(s.Name, s.Algorithm), Hex0x(s.At),
                        QStringLiteral("0x") + QStringLiteral("%1").arg(s.Stored, 2 * s.Bytes, 16, QLatin1Char('0')).toUpper(),
                        s.Agrees ? tr("agrees") : tr("WRONG")});
        for (const PreviewCopy& c : u.Copies)
            line(unit, {tr("copy %1").arg(c.Name), QString(), c.Same ? tr("same") : tr("WRONG")});
        unit->setExpanded(true);
    }
    if (p.What != BatchPreview::End::Done)
        line(nullptr, {ChipRun::Sentence(p.Why)})->setFirstColumnSpanned(true);
    if (!p.Warning.isEmpty())
        line(nullptr, {ChipRun::Sentence(p.Warning)})->setFirstColumnSpanned(true);
    if (!p.Changed.isEmpty())
        line(nullptr, {tr("%1: Run asks whether to take it as a new job.").arg(ChipRun::Sentence(p.Changed))})->setFirstColumnSpanned(true);
    // Long runs of bytes are cut short in their columns, and shown whole on hover.
    for (QTreeWidgetItemIterator it(Preview1); *it; ++it)
        for (int c = 2; c < 4; ++c)
            (*it)->setToolTip(c, (*it)->text(c));
    for (int c = 0; c < 3; ++c) {
        Preview1->resizeColumnToContents(c);
        Preview1->setColumnWidth(c, qMin(Preview1->columnWidth(c), c == 2 ? 200 : 320));
    }
}

void BatchWindow::ShowLedger(const LedgerLook& l)
{
    Ledger1->setRowCount(0);
    if (job_.Ledger.isEmpty()) {
        LedgerText1->setText(tr("The job names no ledger: a batch never runs without one."));
        return;
    }
    if (!l.Listed) {
        LedgerText1->setText(l.Missing ? tr("The ledger %1 is not there yet: no unit was drawn.").arg(job_.Ledger)
                                       : ChipRun::Sentence(l.Why) + QLatin1Char('.'));
        return;
    }
    const std::vector<LedgerUnit>& units = l.Units;
    int done = 0, failed = 0, voided = 0, open = 0;
    Ledger1->setRowCount(int(units.size()));
    for (size_t r = 0; r < units.size(); ++r) {
        const LedgerUnit& u = units[r];
        QStringList values;
        for (const LedgerValue& v : u.Values)
            values << QStringLiteral("%1 %2").arg(v.Field, v.Shown);
        QString outcome, because;
        if (u.Outcome == QLatin1String("done")) {
            outcome = tr("done");
            ++done;
        } else if (u.Outcome == QLatin1String("failed")) {
            outcome = tr("failed");
            because = QStringLiteral("%1: %2").arg(u.Step, u.Cause);
            if (!u.Written)
                because += tr(" (nothing written)");
            ++failed;
        } else if (u.Outcome == QLatin1String("void")) {
            outcome = tr("void");
            because = u.Cause;
            ++voided;
        } else {
            outcome = tr("under way");
            ++open;
        }
        if (u.ReusedBy)
            because += (because.isEmpty() ? QString() : QStringLiteral("; ")) + tr("its numbers went to unit %1").arg(u.ReusedBy);
        // The ledger keeps UTC; the station reads its own time, the ledger's on hover.
        const QString utc = u.Finished.isEmpty() ? u.Reserved : u.Finished;
        const QDateTime when = QDateTime::fromString(utc, Qt::ISODateWithMs);
        const QStringList cells{QString::number(u.Id), values.join(QStringLiteral(", ")), outcome,
                                when.isValid() ? when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : utc, u.Station, because};
        for (int c = 0; c < LedgerColumns; ++c)
            Ledger1->setItem(int(r), c, new QTableWidgetItem(cells[c]));
        Ledger1->item(int(r), LedgerTime)->setToolTip(utc);
        Ledger1->item(int(r), LedgerWhy)->setToolTip(because);
    }
    Ledger1->resizeColumnsToContents();
    Ledger1->scrollToBottom();
    LedgerText1->setText(tr("Ledger %1 (%2): %3 units of this job; %4 done, %5 failed, %6 void, %7 under way")
                             .arg(job_.Ledger, l.Kind)
                             .arg(units.size())
                             .arg(done)
                             .arg(failed)
                             .arg(voided)
                             .arg(open));
}
