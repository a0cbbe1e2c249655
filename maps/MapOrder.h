#pragma once

#include "maps/ImageMap.h"

#include <QString>

#include <vector>

// One checksum or copy of a map, by its place in the map's list.
struct MapEntryRef {
    enum class Kind { Copy, Checksum } What = Kind::Copy;
    int Index = 0;
};

// The copies and checksums in the order a fix puts them right: each after
// every entry whose stored bytes (a checksum's result, a copy's target) lie
// in what it covers (a checksum's range, a copy's source), and otherwise as
// listed, copies first. Found in time that grows as N log N with the
// entries, never by comparing every pair: nested ranges would give N² of
// those. False, with why naming them, for two entries stored on the same
// bytes, and for entries that feed each other in a ring: neither can ever
// agree, whatever is written.
bool FixOrder(const ImageMap& map, std::vector<MapEntryRef>& order, QString& why);
