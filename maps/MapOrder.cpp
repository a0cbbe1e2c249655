#include "maps/MapOrder.h"

#include "base/Addresses.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace {

struct Entry {
    MapEntryRef Ref;
    QString Name;
    int StoredStart, StoredEnd; // where it writes
    int InStart, InEnd;         // what it reads
};

std::vector<Entry> Entries(const ImageMap& map)
{
    std::vector<Entry> entries;
    entries.reserve(map.Copies.size() + map.Checksums.size());
    for (size_t k = 0; k < map.Copies.size(); ++k) {
        const MapCopy& c = map.Copies[k];
        entries.push_back({{MapEntryRef::Kind::Copy, int(k)}, c.Name, c.To, c.To + c.Count, c.From, c.From + c.Count});
    }
    for (size_t k = 0; k < map.Checksums.size(); ++k) {
        const MapChecksum& c = map.Checksums[k];
        entries.push_back({{MapEntryRef::Kind::Checksum, int(k)}, c.Name, c.At, c.At + c.Algorithm->Bytes(), c.Start, c.End});
    }
    return entries;
}

QString Quoted(const QString& name) { return QStringLiteral("'%1'").arg(name); }

// "'A', 'B' and 'C'", or the first few and how many more.
QString Names(const std::vector<QString>& names)
{
    constexpr size_t kShown = 6;
    QStringList shown;
    for (size_t k = 0; k < names.size() && k < kShown; ++k)
        shown << Quoted(names[k]);
    if (names.size() > kShown)
        return QStringLiteral("%1 and %2 more").arg(shown.join(QStringLiteral(", "))).arg(names.size() - kShown);
    const QString last = shown.takeLast();
    return shown.isEmpty() ? last : QStringLiteral("%1 and %2").arg(shown.join(QStringLiteral(", ")), last);
}

}  // namespace

bool FixOrder(const ImageMap& map, std::vector<MapEntryRef>& order, QString& why)
{
    const std::vector<Entry> entries = Entries(map);
    const int n = int(entries.size());
    // The stored spans by address. Once no two share a byte, their ends are
    // in order too, and the spans inside any range are one run of them.
    std::vector<int> byAddress(size_t(n), 0);
    for (int e = 0; e < n; ++e)
        byAddress[size_t(e)] = e;
    std::sort(byAddress.begin(), byAddress.end(), [&](int a, int b) {
        return entries[size_t(a)].StoredStart < entries[size_t(b)].StoredStart;
    });
    for (int k = 1, widest = 0; k < n; ++k) {
        const Entry& before = entries[size_t(byAddress[size_t(widest)])];
        const Entry& e = entries[size_t(byAddress[size_t(k)])];
        if (e.StoredStart < before.StoredEnd) {
            why = QStringLiteral("entries %1 and %2 are stored on the same bytes (from %3): both cannot be right")
                      .arg(Quoted(before.Name), Quoted(e.Name), Hex0x(e.StoredStart));
            return false;
        }
        if (e.StoredEnd > before.StoredEnd)
            widest = k;
    }
    std::vector<int> rank(size_t(n), 0); // an entry's place in byAddress
    for (int k = 0; k < n; ++k)
        rank[size_t(byAddress[size_t(k)])] = k;
    // The run of stored spans that touch [start, end), as places in byAddress.
    auto within = [&](int start, int end, int& lo, int& hi) {
        lo = int(std::partition_point(byAddress.begin(), byAddress.end(), [&](int e) { return entries[size_t(e)].StoredEnd <= start; })
                 - byAddress.begin());
        hi = int(std::partition_point(byAddress.begin(), byAddress.end(), [&](int e) { return entries[size_t(e)].StoredStart < end; })
                 - byAddress.begin());
    };

    // A depth-first walk from what each entry reads to the entries stored
    // there; an entry is put in order once everything it reads is. Unseen
    // entries are kept by address, so each is found once; those on the walk's
    // path are kept apart, and finding one of them in what an entry reads
    // closes a ring.
    std::set<int> unseen, onPath;
    for (int k = 0; k < n; ++k)
        unseen.insert(k);
    struct Step {
        int Entry, Lo, Hi;
    };
    std::vector<Step> path;
    order.clear();
    order.reserve(size_t(n));
    auto enter = [&](int e) {
        const Entry& x = entries[size_t(e)];
        int lo = 0, hi = 0;
        within(x.InStart, x.InEnd, lo, hi);
        const auto ring = onPath.lower_bound(lo);
        if (ring != onPath.end() && *ring < hi) {
            const int first = byAddress[size_t(*ring)];
            std::vector<QString> names;
            bool in = false;
            for (const Step& s : path) {
                in = in || s.Entry == first;
                if (in)
                    names.push_back(entries[size_t(s.Entry)].Name);
            }
            names.push_back(x.Name);
            why = QStringLiteral("entries %1 feed each other in a ring (each covers where the next is stored, the last "
                                 "where the first is): they can never all agree")
                      .arg(Names(names));
            return false;
        }
        unseen.erase(rank[size_t(e)]);
        onPath.insert(rank[size_t(e)]);
        path.push_back({e, lo, hi});
        return true;
    };
    for (int root = 0; root < n; ++root) {
        if (!unseen.count(rank[size_t(root)]))
            continue;
        if (!enter(root))
            return false;
        while (!path.empty()) {
            const Step s = path.back();
            const auto next = unseen.lower_bound(s.Lo);
            if (next != unseen.end() && *next < s.Hi) {
                if (!enter(byAddress[size_t(*next)]))
                    return false;
                continue;
            }
            path.pop_back();
            onPath.erase(rank[size_t(s.Entry)]);
            order.push_back(entries[size_t(s.Entry)].Ref);
        }
    }
    return true;
}
