#include "app/ProgressScope.h"

#include "app/BusyWindow.h"
#include "app/dialogs/TLBar.h"
#include "base/Texts.h"
#include "base/Translation.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QWindow>

#include <climits>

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

ProgressScope::ProgressScope(BusyWindow& window, const Text& text, volatile std::sig_atomic_t* escape)
    : window_(window), wasBusy_(window.Busy()), text_(text), escape_(escape ? escape : &ownEscape_)
{
    window_.SetBusy(true);
    qApp->installEventFilter(this);
    bar_ = new TLBar();
    if (!text_.Title.isEmpty())
        bar_->setWindowTitle(text_.Title);
    bar_->Progress1->setText(Words());
    bar_->show();
    Pump();
}

ProgressScope::~ProgressScope()
{
    Free();
    qApp->removeEventFilter(this);
    window_.SetBusy(wasBusy_);
}

void ProgressScope::Set(int position)
{
    done_ = text_.Bytes * qBound(0, position, 100) / 100;
    Show(position);
}

void ProgressScope::SetDone(qint64 bytes)
{
    done_ = bytes;
    Show(text_.Bytes > 0 ? int(bytes * 100 / text_.Bytes) : 0);
}

void ProgressScope::Show(int position)
{
    window_.ProgressAt(position);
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

QString ProgressScope::Words() const
{
    QStringList words;
    if (text_.Bytes > 0)
        words << TrN(Texts::ProgressBytes, int(qMin<qint64>(text_.Bytes, INT_MAX))).arg(qBound<qint64>(0, done_, text_.Bytes));
    if (text_.EscapeStops)
        words << Tr8(Texts::ProgressEscape);
    return words.join(QLatin1Char('\n'));
}

void ProgressScope::Free()
{
    delete bar_;
    bar_ = nullptr;
}

void ProgressScope::Pump()
{
    // The words follow as often as the window is repainted.
    if (bar_)
        bar_->Progress1->setText(Words());
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    sincePump_.start();
}

bool ProgressScope::Ours(QObject* o) const
{
    // The main window, the bar, and the windows the main window owns (the
    // map, the inspector): Escape pressed in any of them stops the operation.
    // A question asked under the operation (a box or a dialog, modal, owned
    // by the main window too) takes its own keys and clicks: refused, it
    // could never be answered, and Escape there answers it, stopping nothing.
    auto owned = [this](const QWidget* top) {
        for (const QWidget* w = top; w; w = w->parentWidget()) {
            if (w == &window_.Widget() || (bar_ && w == bar_))
                return true;
            if (w->isWindow() && w->isModal())
                return false;
        }
        return false;
    };
    if (auto* w = qobject_cast<QWidget*>(o))
        return owned(w->window());
    if (auto* win = qobject_cast<QWindow*>(o)) {
        if (win == window_.Widget().windowHandle() || (bar_ && win == bar_->windowHandle()))
            return true;
        for (const QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == win)
                return owned(top);
    }
    return false;
}

bool ProgressScope::eventFilter(QObject* watched, QEvent* e)
{
    if (!IsInput(e->type()) || !Ours(watched))
        return false;
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        *escape_ = 1;
    // Refused, not just passed over: a drag is told no, the window stays.
    e->ignore();
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove)
        static_cast<QDragMoveEvent*>(e)->ignore();
    return true;
}
