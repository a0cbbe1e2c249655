#include "app/ProgressScope.h"

#include "app/TForm1.h"
#include "app/dialogs/TLBar.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QWindow>

namespace {

// A long byte write moves the bar once in seconds; Escape and repaints are
// looked at at least this often.
constexpr int kPumpMs = 50;

bool IsInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::InputMethod: return true;
    default: return false;
    }
}

}  // namespace

ProgressScope::ProgressScope(TForm1& form) : form_(form), wasBusy_(form.Busy())
{
    form_.SetBusy(true);
    qApp->installEventFilter(this);
    bar_ = new TLBar();
    form_.LBar = bar_;
    bar_->show();
    Pump();
}

ProgressScope::~ProgressScope()
{
    Free();
    qApp->removeEventFilter(this);
    form_.SetBusy(wasBusy_);
}

void ProgressScope::Set(int position)
{
    if (form_.OnProgress)
        form_.OnProgress(position);
    if (!bar_)
        return;
    if (position != last_) {
        last_ = position;
        bar_->ProgressBar1->setValue(position);
        Pump();
    } else if (sincePump_.hasExpired(kPumpMs)) {
        Pump();
    }
}

void ProgressScope::Free()
{
    delete bar_;
    bar_ = nullptr;
}

void ProgressScope::Pump()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    sincePump_.start();
}

bool ProgressScope::Ours(QObject* o) const
{
    if (auto* w = qobject_cast<QWidget*>(o))
        return w->window() == &form_ || (bar_ && w->window() == bar_);
    if (auto* win = qobject_cast<QWindow*>(o))
        return win == form_.windowHandle() || (bar_ && win == bar_->windowHandle());
    return false;
}

bool ProgressScope::eventFilter(QObject* watched, QEvent* e)
{
    if (!IsInput(e->type()) || !Ours(watched))
        return false;
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        escape_ = 1;
    // Refused, not just passed over: a drag is told no, the window stays.
    e->ignore();
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove)
        static_cast<QDragMoveEvent*>(e)->ignore();
    return true;
}
