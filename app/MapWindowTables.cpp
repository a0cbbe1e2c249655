// The map window's tables: their rows filled when a map is loaded, their
// values following the page in front, their columns as wide as their texts.
#include "app/MapWindow.h"
#include "app/MapWindowCells.h"

#include "app/PageBook.h"
#include "app/WindowPlaces.h"
#include "base/Addresses.h"
#include "base/VisibleText.h"
#include "view/HexPage.h"
#include "view/PageLayout.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

using namespace MapCells;

namespace {

// The widest text a cell of `column` may come to hold: what it holds now,
// and for a field's value the widest its type gives (all bits set, the
// least value of either order), for a verdict either word.
QStringList Widest(const ImageMap& map, const QTableWidget* t, int row, int column, bool fields, bool sums)
{
    QStringList texts;
    if (const QTableWidgetItem* item = t->item(row, column))
        texts << item->text();
    if (fields && column == FieldValue) {
        const ValueType& type = map.Fields[size_t(row)].Type;
        QByteArray low(type.Size, '\0'), high(type.Size, '\0');
        low[0] = high[type.Size - 1] = '\x80';
        texts << type.Decode(QByteArray(type.Size, '\xFF')) << type.Decode(low) << type.Decode(high);
    }
    if (sums && column == SumAgrees)
        texts << Verdict(true, QStringLiteral("agrees")) << Verdict(false, QStringLiteral("WRONG"));
    return texts;
}

}  // namespace

void MapWindow::FitColumns()
{
    // Measured over the rows, not the view's own measure, which looks only
    // at the rows in view (a hidden window has none): every row of a map of
    // a usual size; of a map of tens of thousands of entries, rows spread
    // over all of them, as Qt's own measure takes a thousand.
    constexpr int kMeasured = 2000;
    int widest = 0;
    for (QTableWidget* t : {fields_, checksums_, copies_}) {
        const QFontMetrics fm(t->font());
        const int pad = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 2;
        const int step = std::max(1, t->rowCount() / kMeasured);
        int total = 0;
        for (int c = 0; c < t->columnCount(); ++c) {
            int w = t->horizontalHeader()->sectionSizeHint(c);
            for (int r = 0; r < t->rowCount(); r += step)
                for (const QString& text : Widest(map_, t, r, c, t == fields_, t == checksums_))
                    w = std::max(w, fm.horizontalAdvance(text) + pad);
            t->setColumnWidth(c, w);
            total += w;
        }
        widest = std::max(widest, total + 2 * t->frameWidth() + t->verticalScrollBar()->sizeHint().width());
    }
    // The window wide enough for the widest table, as far as its screen goes.
    const QMargins m = layout()->contentsMargins();
    int want = widest + m.left() + m.right();
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
        want = std::min(want, screen->availableGeometry().width() - (frameGeometry().width() - width()));
    if (width() < want)
        resize(want, height());
    if (isVisible())
        WindowPlaces::KeepOnScreen(*this);
}

// The rows and the cells that never change while the map is loaded.
void MapWindow::Fill()
{
    filling_ = true;
    // A title, a note or the file's name may hold control characters: written out.
    setWindowTitle(map_.Title.isEmpty() ? QStringLiteral("Map") : QStringLiteral("Map \u2014 %1").arg(Visible(map_.Title)));
    header_->setText(QStringLiteral("%1\n%2%3")
                         .arg(Visible(map_.Title), map_.Chip.isEmpty() ? QString() : Visible(map_.Chip) + QStringLiteral(", "), Visible(file_)));
    fields_->clearContents();
    fields_->setRowCount(int(map_.Fields.size()));
    for (int r = 0; r < int(map_.Fields.size()); ++r) {
        const MapField& f = map_.Fields[size_t(r)];
        SetCell(fields_, r, FieldName, f.Name);
        SetCell(fields_, r, FieldAt, Hex0x(f.At));
        SetCell(fields_, r, FieldType, f.Type.Size > 1 && (f.TypeName == QLatin1String("bcd") || f.TypeName == QLatin1String("text") ||
                                                            f.TypeName == QLatin1String("hex"))
                                            ? QStringLiteral("%1, %2 bytes").arg(f.TypeName).arg(f.Type.Size)
                                            : f.TypeName);
        SetCell(fields_, r, FieldNote, Visible(f.Note));
        auto* value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        fields_->setItem(r, FieldValue, value);
    }
    checksums_->clearContents();
    checksums_->setRowCount(int(map_.Checksums.size()));
    for (int r = 0; r < int(map_.Checksums.size()); ++r) {
        const MapChecksum& c = map_.Checksums[size_t(r)];
        SetCell(checksums_, r, SumName, c.Name);
        SetCell(checksums_, r, SumAlgorithm,
                c.Algorithm->Bytes() > 1
                    ? QStringLiteral("%1, %2").arg(QLatin1String(c.Algorithm->Name), c.BigEndian ? QStringLiteral("big") : QStringLiteral("little"))
                    : QLatin1String(c.Algorithm->Name));
        SetCell(checksums_, r, SumRange, RangeText(c.Start, c.End));
        SetCell(checksums_, r, SumAt, Hex0x(c.At));
    }
    copies_->clearContents();
    copies_->setRowCount(int(map_.Copies.size()));
    for (int r = 0; r < int(map_.Copies.size()); ++r) {
        const MapCopy& c = map_.Copies[size_t(r)];
        SetCell(copies_, r, CopyName, c.Name);
        SetCell(copies_, r, CopyFrom, RangeText(c.From, c.From + c.Count));
        SetCell(copies_, r, CopyTo, RangeText(c.To, c.To + c.Count));
    }
    filling_ = false;
    UpdateTakeButtons();
}

void MapWindow::Refresh()
{
    if (shown_ != Front()) {
        ShowPage(Front()); // refreshes the map it shows
        return;
    }
    if (!Fits())
        return;
    const HexPage& page = pages_.PageAt(pages_.CurrentPageIndex());
    const QByteArray bytes = FrontBytes();
    check_ = CheckImage(map_, bytes);
    filling_ = true;
    for (int r = 0; r < int(map_.Fields.size()); ++r)
        SetCell(fields_, r, FieldValue, check_.Fields[size_t(r)].Value);
    for (int r = 0; r < int(map_.Checksums.size()); ++r) {
        const MapCheck::Sum& s = check_.Checksums[size_t(r)];
        const int n = map_.Checksums[size_t(r)].Algorithm->Bytes();
        SetCell(checksums_, r, SumStored, HexValue(s.Stored, n));
        SetCell(checksums_, r, SumComputed, HexValue(s.Computed, n));
        SetCell(checksums_, r, SumAgrees, Verdict(s.Agrees(), s.Agrees() ? QStringLiteral("agrees") : QStringLiteral("WRONG")));
    }
    for (int r = 0; r < int(map_.Copies.size()); ++r) {
        const int differ = check_.Copies[size_t(r)].Differ;
        SetCell(copies_, r, CopyState,
                Verdict(differ == 0, differ == 0 ? QStringLiteral("same")
                                    : differ == 1 ? QStringLiteral("1 byte differs")
                                                  : QStringLiteral("%1 bytes differ").arg(differ)));
    }
    filling_ = false;
    const int caret = page.Layout().At(page.Caret()).Byte;
    underCaret_ = caret >= 0 && caret < pages_.ImageSize() ? NameAt(map_, caret) : QString();
    UpdateTakeButtons();
    if (Refreshed)
        Refreshed();
}
