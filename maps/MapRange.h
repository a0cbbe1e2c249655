#pragma once

#include "maps/ImageMap.h"

#include <utility>
#include <vector>

// What a map's check of an image needs when only [start, end) of it is new
// (a write of a range): the entries that touch a byte of the range (a
// field's bytes; a checksum's range or its result; either side of a copy),
// and the bytes outside the range those entries also cover, which must come
// from the chip for the check to be of what the chip will hold. The map's
// conditions go with any entry touched.
struct MapRangeNeeds {
    ImageMap Touching;  // the entries touching the range, in the map's order
    int Untouched = 0;  // the others: nothing in the range can change them
    // The bytes outside the range that Touching covers, as [from, to) in
    // address order, joined where they touch or overlap: each byte once.
    std::vector<std::pair<int, int>> Outside;
};

MapRangeNeeds NeedsOfRange(const ImageMap& map, int start, int end);
