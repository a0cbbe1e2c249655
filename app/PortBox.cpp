#include "app/PortBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>

#include <vector>

namespace {

// The port box begins with COM1 to COM10; the ports found follow them.
constexpr int ComPortItems = 10;

// A found port's line in the port box: what Connect opens, and what the
// system knows of it for the hover text.
struct PortItem {
    QString Text;
    QString ToolTip;
};

// Each port by its device name, then by its name under /dev/serial/by-id,
// which stays the same when the adapter is plugged in again elsewhere.
std::vector<PortItem> PortItems(const std::vector<PortInfo>& ports)
{
    std::vector<PortItem> items;
    for (const PortInfo& p : ports) {
        QStringList known;
        if (!p.Description.isEmpty())
            known << p.Description;
        if (!p.Maker.isEmpty())
            known << QStringLiteral("maker: %1").arg(p.Maker);
        if (!p.Serial.isEmpty())
            known << QStringLiteral("serial number: %1").arg(p.Serial);
        QStringList device = QStringList(p.Device) + known;
        if (!p.ById.isEmpty())
            device << QStringLiteral("also %1").arg(p.ById);
        items.push_back({p.Device, device.join(QLatin1Char('\n'))});
        if (!p.ById.isEmpty())
            items.push_back({p.ById, (QStringList(p.ById) + known + QStringList(QStringLiteral("now %1").arg(p.Device)))
                                         .join(QLatin1Char('\n'))});
    }
    return items;
}

}  // namespace

PortBox::PortBox(QComboBox& box, PortSource& ports, std::function<bool()> busy)
    : QObject(&box), box_(box), ports_(ports), busy_(std::move(busy)), timer_(new QTimer(this))
{
    for (int i = 1; i <= ComPortItems; ++i)
        box_.addItem(QStringLiteral("COM%1").arg(i));
    box_.setCurrentIndex(0);
    box_.setEditText(QStringLiteral("COM1"));
    Refresh();
    connect(&box_, &QComboBox::currentTextChanged, this, [this] {
        UpdateToolTip();
        if (!box_.lineEdit()->hasFocus())
            ShowStart();
    });
    // The box passes its focus-out to its line without the line's filters.
    box_.installEventFilter(this);
    box_.lineEdit()->installEventFilter(this);
    UpdateToolTip();
    // Adapters come and go while the window is open.
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
    timer_->start();
}

void PortBox::Refresh()
{
    // Nothing moves while a transfer runs or while the list is dropped down
    // under the user's pointer.
    if (busy_() || box_.view()->isVisible())
        return;
    const std::vector<PortItem> items = PortItems(ports_.Ports());
    bool same = box_.count() == ComPortItems + int(items.size());
    for (int i = 0; same && i < int(items.size()); ++i)
        same = box_.itemText(ComPortItems + i) == items[size_t(i)].Text
            && box_.itemData(ComPortItems + i, Qt::ToolTipRole).toString() == items[size_t(i)].ToolTip;
    if (same)
        return;
    // The text is the user's: it stays, with its cursor and selection, and
    // no signal tells the window the port was changed.
    QLineEdit* edit = box_.lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const int selStart = edit->selectionStart();
    const int selLength = edit->selectionLength();
    const QString chosen = box_.currentIndex() >= 0 ? box_.itemText(box_.currentIndex()) : QString();
    {
        const QSignalBlocker quiet(&box_);
        while (box_.count() > ComPortItems)
            box_.removeItem(box_.count() - 1);
        for (const PortItem& item : items) {
            box_.addItem(item.Text);
            box_.setItemData(box_.count() - 1, item.ToolTip, Qt::ToolTipRole);
        }
        box_.setCurrentIndex(box_.findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive));
        if (edit->text() != text)
            edit->setText(text);
        if (selLength > 0 && cursor == selStart)
            edit->setSelection(selStart + selLength, -selLength);
        else if (selLength > 0)
            edit->setSelection(selStart, selLength);
        else
            edit->setCursorPosition(cursor);
    }
    UpdateToolTip();
}

void PortBox::ShowStart() { box_.lineEdit()->setCursorPosition(0); }

bool PortBox::eventFilter(QObject* watched, QEvent* e)
{
    if ((watched == &box_ || watched == box_.lineEdit()) && e->type() == QEvent::FocusOut)
        ShowStart();
    return false;
}

void PortBox::UpdateToolTip()
{
    const QString text = box_.currentText();
    const int i = box_.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QString known = i >= 0 ? box_.itemData(i, Qt::ToolTipRole).toString() : QString();
    box_.setToolTip(known.isEmpty() ? text : known);
}
