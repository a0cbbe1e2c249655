#pragma once

#include "cli/Options.h"

#include <QByteArray>

// burnwick-cli with a map (--map): check and fix an image file, and the
// check of what a write would send or a read and a verify found.

// The map's chip where no --chip is given; false (with the message
// printed) for a map that cannot be read or whose chip differs from --chip.
bool TakeMapChip(Options& o);
// check FILE: exit 0 when every checksum and copy agrees, 3 when any does not.
int CheckCommand(const Options& o, const QByteArray& file);
// fix IN OUT: OUT is IN with the copies and then the checksums put right.
int FixCommand(const Options& o, const QByteArray& in, const QByteArray& out);
// Prints the map's check of `image`; the number of checksums and copies
// that disagree, or -1 (with the message printed) for a map that cannot be read.
int PrintMapCheck(const Options& o, const QByteArray& image);
