#pragma once

class MapWindow;
class Prompter;
class QString;
class QWidget;

// The window's commands of a map: load one for the chip chosen (the last
// map used with that chip is offered again), close it, and ask before a
// write while the page disagrees with it.
namespace MapCommands {

void Load(MapWindow& map, QWidget& owner, Prompter& p, const QString& chipName);
void Close(MapWindow& map);
// True when no checksum or copy of a loaded map disagrees with the page in
// front, or when the user says to write anyway.
bool WriteAllowed(MapWindow& map, QWidget& owner, Prompter& p);

}  // namespace MapCommands
