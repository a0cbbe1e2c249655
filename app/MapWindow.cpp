// A map beside the pages: the window, its tables, and where it stands.
#include "app/MapWindow.h"
#include "app/MapWindowCells.h"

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

using namespace MapCells;

namespace {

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

void MapWindow::UpdateTakeButtons()
{
    for (int i = 0; i < 3; ++i)
        take_[size_t(i)]->setEnabled(i != pages_.CurrentPageIndex());
}
