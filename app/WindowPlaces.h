#pragma once

#include <QRect>
#include <QString>

#include <vector>

class QWidget;

// Where the program's windows were, kept in the settings from one run to
// the next: the main window, the map and the inspector, each by its name.
namespace WindowPlaces {

// Keeps where `window` is now (its size and place as it was last not
// maximised, and whether it is maximised).
void Remember(const QWidget& window, const QString& name);
// Puts `window` back where it was kept, wholly on the screen it was on;
// false, and nothing changed, when none was kept or no screen shows that
// place any more.
bool PutBack(QWidget& window, const QString& name);
// The place for a window whose frame is `size`, beside `main` (at its
// right, else at its left, else below or above it, else under one of the
// `taken` frames at either side; one that hides a taken frame only when
// nothing else is free; else over `main`) and wholly inside `screen`: the
// top-left corner of its frame.
QPoint Beside(const QRect& main, const QSize& size, const QRect& screen, const std::vector<QRect>& taken = {});
// A window beside the one it belongs to, on that window's screen, clear of
// the program's other windows on show where there is room.
void PlaceBeside(QWidget& window, const QWidget& main);
// Moved (and made smaller, if it must be) to lie wholly on its screen.
void KeepOnScreen(QWidget& window);

}  // namespace WindowPlaces
