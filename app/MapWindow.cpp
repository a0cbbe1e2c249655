// A map beside the pages: the window, its tables, and where it stands.
#include "app/MapWindow.h"

#include "app/PageBook.h"
#include "app/WindowPlaces.h"
#include "base/Addresses.h"
#include "base/VisibleText.h"
#include "chips/ChipCatalogue.h"
#include "view/HexPage.h"
#include "view/PageImage.h"
#include "view/PageLayout.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString HexValue(uint32_t v, int bytes)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(2 * bytes, QLatin1Char('0'));
}

QString RangeText(int start, int end) { return Hex0x(start) + QLatin1Char('-') + Hex0x(end - 1); }

// Agreement is said in words and a sign, not by colour alone.
QString Verdict(bool ok, const QString& how) { return (ok ? QStringLiteral("\u2714 ") : QStringLiteral("\u2718 ")) + how; }

QTableWidget* Table(const QStringList& headers, QWidget* parent)
{
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    return t;
}

// Sets a cell's text only when it differs: most refreshes change one value.
void SetCell(QTableWidget* t, int row, int column, const QString& text)
{
    QTableWidgetItem* item = t->item(row, column);
    if (!item) {
        item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        t->setItem(row, column, item);
    } else if (item->text() != text) {
        item->setText(text);
    }
}

enum FieldColumn { FieldName, FieldAt, FieldType, FieldValue, FieldNote };

// The value column's editor, told to the window when it opens: the value
// typed belongs to the page in front at that moment.
class ValueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<void(QWidget*, int row)> Opened;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (Opened)
            Opened(editor, index.row());
        return editor;
    }
};
enum SumColumn { SumName, SumAlgorithm, SumRange, SumAt, SumStored, SumComputed, SumAgrees };
enum CopyColumn { CopyName, CopyFrom, CopyTo, CopyState };

}  // namespace

MapWindow::MapWindow(PageBook& pages, QWidget* owner) : QWidget(owner, Qt::Tool), pages_(pages)
{
    setObjectName(QStringLiteral("MapWindow"));
    setWindowTitle(QStringLiteral("Map"));
    auto* layout = new QVBoxLayout(this);
    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("MapHeader"));
    header_->setTextFormat(Qt::PlainText);
    layout->addWidget(header_);

    layout->addWidget(new QLabel(QStringLiteral("Fields"), this));
    fields_ = Table({QStringLiteral("Name"), QStringLiteral("At"), QStringLiteral("Type"), QStringLiteral("Value"),
                     QStringLiteral("Note")},
                    this);
    fields_->setObjectName(QStringLiteral("MapFields"));
    // Values are edited in place, as in the inspector.
    fields_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    auto* values = new ValueDelegate(fields_);
    values->Opened = [this](QWidget* editor, int row) {
        editor_ = editor;
        editRow_ = row;
        editFront_ = pages_.CurrentPageIndex();
    };
    connect(values, &QAbstractItemDelegate::closeEditor, this, [this] {
        editor_ = nullptr;
        editFront_ = -1;
    });
    fields_->setItemDelegateForColumn(FieldValue, values);
    valueDelegate_ = values;
    connect(fields_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->column() != FieldValue)
            return;
        if (editFront_ >= 0 && editFront_ != pages_.CurrentPageIndex())
            DropEdit();
        else
            SetFieldValue(item->row(), item->text());
    });
    layout->addWidget(fields_, 3);

    layout->addWidget(new QLabel(QStringLiteral("Checksums"), this));
    checksums_ = Table({QStringLiteral("Name"), QStringLiteral("Algorithm"), QStringLiteral("Range"), QStringLiteral("At"),
                        QStringLiteral("Stored"), QStringLiteral("Computed"), QStringLiteral("Agrees")},
                       this);
    checksums_->setObjectName(QStringLiteral("MapChecksums"));
    layout->addWidget(checksums_, 2);

    layout->addWidget(new QLabel(QStringLiteral("Copies"), this));
    copies_ = Table({QStringLiteral("Name"), QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Same")}, this);
    copies_->setObjectName(QStringLiteral("MapCopies"));
    layout->addWidget(copies_, 1);

    auto* buttons = new QHBoxLayout;
    fix_ = new QPushButton(QStringLiteral("Fix Checksums"), this);
    fix_->setObjectName(QStringLiteral("FixChecksums1"));
    connect(fix_, &QPushButton::clicked, this, [this] { FixChecksums(); });
    buttons->addWidget(fix_);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QStringLiteral("Take Fields from Page %1").arg(i + 1), this);
        b->setObjectName(QStringLiteral("TakeFields%1").arg(i + 1));
        connect(b, &QPushButton::clicked, this, [this, i] { TakeFieldsFrom(i); });
        buttons->addWidget(b);
        take_[size_t(i)] = b;
    }
    layout->addLayout(buttons);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("MapNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    resize(640, 560);
}

