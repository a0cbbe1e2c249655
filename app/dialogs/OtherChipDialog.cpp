#include "app/dialogs/OtherChipDialog.h"

#include "chips/ChipNames.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Column { ColName, ColOthers, ColSize, ColPage, ColClock, ColMaker, ColWiring, Columns };

// The row's own name and its other makers' names: what a row is chosen under.
QStringList ChoosableNames(const CatalogueRow& row)
{
    QStringList names{QString::fromStdString(row.Row.Name)};
    for (const ChipAlias& a : row.Aliases)
        names << QLatin1String(a.Name);
    return names;
}

const CatalogueRow& RowOf(const QTreeWidgetItem* item) { return *ChipCatalogue::All()[size_t(item->data(ColName, Qt::UserRole).toInt())]; }

}  // namespace

OtherChipDialog::OtherChipDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OtherChip1"));
    setWindowTitle(tr("Other Chip"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Any of the chip's names, or part of one:"), this));
    Search = new QLineEdit(this);
    Search->setObjectName(QStringLiteral("Search"));
    Search->setPlaceholderText(QStringLiteral("BR24G, 1025, M24C"));
    Search->installEventFilter(this);
    layout->addWidget(Search);
    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("Chips"));
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setAllColumnsShowFocus(true);
    List->setColumnCount(Columns);
    List->setHeaderLabels({tr("Name"), tr("Other names"), tr("Bytes"), tr("Page"), tr("Clock"), tr("Maker"), tr("Wiring")});
    const auto& rows = ChipCatalogue::All();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(List);
        item->setData(ColName, Qt::UserRole, int(i));
        item->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(ColPage, Qt::AlignRight | Qt::AlignVCenter);
        Fill(item, *rows[i], QString::fromStdString(rows[i]->Row.Name));
    }
    for (int c = 0; c < ColWiring; ++c)
        List->resizeColumnToContents(c);
    layout->addWidget(List, 1);
    Note = new QLabel(this);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setWordWrap(true);
    layout->addWidget(Note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &OtherChipDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OtherChipDialog::reject);
    connect(Search, &QLineEdit::textChanged, this, [this] { Filter(); });
    connect(List, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { Choose(item); });
    connect(List, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { Described(item); });
    resize(900, 440);
}

void OtherChipDialog::Offer(const QString& current)
{
    Search->clear();
    Filter();
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = List->topLevelItem(i);
        if (ChoosableNames(RowOf(item)).contains(current, Qt::CaseInsensitive)) {
            Fill(item, RowOf(item), NameFor(RowOf(item), current));
            List->setCurrentItem(item);
            List->scrollToItem(item);
            break;
        }
    }
    Search->setFocus(Qt::OtherFocusReason);
}

QString OtherChipDialog::NameFor(const CatalogueRow& row, const QString& typed)
{
    const QString t = typed.trimmed();
    const QStringList names = ChoosableNames(row);
    if (t.isEmpty())
        return names[0];
    for (const QString& n : names)
        if (n.compare(t, Qt::CaseInsensitive) == 0)
            return n;
    for (const QString& n : names)
        if (n.contains(t, Qt::CaseInsensitive))
            return n;
    return names[0];
}

void OtherChipDialog::Fill(QTreeWidgetItem* item, const CatalogueRow& row, const QString& name)
{
    QStringList others = ChoosableNames(row);
    others.removeAll(name);
    const chip& c = row.Row;
    const char* maker = ChipNames::VendorOf(row, name.toStdString());
    item->setText(ColName, name);
    item->setText(ColOthers, others.join(QStringLiteral(", ")));
    item->setText(ColSize, QString::number(c.Size));
    item->setText(ColPage, QString::number(c.PageSize));
    item->setText(ColClock, QString::fromStdString(ChipNames::ClockText(row.Clock)));
    item->setText(ColMaker, maker ? QString::fromUtf8(maker) : QString());
    item->setText(ColWiring, row.Wiring ? QString::fromUtf8(row.Wiring) : QString());
    item->setToolTip(ColWiring, item->text(ColWiring));
}

// Rows any of whose names holds the text, each under the name it was found
// by; the first of them under the cursor.
void OtherChipDialog::Filter()
{
    const QString typed = Search->text().trimmed();
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = List->topLevelItem(i);
        const CatalogueRow& row = RowOf(item);
        bool holds = typed.isEmpty();
        for (const std::string& n : ChipNames::NamesOf(row))
            holds = holds || QString::fromStdString(n).contains(typed, Qt::CaseInsensitive);
        item->setHidden(!holds);
        if (!holds)
            continue;
        Fill(item, row, NameFor(row, typed));
        if (!first)
            first = item;
    }
    List->setCurrentItem(first);
    if (first)
        List->scrollToItem(first);
    Described(first);
}

void OtherChipDialog::Described(QTreeWidgetItem* item)
{
    if (!item) {
        const std::string typed = Search->text().trimmed().toStdString();
        const ChipNameMatch m = ChipNames::Resolve(typed);
        Note->setText(m.What == ChipNameMatch::Kind::NotI2c ? QString::fromStdString(m.Message(typed))
                                                            : tr("No chip's name holds %1").arg(Search->text().trimmed()));
        return;
    }
    const QString wiring = item->text(ColWiring);
    Note->setText(wiring.isEmpty() ? tr("%1: wired as the picture shows").arg(item->text(ColName))
                                   : QStringLiteral("%1: %2").arg(item->text(ColName), wiring));
}

void OtherChipDialog::accept() { Choose(List->currentItem()); }

void OtherChipDialog::Choose(QTreeWidgetItem* item)
{
    if (!item || item->isHidden())
        return;
    const CatalogueRow& row = RowOf(item);
    const QString name = item->text(ColName);
    QDialog::accept();
    if (OnChosen)
        OnChosen(row, name);
}

// The arrows and page keys in the search field move through the list, so
// the hand stays on the keyboard.
bool OtherChipDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Search && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            QKeyEvent copy(QEvent::KeyPress, key, static_cast<QKeyEvent*>(e)->modifiers());
            QCoreApplication::sendEvent(List, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
