#include "maps/ImageMap.h"

#include "base/Addresses.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// The line of a byte offset in the text, for a parse error.
int LineOf(const QByteArray& text, int offset) { return int(text.left(offset).count('\n')) + 1; }

struct Reader {
    int Size;
    QString& Why;
    QSet<QString> Names;

    bool Fail(const QString& entry, const QString& what)
    {
        Why = entry.isEmpty() ? what : QStringLiteral("entry '%1': %2").arg(entry, what);
        return false;
    }
    bool Name(const QJsonObject& o, const char* kind, QString& name)
    {
        name = o.value(QLatin1String("name")).toString();
        if (name.isEmpty())
            return Fail(QString(), QStringLiteral("a %1 has no name").arg(QLatin1String(kind)));
        if (Names.contains(name))
            return Fail(name, QStringLiteral("the name is given twice"));
        Names.insert(name);
        return true;
    }
    bool Address(const QJsonObject& o, const char* key, const QString& entry, int& at)
    {
        long long v = 0;
        if (!RangeAddress(o.value(QLatin1String(key)).toString(), v))
            return Fail(entry, QStringLiteral("\"%1\" is not a hex address").arg(QLatin1String(key)));
        if (v >= Size)
            return Fail(entry, QStringLiteral("\"%1\" 0x%2 lies past the end of the image (%3 bytes)")
                                   .arg(QLatin1String(key), QString::number(v, 16).toUpper().rightJustified(4, QLatin1Char('0')))
                                   .arg(Size));
        at = int(v);
        return true;
    }
    // A length: a JSON number, or a count written as on the command line.
    bool Length(const QJsonObject& o, const QString& entry, int& length)
    {
        const QJsonValue v = o.value(QLatin1String("length"));
        length = 0;
        if (v.isUndefined())
            return true;
        long long n = -1;
        if (v.isDouble()) {
            const double d = v.toDouble();
            if (d == double((long long)d))
                n = (long long)d;
        } else if (!RangeLength(v.toString(), n)) {
            n = -1;
        }
        if (n < 1)
            return Fail(entry, QStringLiteral("\"length\" is not a count of bytes"));
        if (n > Size)
            return Fail(entry, QStringLiteral("runs past the end of the image (%1 bytes)").arg(Size));
        length = int(n);
        return true;
    }
    // A key the format does not know is refused: a misspelt "checksums"
    // would otherwise leave an image unchecked without a word.
    bool KnownKeys(const QJsonObject& o, std::initializer_list<const char*> keys, const QString& entry)
    {
        for (const QString& k : o.keys()) {
            bool known = false;
            for (const char* name : keys)
                known = known || k == QLatin1String(name);
            if (!known)
                return Fail(entry, QStringLiteral("unknown key \"%1\"").arg(k));
        }
        return true;
    }
    // The entries of a list: a JSON array of objects.
    bool List(const QJsonObject& root, const char* key, QJsonArray& out)
    {
        const QJsonValue v = root.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isArray())
            return Fail(QString(), QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
        out = v.toArray();
        for (const QJsonValue& e : out)
            if (!e.isObject())
                return Fail(QString(), QStringLiteral("an entry of \"%1\" is not an object").arg(QLatin1String(key)));
        return true;
    }
    bool Range(const QString& text, const char* key, const QString& entry, int& start, int& end)
    {
        long long a = 0, b = 0;
        if (!ParseRange(text, a, b))
            return Fail(entry, QStringLiteral("\"%1\" is not a range (START-END or START:LENGTH)").arg(QLatin1String(key)));
        if (b > Size)
            return Fail(entry, QStringLiteral("\"%1\" runs past the end of the image (%2 bytes)").arg(QLatin1String(key)).arg(Size));
        start = int(a);
        end = int(b);
        return true;
    }
};

}  // namespace

QString MapChip(const QByteArray& json) { return QJsonDocument::fromJson(json).object().value(QLatin1String("chip")).toString(); }

