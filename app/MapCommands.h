#pragma once

class MapWindow;
class Prompter;
class QByteArray;
class QString;
class QWidget;

// The window's commands of a map: load one for the chip chosen (the last
// map used with that chip is offered again), close it, and ask before a
// write while the page disagrees with it, and before a shipped map is
// loaded onto, or fixes, a page of another format.
namespace MapCommands {

void Load(MapWindow& map, QWidget& owner, Prompter& p, const QString& chipName);
// Loads the map in `file` (a shipped one, from Tools > Known Maps).
void LoadFile(MapWindow& map, Prompter& p, const QString& chipName, const QString& file);
// What a page's bytes look like, where they hold a format the program
// knows: "Looks like EDID 1.3, base block, checksum wrong: Tools > Known
// Maps > ..."; empty for none.
QString FormatNote(const QByteArray& bytes);
void Close(MapWindow& map);
// What the bytes look like ("EDID 1.3, base block") when they hold a known
// format other than the one the shipped map in `mapFile` reads; empty when
// they fit it, look like no known format, or the map is not a shipped one.
QString Misfit(const QString& mapFile, const QByteArray& bytes);
// True when the map of the page in front fits its bytes, or when the user
// says to fix the checksums by it anyway.
bool FixAllowed(MapWindow& map, Prompter& p);
// True when no checksum or copy of a loaded map disagrees with the page in
// front, or when the user says to write anyway.
bool WriteAllowed(MapWindow& map, QWidget& owner, Prompter& p);
// The same said, not asked ("2 checksums of the map disagree with the
// page."), for a question that names it among others; empty when none does.
QString Disagreement(MapWindow& map);

}  // namespace MapCommands
