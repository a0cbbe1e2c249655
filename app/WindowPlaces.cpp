#include "app/WindowPlaces.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <vector>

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

QPoint Beside(const QRect& main, const QSize& size, const QRect& screen, const std::vector<QRect>& taken)
{
    std::vector<QRect> candidates = {
        QRect(QPoint(main.right() + 1 + kGap, main.top()), size),
        QRect(QPoint(main.left() - kGap - size.width(), main.top()), size),
        QRect(QPoint(main.left(), main.bottom() + 1 + kGap), size),
        QRect(QPoint(main.left(), main.top() - kGap - size.height()), size),
    };
    // Beside it, under a window that already stands there.
    for (const QRect& t : taken) {
        candidates.emplace_back(QPoint(main.right() + 1 + kGap, t.bottom() + 1 + kGap), size);
        candidates.emplace_back(QPoint(main.left() - kGap - size.width(), t.bottom() + 1 + kGap), size);
    }
    auto free = [&taken](const QRect& r) {
        return std::none_of(taken.begin(), taken.end(), [&r](const QRect& t) { return t.intersects(r); });
    };
    // Where it hides neither the main window nor another of the program's;
    // else beside the main window over another; else over the main window.
    for (const QRect& r : candidates)
        if (screen.contains(r) && free(r))
            return r.topLeft();
    for (size_t i = 0; i < 4; ++i)
        if (screen.contains(candidates[i]))
            return candidates[i].topLeft();
    return Inside(candidates[0], screen).topLeft();
}

void PlaceBeside(QWidget& window, const QWidget& main)
{
    QScreen* screen = main.screen() ? main.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The program's other windows on show: the map beside the inspector, not over it.
    std::vector<QRect> taken;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w != &main && w->isVisible() && !w->isMinimized())
            taken.push_back(w->frameGeometry());
    // move() places the frame, as far as the window knows it yet.
    window.move(Beside(main.frameGeometry(), window.frameGeometry().size(), screen->availableGeometry(), taken));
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