bool ParseImageMap(const QByteArray& json, int size, ImageMap& out, QString& why)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        why = QStringLiteral("not JSON at line %1: %2").arg(LineOf(json, error.offset)).arg(error.errorString());
        return false;
    }
    if (!doc.isObject()) {
        why = QStringLiteral("not a map: the text is not a JSON object");
        return false;
    }
    const QJsonObject root = doc.object();
    Reader r{size, why, {}};
    QJsonArray fields, checksums, copies;
    if (!r.KnownKeys(root, {"title", "chip", "fields", "checksums", "copies"}, QString()) || !r.List(root, "fields", fields)
        || !r.List(root, "checksums", checksums) || !r.List(root, "copies", copies))
        return false;
    ImageMap map;
    map.Title = root.value(QLatin1String("title")).toString();
    map.Chip = root.value(QLatin1String("chip")).toString();
    for (const QJsonValue& v : fields) {
        const QJsonObject o = v.toObject();
        MapField f;
        int length = 0;
        if (!r.Name(o, "field", f.Name) || !r.KnownKeys(o, {"name", "at", "type", "length", "note"}, f.Name)
            || !r.Address(o, "at", f.Name, f.At) || !r.Length(o, f.Name, length))
            return false;
        f.TypeName = o.value(QLatin1String("type")).toString();
        f.Note = o.value(QLatin1String("note")).toString();
        const auto type = ValueType::Named(f.TypeName, length);
        if (!type)
            return r.Fail(f.Name, QStringLiteral("unknown type '%1' (bcd, text and hex need a length)").arg(f.TypeName));
        f.Type = *type;
        if ((long long)f.At + f.Type.Size > size)
            return r.Fail(f.Name, QStringLiteral("runs past the end of the image (%1 bytes)").arg(size));
        map.Fields.push_back(f);
    }
    for (const QJsonValue& v : checksums) {
        const QJsonObject o = v.toObject();
        MapChecksum c;
        if (!r.Name(o, "checksum", c.Name) || !r.KnownKeys(o, {"name", "algorithm", "range", "at", "order", "note"}, c.Name))
            return false;
        const QString algorithm = o.value(QLatin1String("algorithm")).toString();
        c.Algorithm = FindChecksumAlgorithm(algorithm);
        if (!c.Algorithm)
            return r.Fail(c.Name, QStringLiteral("unknown algorithm '%1'").arg(algorithm));
        if (!r.Range(o.value(QLatin1String("range")).toString(), "range", c.Name, c.Start, c.End) || !r.Address(o, "at", c.Name, c.At))
            return false;
        if (c.At + c.Algorithm->Bytes() > size)
            return r.Fail(c.Name, QStringLiteral("is stored past the end of the image"));
        if (c.At < c.End && c.At + c.Algorithm->Bytes() > c.Start)
            return r.Fail(c.Name, QStringLiteral("is stored inside its own range"));
        const QString order = o.value(QLatin1String("order")).toString();
        if (c.Algorithm->Bytes() > 1 && order != QLatin1String("big") && order != QLatin1String("little"))
            return r.Fail(c.Name, QStringLiteral("a result of %1 bytes needs \"order\": \"big\" or \"little\"").arg(c.Algorithm->Bytes()));
        c.BigEndian = order != QLatin1String("little");
        map.Checksums.push_back(c);
    }
    for (const QJsonValue& v : copies) {
        const QJsonObject o = v.toObject();
        MapCopy c;
        int end = 0;
        if (!r.Name(o, "copy", c.Name) || !r.KnownKeys(o, {"name", "from", "to", "note"}, c.Name) || !r.Range(o.value(QLatin1String("from")).toString(), "from", c.Name, c.From, end)
            || !r.Address(o, "to", c.Name, c.To))
            return false;
        c.Count = end - c.From;
        if (c.To + c.Count > size)
            return r.Fail(c.Name, QStringLiteral("\"to\" runs past the end of the image"));
        if (c.To < end && c.To + c.Count > c.From)
            return r.Fail(c.Name, QStringLiteral("its two sides overlap"));
        map.Copies.push_back(c);
    }
    out = map;
    return true;
}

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

int MapCheck::Disagreeing() const { return ChecksumsDisagreeing() + CopiesDisagreeing(); }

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

MapCheck CheckImage(const ImageMap& map, const QByteArray& image)
{
    MapCheck check;
    for (const MapField& f : map.Fields)
        check.Fields.push_back({f.Type.Decode(image.mid(f.At, f.Type.Size))});
    for (const MapChecksum& c : map.Checksums)
        check.Checksums.push_back({StoredChecksum(c, image), c.Algorithm->Compute(image.constData() + c.Start, c.End - c.Start)});
    for (const MapCopy& c : map.Copies) {
        int differ = 0;
        for (int k = 0; k < c.Count; ++k)
            differ += image[c.From + k] != image[c.To + k];
        check.Copies.push_back({differ});
    }
    return check;
}

std::vector<int> FixImage(const ImageMap& map, QByteArray& image)
{
    std::vector<int> changed;
    auto set = [&](int at, char v) {
        if (image[at] == v)
            return false;
        image[at] = v;
        if (std::find(changed.begin(), changed.end(), at) == changed.end())
            changed.push_back(at);
        return true;
    };
    // A copy may hold a checksum, and a checksum may cover another's result
    // or a copy: one pass in the order listed can leave an entry wrong, so
    // the passes go on until one changes nothing. Entries that feed each
    // other in a ring never settle; the check after the fix says so.
    const size_t passes = map.Copies.size() + map.Checksums.size() + 1;
    for (size_t pass = 0; pass < passes; ++pass) {
        bool any = false;
        for (const MapCopy& c : map.Copies)
            for (int k = 0; k < c.Count; ++k)
                any = set(c.To + k, image[c.From + k]) || any;
        for (const MapChecksum& c : map.Checksums) {
            const uint32_t v = c.Algorithm->Compute(image.constData() + c.Start, c.End - c.Start);
            const int n = c.Algorithm->Bytes();
            for (int k = 0; k < n; ++k)
                any = set(c.At + k, char((v >> (8 * (c.BigEndian ? n - 1 - k : k))) & 0xFF)) || any;
        }
        if (!any)
            break;
    }
    std::sort(changed.begin(), changed.end());
    return changed;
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
