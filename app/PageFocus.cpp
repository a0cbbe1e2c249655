#include "app/PageFocus.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

PageFocus::PageFocus(QWidget& window, std::vector<QWidget*> pages, std::function<QWidget*()> page)
    : QObject(&window), window_(window), pages_(std::move(pages)), page_(std::move(page))
{
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // The map and the inspector are windows of their own, with their own keys.
        if (w->window() != &window || w->focusPolicy() == Qt::NoFocus)
            continue;
        const auto* combo = qobject_cast<QComboBox*>(w);
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) || (combo && !combo->isEditable())) {
            switches_.push_back(w);
            w->installEventFilter(this);
        }
    }
    for (QWidget* p : pages_)
        p->installEventFilter(this);
}

bool PageFocus::IsSwitch(const QWidget* w) const { return std::find(switches_.begin(), switches_.end(), w) != switches_.end(); }

void PageFocus::ToPage()
{
    QWidget* page = page_();
    if (page && page->isVisible())
        page->setFocus(Qt::OtherFocusReason);
}

bool PageFocus::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && IsSwitch(static_cast<QWidget*>(watched))) {
        switch (static_cast<QFocusEvent*>(e)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason: break;
        default:
            // After the focus has settled: the switch is not left holding it.
            QTimer::singleShot(0, this, [this, w = static_cast<QWidget*>(watched)] {
                if (w->hasFocus())
                    ToPage();
            });
        }
    } else if (e->type() == QEvent::Show && watched == page_()) {
        QWidget* now = window_.focusWidget();
        if (!now || IsSwitch(now) || std::find(pages_.begin(), pages_.end(), now) != pages_.end())
            static_cast<QWidget*>(watched)->setFocus(Qt::OtherFocusReason);
    }
    return false;
}
