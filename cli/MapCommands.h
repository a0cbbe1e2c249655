#pragma once

#include "base/ByteRanges.h"
#include "cli/Options.h"
#include "maps/ImageMap.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// burnwick-cli with a map (--map): check and fix an image file, and the
// check of what a write would send or a read and a verify found.

// Reads --map for an image of the chip's size; false with the message printed.
bool LoadMap(const Options& o, ImageMap& map);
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
// message printed) for a map that cannot be read or whose conditions the
// image does not meet.
int PrintMapCheck(const Options& o, const QByteArray& image, int start, int end, QString* what = nullptr);

// The bytes outside [start, end) that the check of a write of that range
// needs from the chip: those of the entries touching the range, as runs
// [from, to), each byte once; none for the whole chip, or when every entry
// touching the range lies inside it. False (with the message printed) for a
// map that cannot be read.
bool MapNeedsAround(const Options& o, int start, int end, std::vector<std::pair<int, int>>& runs);
// Prints the map's check of what a write of [start, end) leaves the chip
// holding: `image` (the chip's size) holds the file's bytes in the range and
// the chip's bytes that MapNeedsAround named. Every entry that touches the
// range is checked; the others are named as not checked. Returns as
// PrintMapCheck does.
int PrintWriteCheck(const Options& o, const QByteArray& image, int start, int end, QString* what = nullptr);

// The bytes a map calls live (they change by themselves): left out of reads
// that must agree and of comparisons, which is said on standard error.
// Empty without a map.
ByteRanges MapLiveBytes(const Options& o);
