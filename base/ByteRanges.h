/*
 * Tests an address against half-open runs and adds up their lengths.
 */
#pragma once

#include <utility>
#include <vector>

// Runs of addresses, each [from, to).
using ByteRanges = std::vector<std::pair<int, int>>;

inline bool InRanges(const ByteRanges& ranges, int address)
{
    for (const auto& [from, to] : ranges)
        if (address >= from && address < to)
            return true;
    return false;
}

inline int BytesIn(const ByteRanges& ranges)
{
    // Overlapping runs are not merged: [0, 4) and [2, 6) give 8.
    int n = 0;
    for (const auto& [from, to] : ranges)
        n += to - from;
    return n;
}
