#include "maps/MapNames.h"

#include <algorithm>

MapNames::MapNames(const ImageMap& map)
{
    for (const MapField& f : map.Fields)
        entries_.push_back({f.At, f.At + f.Type.Size, f.Name});
    for (const MapChecksum& c : map.Checksums)
        entries_.push_back({c.At, c.At + c.Algorithm->Bytes(), c.Name});
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.Start < b.Start; });
    int reach = 0;
    for (const Entry& e : entries_)
        reach_.push_back(reach = std::max(reach, e.End));
}

QStringList MapNames::In(int start, int end) const
{
    QStringList names;
    // The first entry that may reach into the stretch: no entry before it ends past its start.
    size_t k = size_t(std::upper_bound(reach_.begin(), reach_.end(), start) - reach_.begin());
    for (; k < entries_.size() && entries_[k].Start < end; ++k)
        if (entries_[k].End > start && !names.contains(entries_[k].Name))
            names << entries_[k].Name;
    return names;
}