bool MapWindow::Read(const QByteArray& json, const QString& chipName, ImageMap& map, QString& why) const
{
    const QString chip = MapChip(json);
    if (!chip.isEmpty() && ChipCatalogue::FindByName(chip.toStdString()) != ChipCatalogue::FindByName(chipName.toStdString())) {
        why = QStringLiteral("the map is for the %1, and the chip chosen is the %2").arg(chip, chipName);
        return false;
    }
    return ParseImageMap(json, pages_.ImageSize(), map, why);
}

bool MapWindow::Load(const QByteArray& json, const QString& file, const QString& chipName, QString& why)
{
    ShowPage(Front()); // the map replaced is the front page's
    ImageMap map;
    if (!Read(json, chipName, map, why))
        return false;
    map_ = std::move(map);
    size_ = pages_.ImageSize();
    json_ = json;
    file_ = file;
    loaded_ = true;
    Fill();
    Say(QString());
    Refresh();
    FitColumns();
    return true;
}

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

void MapWindow::Close()
{
    loaded_ = false;
    map_ = ImageMap();
    json_.clear();
    file_.clear();
    check_ = MapCheck();
    underCaret_.clear();
    hide();
    if (Refreshed)
        Refreshed();
}

void MapWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (placed_)
        return;
    // The first time: where it was last, else beside the main window.
    placed_ = true;
    if (!WindowPlaces::PutBack(*this, QStringLiteral("Map")) && parentWidget())
        WindowPlaces::PlaceBeside(*this, *parentWidget());
}

void MapWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        WindowPlaces::Remember(*this, QStringLiteral("Map"));
}

void MapWindow::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    if (loaded_)
        Close();
}

QString MapWindow::ChipChanged(const QString& chipName)
{
    QString closed;
    for (int page = 0; page < 3; ++page) {
        QString why;
        if (page == shown_) {
            if (!loaded_)
                continue;
            const QByteArray json = json_;
            const QString file = file_;
            if (!Load(json, file, chipName, why))
                Close();
        } else {
            Kept& k = kept_[size_t(page)];
            ImageMap map;
            if (!k.Loaded)
                continue;
            if (Read(k.Json, chipName, map, why)) {
                k.Map = std::move(map);
                k.Size = pages_.ImageSize();
            } else {
                k = Kept();
            }
        }
        if (closed.isEmpty())
            closed = why;
    }
    return closed;
}

int MapWindow::Front() const { return pages_.CurrentPageIndex(); }

void MapWindow::Swap(Kept& k)
{
    std::swap(map_, k.Map);
    json_.swap(k.Json);
    file_.swap(k.File);
    std::swap(loaded_, k.Loaded);
    std::swap(size_, k.Size);
}

void MapWindow::ShowPage(int page)
{
    if (page == shown_ || page < 0 || page > 2)
        return;
    // The map shown goes back to its page; the new page's comes out.
    Swap(kept_[size_t(shown_)]);
    Swap(kept_[size_t(page)]);
    shown_ = page;
    check_ = MapCheck();
    underCaret_.clear();
    if (!loaded_) {
        hide();
        if (Refreshed)
            Refreshed();
        return;
    }
    Fill();
    Refresh();
    FitColumns();
    // Back beside the pages, the keys staying with the page in front.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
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

bool MapWindow::Fits() const { return loaded_ && size_ == pages_.ImageSize(); }

void MapWindow::PageChanged()
{
    if (!loaded_ || refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        Refresh();
    });
}

QByteArray MapWindow::FrontBytes() const
{
    return PageImage(static_cast<const HexPage&>(pages_.PageAt(pages_.CurrentPageIndex())), pages_.ImageSize()).Bytes();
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

void MapWindow::UpdateTakeButtons()
{
    for (int i = 0; i < 3; ++i)
        take_[size_t(i)]->setEnabled(i != pages_.CurrentPageIndex());
}
