#pragma once

#include <QString>

#include <functional>

class PageHost;
struct ImageMap;

// From difference to difference in the page in front: the runs of its
// marked bytes (where it differs from the page it is compared with, and the
// cells that read differently when the chip was read twice). Neither
// changes a byte.
namespace DifferenceCommands {

// Edit > Next Difference (forward) and Previous Difference: the caret to the
// first byte of the next (previous) run, round the end of the chip with a
// word. Returns what the status line says of it.
QString Go(PageHost& host, bool forward);
// Tools > Differences...: every run in a box beside the page, with its
// addresses, the bytes of each page and the map's fields there (`map` may
// be null); a double-click on one goes there, and `said` is told what the
// status line says of it.
void List(PageHost& host, const ImageMap* map, const std::function<void(const QString&)>& said);

}  // namespace DifferenceCommands
