#pragma once

#include "maps/ImageMap.h"

#include <QStringList>

#include <vector>

// What a map names over a stretch of addresses: its fields, and its
// checksums where their results are stored, in address order. Made once
// for a map, so that a list of thousands of runs asks it quickly.
class MapNames {
public:
    explicit MapNames(const ImageMap& map);
    // The names of the entries that have a byte in [start, end).
    QStringList In(int start, int end) const;

private:
    struct Entry {
        int Start, End;
        QString Name;
    };
    std::vector<Entry> entries_; // by their start
    std::vector<int> reach_;     // the furthest end of the entries up to each
};
