#include "maps/MapRange.h"

#include <algorithm>

MapRangeNeeds NeedsOfRange(const ImageMap& map, int start, int end)
{
    MapRangeNeeds needs;
    needs.Touching.Title = map.Title;
    needs.Touching.Chip = map.Chip;
    std::vector<std::pair<int, int>> spans;
    auto touches = [&](int from, int count) { return from < end && from + count > start; };
    // The parts of [from, from + count) that lie before and after the range.
    auto need = [&](int from, int count) {
        const int to = from + count;
        if (from < start)
            spans.push_back({from, std::min(to, start)});
        if (to > end)
            spans.push_back({std::max(from, end), to});
    };
    for (const MapField& f : map.Fields) {
        if (!touches(f.At, f.Type.Size)) {
            ++needs.Untouched;
            continue;
        }
        needs.Touching.Fields.push_back(f);
        need(f.At, f.Type.Size);
    }
    for (const MapChecksum& c : map.Checksums) {
        const int n = c.Algorithm->Bytes();
        if (!touches(c.Start, c.End - c.Start) && !touches(c.At, n)) {
            ++needs.Untouched;
            continue;
        }
        needs.Touching.Checksums.push_back(c);
        need(c.Start, c.End - c.Start);
        need(c.At, n);
    }
    for (const MapCopy& c : map.Copies) {
        if (!touches(c.From, c.Count) && !touches(c.To, c.Count)) {
            ++needs.Untouched;
            continue;
        }
        needs.Touching.Copies.push_back(c);
        need(c.From, c.Count);
        need(c.To, c.Count);
    }
    // A condition says whether the map applies at all: wherever anything of
    // the map is touched, it is checked, on the chip's byte where that byte
    // lies outside the range.
    const bool any = !needs.Touching.Fields.empty() || !needs.Touching.Checksums.empty() || !needs.Touching.Copies.empty();
    for (const MapCondition& c : map.Conditions) {
        if (!any && !touches(c.At, 1)) {
            ++needs.Untouched;
            continue;
        }
        needs.Touching.Conditions.push_back(c);
        need(c.At, 1);
    }
    std::sort(spans.begin(), spans.end());
    for (const auto& s : spans) {
        if (s.first >= s.second)
            continue;
        if (!needs.Outside.empty() && s.first <= needs.Outside.back().second)
            needs.Outside.back().second = std::max(needs.Outside.back().second, s.second);
        else
            needs.Outside.push_back(s);
    }
    return needs;
}
