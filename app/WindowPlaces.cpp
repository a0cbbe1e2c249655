#include "app/WindowPlaces.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

// A gap between two windows side by side.
constexpr int kGap = 8;

QString Key(const QString& name, const char* what) { return QStringLiteral("Windows/%1/%2").arg(name, QLatin1String(what)); }

// The screen that shows most of `r`, or null when none shows any of it.
QScreen* ScreenShowing(const QRect& r)
{
    QScreen* best = nullptr;
    qint64 most = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect seen = s->availableGeometry().intersected(r);
        const qint64 area = qint64(seen.width()) * seen.height();
        if (area > most) {
            most = area;
            best = s;
        }
    }
    return best;
}

// `r` moved, and made smaller if it must be, to lie wholly inside `area`.
QRect Inside(QRect r, const QRect& area)
{
    r.setWidth(qMin(r.width(), area.width()));
    r.setHeight(qMin(r.height(), area.height()));
    r.moveLeft(qBound(area.left(), r.left(), area.right() - r.width() + 1));
    r.moveTop(qBound(area.top(), r.top(), area.bottom() - r.height() + 1));
    return r;
}

}  // namespace

namespace WindowPlaces {

void Remember(const QWidget& window, const QString& name)
{
    QSettings settings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick"));
    const bool maximised = window.isMaximized();
    settings.setValue(Key(name, "Geometry"), maximised ? window.normalGeometry() : window.geometry());
    settings.setValue(Key(name, "Maximised"), maximised);
}

bool PutBack(QWidget& window, const QString& name)
{
    QSettings settings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick"));
    const QRect kept = settings.value(Key(name, "Geometry")).toRect();
    if (!kept.isValid())
        return false;
    QScreen* screen = ScreenShowing(kept);
    if (!screen)
        return false;
    window.setGeometry(Inside(kept, screen->availableGeometry()));
    if (settings.value(Key(name, "Maximised")).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

QPoint Beside(const QRect& main, const QSize& size, const QRect& screen)
{
    const QRect candidates[] = {
        QRect(QPoint(main.right() + 1 + kGap, main.top()), size),
        QRect(QPoint(main.left() - kGap - size.width(), main.top()), size),
        QRect(QPoint(main.left(), main.bottom() + 1 + kGap), size),
        QRect(QPoint(main.left(), main.top() - kGap - size.height()), size),
    };
    for (const QRect& r : candidates)
        if (screen.contains(r))
            return r.topLeft();
    // No room beside it: over it, on the screen.
    return Inside(candidates[0], screen).topLeft();
}

void PlaceBeside(QWidget& window, const QWidget& main)
{
    QScreen* screen = main.screen() ? main.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // move() places the frame, as far as the window knows it yet.
    window.move(Beside(main.frameGeometry(), window.frameGeometry().size(), screen->availableGeometry()));
}

void KeepOnScreen(QWidget& window)
{
    QScreen* screen = ScreenShowing(window.frameGeometry());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QRect inside = Inside(frame, screen->availableGeometry());
    if (inside.size() != frame.size())
        window.resize(window.size() - (frame.size() - inside.size()));
    window.move(inside.topLeft());
}

}  // namespace WindowPlaces
