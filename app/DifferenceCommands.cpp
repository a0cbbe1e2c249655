#include "app/DifferenceCommands.h"

#include "app/PageHost.h"
#include "base/Addresses.h"
#include "base/ImageDifference.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "maps/MapNames.h"
#include "view/HexPage.h"
#include "view/HexPageView.h"
#include "view/PageImage.h"
#include "view/PageLayout.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

std::vector<DifferenceRun> RunsInFront(PageHost& f) { return MarkedRuns(f.CurrentView()->MarkedDifferences(f.ImageSize())); }

// "0x0040–0x0043", or the one address of a run of one byte.
QString RangeText(const DifferenceRun& run) { return RunRange(run, QChar(0x2013)); }

// The caret to run k's first byte; what the status line says of it.
QString GoTo(PageHost& f, const std::vector<DifferenceRun>& runs, size_t k, const char* text)
{
    const DifferenceRun& run = runs[k];
    f.CurrentPage().SetCaret(f.CurrentPage().HexPos(run.Start));
    f.CurrentView()->EnsureCaretVisible();
    return TrN(text, run.Size()).arg(int(k) + 1).arg(int(runs.size())).arg(RangeText(run));
}

// The index of the page shown beside the one in front in the list: the page
// it is compared with, or -1.
int ComparedPage(PageHost& f)
{
    const HexPage* other = f.CurrentView()->CompareWith();
    for (int i = 0; i < 3; ++i)
        if (other == &f.PageAt(i) && i != f.CurrentPageIndex())
            return i;
    return -1;
}

enum Column { Addresses, Bytes, Front, Other, Fields, Columns };

}  // namespace

namespace DifferenceCommands {

QString Go(PageHost& f, bool forward)
{
    const std::vector<DifferenceRun> runs = RunsInFront(f);
    if (runs.empty())
        return Tr8(Texts::NoDifferencesMarked);
    const int caret = qBound(0, f.CurrentPage().Layout().At(f.CurrentPage().Caret()).Byte, f.ImageSize() - 1);
    if (forward) {
        for (size_t k = 0; k < runs.size(); ++k)
            if (runs[k].Start > caret)
                return GoTo(f, runs, k, Texts::DifferenceAt);
        return GoTo(f, runs, 0, Texts::DifferenceWrapped);
    }
    for (size_t k = runs.size(); k-- > 0;)
        if (runs[k].Start < caret)
            return GoTo(f, runs, k, Texts::DifferenceAt);
    return GoTo(f, runs, runs.size() - 1, Texts::DifferenceWrappedBack);
}

void List(PageHost& f, const ImageMap* map, const std::function<void(const QString&)>& said)
{
    auto* box = f.Widget().findChild<QDialog*>(QStringLiteral("DifferencesBox"));
    QTableWidget* table = nullptr;
    QLabel* header = nullptr;
    if (!box) {
        box = new QDialog(&f.Widget());
        box->setObjectName(QStringLiteral("DifferencesBox"));
        box->setWindowTitle(QStringLiteral("Differences"));
        box->setModal(false);
        auto* layout = new QVBoxLayout(box);
        header = new QLabel(box);
        header->setObjectName(QStringLiteral("DifferencesHeader"));
        layout->addWidget(header);
        table = new QTableWidget(0, Columns, box);
        table->setObjectName(QStringLiteral("DifferencesList"));
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(table);
        box->resize(620, 360);
    } else {
        table = box->findChild<QTableWidget*>(QStringLiteral("DifferencesList"));
        header = box->findChild<QLabel*>(QStringLiteral("DifferencesHeader"));
        table->disconnect(box);
    }

    // What the page in front holds now: the list is of this moment.
    const std::vector<DifferenceRun> runs = RunsInFront(f);
    const int front = f.CurrentPageIndex(), other = ComparedPage(f);
    const QByteArray frontBytes = PageImage(static_cast<const HexPage&>(f.PageAt(front)), f.ImageSize()).Bytes();
    const QByteArray otherBytes = other >= 0 ? PageImage(static_cast<const HexPage&>(f.PageAt(other)), f.ImageSize()).Bytes() : QByteArray();
    std::unique_ptr<MapNames> names = map ? std::make_unique<MapNames>(*map) : nullptr;
    int bytes = 0;
    for (const DifferenceRun& r : runs)
        bytes += r.Size();
    header->setText(runs.empty() ? Tr8(Texts::NoDifferencesMarked)
                                 : QStringLiteral("Page %1%2: %3 %4, %5 %6")
                                       .arg(front + 1)
                                       .arg(other >= 0 ? QStringLiteral(" against page %1").arg(other + 1) : QString())
                                       .arg(runs.size())
                                       .arg(QLatin1String(runs.size() == 1 ? "run" : "runs"))
                                       .arg(bytes)
                                       .arg(QLatin1String(bytes == 1 ? "byte" : "bytes")));
    table->setHorizontalHeaderLabels({QStringLiteral("Addresses"), QStringLiteral("Bytes"), QStringLiteral("Page %1").arg(front + 1),
                                      other >= 0 ? QStringLiteral("Page %1").arg(other + 1) : QString(), QStringLiteral("Field")});
    table->setColumnHidden(Other, other < 0);
    table->setColumnHidden(Fields, !names);
    table->clearContents();
    table->setRowCount(int(runs.size()));
    for (int r = 0; r < int(runs.size()); ++r) {
        const DifferenceRun& run = runs[size_t(r)];
        const QString cells[Columns] = {RangeText(run), QString::number(run.Size()), RunBytes(frontBytes, run),
                                        other >= 0 ? RunBytes(otherBytes, run) : QString(),
                                        names ? names->In(run.Start, run.End).join(QStringLiteral(", ")) : QString()};
        for (int c = 0; c < Columns; ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    table->resizeColumnsToContents();
    QObject::connect(table, &QTableWidget::cellDoubleClicked, box, [&f, runs, said](int row, int) {
        if (f.Busy() || row < 0 || row >= int(runs.size()))
            return;
        said(GoTo(f, runs, size_t(row), Texts::DifferenceAt));
        f.Widget().activateWindow();
        f.CurrentView()->setFocus(Qt::OtherFocusReason);
    });
    box->show();
    box->raise();
}

}  // namespace DifferenceCommands
