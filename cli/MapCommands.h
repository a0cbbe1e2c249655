#pragma once

#include "cli/Options.h"

#include <QByteArray>
#include <QString>

// burnwick-cli with a map (--map): check and fix an image file, and the
// check of what a write would send or a read and a verify found.

// The map's chip where no --chip is given; false (with the message
// printed) for a map that cannot be read or whose chip differs from --chip.
bool TakeMapChip(Options& o);
// check FILE: exit 0 when every checksum and copy agrees, 3 when any does not.
int CheckCommand(const Options& o, const QByteArray& file);
// fix IN OUT: OUT is IN with the copies and then the checksums put right.
int FixCommand(const Options& o, const QByteArray& in, const QByteArray& out);
// Whether the map reads for the chip (the message printed when not): asked
// before a port is opened, so a bad map stops a command before the chip is touched.
bool MapIsSound(const Options& o);
// Prints the map's check of `image`, known in [start, end): the entries
// outside that range are named as not checked. Returns the number of
// checksums and copies that disagree, with `what` in words, or -1 (with the
// message printed) for a map that cannot be read.
int PrintMapCheck(const Options& o, const QByteArray& image, int start, int end, QString* what = nullptr);
