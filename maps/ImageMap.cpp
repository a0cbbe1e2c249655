#include "maps/ImageMap.h"

#include "maps/MapOrder.h"

#include <algorithm>

int MapCheck::ChecksumsDisagreeing() const
{
    int n = 0;
    for (const Sum& s : Checksums)
        n += !s.Agrees();
    return n;
}

int MapCheck::CopiesDisagreeing() const
{
    int n = 0;
    for (const Copy& c : Copies)
        n += c.Differ > 0;
    return n;
}

int MapCheck::ConditionsFailing() const { return int(std::count(Conditions.begin(), Conditions.end(), false)); }

int MapCheck::Disagreeing() const { return ChecksumsDisagreeing() + CopiesDisagreeing() + ConditionsFailing(); }

int FailedCondition(const ImageMap& map, const QByteArray& image)
{
    for (size_t k = 0; k < map.Conditions.size(); ++k)
        if (!map.Conditions[k].Holds(image))
            return int(k);
    return -1;
}

QString ConditionFailure(const ImageMap& map, int k, const QByteArray& image)
{
    const MapCondition& c = map.Conditions.at(size_t(k));
    auto hex = [](uint32_t v, int digits) { return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(digits, QLatin1Char('0')); };
    QString why = QStringLiteral("byte %1 holds %2, and the map's condition '%3' needs %4")
                      .arg(hex(uint32_t(c.At), 4), hex(uint8_t(image[c.At]), 2), c.Name, hex(c.Equals, 2));
    if (c.Mask != 0xFF)
        why += QStringLiteral(" under the mask %1").arg(hex(c.Mask, 2));
    if (!c.Note.isEmpty())
        why += QStringLiteral(" (%1)").arg(c.Note);
    return why;
}

uint32_t StoredChecksum(const MapChecksum& c, const QByteArray& image)
{
    uint32_t v = 0;
    const int n = c.Algorithm->Bytes();
    for (int k = 0; k < n; ++k) {
        const uint32_t b = uint8_t(image[c.At + k]);
        v |= b << (8 * (c.BigEndian ? n - 1 - k : k));
    }
    return v;
}

MapCheck CheckImage(const ImageMap& map, const QByteArray& image, const std::function<bool()>& stopped)
{
    MapCheck check;
    for (const MapCondition& c : map.Conditions)
        check.Conditions.push_back(c.Holds(image));
    for (const MapField& f : map.Fields)
        check.Fields.push_back({f.Type.Decode(image.mid(f.At, f.Type.Size))});
    for (const MapChecksum& c : map.Checksums) {
        if (stopped && stopped()) {
            check.Stopped = true;
            return check;
        }
        check.Checksums.push_back({StoredChecksum(c, image), c.Algorithm->Compute(image.constData() + c.Start, c.End - c.Start)});
    }
    for (const MapCopy& c : map.Copies) {
        int differ = 0;
        for (int k = 0; k < c.Count; ++k)
            differ += image[c.From + k] != image[c.To + k];
        check.Copies.push_back({differ});
    }
    return check;
}

namespace {

void Store(const MapChecksum& c, uint32_t v, char* out)
{
    const int n = c.Algorithm->Bytes();
    for (int k = 0; k < n; ++k)
        out[k] = char((v >> (8 * (c.BigEndian ? n - 1 - k : k))) & 0xFF);
}

}  // namespace

MapFix FixImage(const ImageMap& map, QByteArray& image, const std::function<bool()>& stopped)
{
    MapFix fix;
    if (const int k = FailedCondition(map, image); k >= 0) {
        fix.Why = QStringLiteral("the image does not meet the map's conditions: ") + ConditionFailure(map, k, image);
        return fix;
    }
    std::vector<MapEntryRef> order;
    QString why;
    if (!FixOrder(map, order, why)) {
        fix.Why = why;
        return fix;
    }
    const QByteArray before = image;
    // Each entry once, after everything it covers has been put right.
    char* bytes = image.data();
    for (const MapEntryRef& e : order) {
        if (stopped && stopped()) {
            image = before;
            fix.Stopped = true;
            return fix;
        }
        if (e.What == MapEntryRef::Kind::Copy) {
            const MapCopy& c = map.Copies[size_t(e.Index)];
            std::copy(bytes + c.From, bytes + c.From + c.Count, bytes + c.To);
        } else {
            const MapChecksum& c = map.Checksums[size_t(e.Index)];
            Store(c, c.Algorithm->Compute(bytes + c.Start, c.End - c.Start), bytes + c.At);
        }
    }
    for (int a = 0; a < image.size(); ++a)
        if (image[a] != before[a])
            fix.Changed.push_back(a);
    fix.Done = true;
    return fix;
}

ImageMap MapWithin(const ImageMap& map, int start, int end, int& left)
{
    auto inside = [&](int from, int count) { return from >= start && from + count <= end; };
    ImageMap within;
    within.Title = map.Title;
    within.Chip = map.Chip;
    left = 0;
    for (const MapField& f : map.Fields)
        inside(f.At, f.Type.Size) ? within.Fields.push_back(f) : void(++left);
    for (const MapChecksum& c : map.Checksums)
        inside(c.Start, c.End - c.Start) && inside(c.At, c.Algorithm->Bytes()) ? within.Checksums.push_back(c) : void(++left);
    for (const MapCopy& c : map.Copies)
        inside(c.From, c.Count) && inside(c.To, c.Count) ? within.Copies.push_back(c) : void(++left);
    for (const MapCondition& c : map.Conditions)
        inside(c.At, 1) ? within.Conditions.push_back(c) : void(++left);
    return within;
}

std::vector<int> TakeFields(const ImageMap& map, const std::vector<int>& fields, const QByteArray& donor,
                            QByteArray& image)
{
    std::vector<int> chosen = fields;
    if (chosen.empty())
        for (int i = 0; i < int(map.Fields.size()); ++i)
            chosen.push_back(i);
    std::vector<int> changed;
    for (const int i : chosen) {
        const MapField& f = map.Fields.at(size_t(i));
        for (int k = f.At; k < f.At + f.Type.Size; ++k)
            if (image[k] != donor[k]) {
                image[k] = donor[k];
                changed.push_back(k);
            }
    }
    return changed;
}

QString NameAt(const ImageMap& map, int at)
{
    for (const MapField& f : map.Fields)
        if (at >= f.At && at < f.At + f.Type.Size)
            return f.Name;
    for (const MapChecksum& c : map.Checksums)
        if (at >= c.At && at < c.At + c.Algorithm->Bytes())
            return c.Name;
    return QString();
}
