#pragma once

#include "chips/ChipCatalogue.h"
#include "cli/Options.h"

// burnwick-cli and the formats it knows by itself.

// maps: the maps shipped with the program, by the names --map takes.
int MapsCommand();
// identify FILE: the formats the image is of and how well its checksums
// agree; exit 0 when one is recognised, 3 when none is.
int IdentifyCommand(const Options& o, const QByteArray& file);
// A --map that names a shipped map ("edid") rather than a file: the file
// it stands for. False (with the message printed) for a name none has.
bool ResolveMapName(Options& o);
// The 24-series chip of `size` bytes (exact), else the smallest larger one,
// else none: the chip a file or a map of that size is checked as.
const CatalogueRow* ChipOfSize(int size, bool& exact);
