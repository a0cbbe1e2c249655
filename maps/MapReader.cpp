// A map read from its JSON strictly: a map is shared and written by hand,
// and a map that means something other than what it seems to say (a key
// given twice, a value of the wrong kind, a name that hides characters)
// would check an image wrongly without a word.
#include "maps/ImageMap.h"
#include "maps/MapJson.h"
#include "maps/MapOrder.h"

#include "base/Addresses.h"
#include "base/VisibleText.h"

#include <QSet>

namespace {

using Kind = JsonNode::Kind;

struct Reader {
    int Size;
    QString& Why;
    QSet<QString> Names;

    bool Fail(const QString& entry, const QString& what)
    {
        Why = entry.isEmpty() ? what : QStringLiteral("entry %1: %2").arg(entry, what);
        return false;
    }
    // `key` of `o` where it is given, as the kind it must be; `got` is null
    // where it is not given.
    bool Get(const JsonNode& o, const char* key, Kind kind, const char* what, const QString& entry, const JsonNode*& got)
    {
        got = o.Member(QLatin1String(key));
        if (got && !got->Is(kind))
            return Fail(entry, QStringLiteral("\"%1\" must be %2, not %3")
                                   .arg(QLatin1String(key), QLatin1String(what), QLatin1String(JsonNode::KindName(got->What))));
        return true;
    }
    bool Required(const JsonNode& o, const char* key, Kind kind, const char* what, const QString& entry, const JsonNode*& got)
    {
        if (!Get(o, key, kind, what, entry, got))
            return false;
        if (!got)
            return Fail(entry, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return true;
    }
    bool OptionalText(const JsonNode& o, const char* key, const QString& entry, QString& out)
    {
        const JsonNode* v = nullptr;
        if (!Get(o, key, Kind::Text, "text", entry, v))
            return false;
        out = v ? v->Text : QString();
        return true;
    }
    // A name: text without the characters that would hide what it says on a
    // terminal or in the window, given once in the whole map. Refused by the
    // entry's place, since the name itself cannot be shown as it stands.
    bool Name(const JsonNode& o, const QString& place, QString& name)
    {
        const JsonNode* v = nullptr;
        if (!Required(o, "name", Kind::Text, "text", place, v))
            return false;
        name = v->Text;
        if (name.isEmpty())
            return Fail(place, QStringLiteral("the name is empty"));
        if (const long c = FirstHiddenControl(name); c >= 0)
            return Fail(place, QStringLiteral("the name \"%1\" holds a control character (U+%2); a name is plain text")
                                   .arg(Visible(name), QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
        if (Names.contains(name))
            return Fail(Quoted(name), QStringLiteral("the name is given twice"));
        Names.insert(name);
        return true;
    }
    static QString Quoted(const QString& name) { return QStringLiteral("'%1'").arg(name); }

    bool Address(const JsonNode& o, const char* key, const QString& entry, int& at)
    {
        const JsonNode* v = nullptr;
        if (!Required(o, key, Kind::Text, "text (a hex address such as \"0x10\")", entry, v))
            return false;
        long long a = 0;
        if (!RangeAddress(v->Text, a))
            return Fail(entry, QStringLiteral("\"%1\" is not a hex address").arg(QLatin1String(key)));
        if (a >= Size)
            return Fail(entry, QStringLiteral("\"%1\" 0x%2 lies past the end of the image (%3 bytes)")
                                   .arg(QLatin1String(key), QString::number(a, 16).toUpper().rightJustified(4, QLatin1Char('0')))
                                   .arg(Size));
        at = int(a);
        return true;
    }
    // A length: a JSON number, or a count written as on the command line.
    // 0 where none is given.
    bool Length(const JsonNode& o, const QString& entry, int& length)
    {
        length = 0;
        const JsonNode* v = o.Member(QStringLiteral("length"));
        if (!v)
            return true;
        long long n = -1;
        if (v->Is(Kind::Number)) {
            const double d = v->Number;
            if (d >= 1 && d <= double(1LL << 40) && d == double((long long)d))
                n = (long long)d;
        } else if (v->Is(Kind::Text)) {
            if (!RangeLength(v->Text, n))
                n = -1;
        } else {
            return Fail(entry, QStringLiteral("\"length\" must be a number or text (a count), not %1")
                                   .arg(QLatin1String(JsonNode::KindName(v->What))));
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
    bool KnownKeys(const JsonNode& o, std::initializer_list<const char*> keys, const QString& entry)
    {
        for (const JsonMember& m : o.Members) {
            bool known = false;
            for (const char* name : keys)
                known = known || m.Key == QLatin1String(name);
            if (!known)
                return Fail(entry, QStringLiteral("unknown key \"%1\" (line %2)").arg(Visible(m.Key), QString::number(m.Line)));
        }
        return true;
    }
    // The entries of a list: objects, each first checked for its keys.
    bool List(const JsonNode& root, const char* key, const JsonNode*& out)
    {
        out = root.Member(QLatin1String(key));
        if (!out)
            return true;
        if (!out->Is(Kind::List))
            return Fail(QString(), QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
        for (size_t k = 0; k < out->Items.size(); ++k)
            if (!out->Items[k].Is(Kind::Object))
                return Fail(QString(), QStringLiteral("%1[%2] (line %3) is not an object")
                                           .arg(QLatin1String(key))
                                           .arg(k)
                                           .arg(out->Items[k].Line));
        return true;
    }
    bool Range(const JsonNode& o, const char* key, const QString& entry, int& start, int& end)
    {
        const JsonNode* v = nullptr;
        if (!Required(o, key, Kind::Text, "text (a range such as \"0x10-0x1F\")", entry, v))
            return false;
        long long a = 0, b = 0;
        if (!ParseRange(v->Text, a, b))
            return Fail(entry, QStringLiteral("\"%1\" is not a range (START-END or START:LENGTH)").arg(QLatin1String(key)));
        if (b > Size)
            return Fail(entry, QStringLiteral("\"%1\" runs past the end of the image (%2 bytes)").arg(QLatin1String(key)).arg(Size));
        start = int(a);
        end = int(b);
        return true;
    }

    // An entry's name and keys; a key it does not know is named by the
    // entry's name where it has one that can be shown, else by its place.
    bool Named(const JsonNode& o, std::initializer_list<const char*> keys, const QString& place, QString& name)
    {
        if (!o.Member(QStringLiteral("name")))
            return KnownKeys(o, keys, place) && Name(o, place, name);
        return Name(o, place, name) && KnownKeys(o, keys, Quoted(name));
    }

    bool Field(const JsonNode& o, const QString& place, MapField& f)
    {
        if (!Named(o, {"name", "at", "type", "length", "note"}, place, f.Name))
            return false;
        const QString entry = Quoted(f.Name);
        const JsonNode* type = nullptr;
        int length = 0;
        if (!Address(o, "at", entry, f.At) || !Required(o, "type", Kind::Text, "text", entry, type) || !Length(o, entry, length)
            || !OptionalText(o, "note", entry, f.Note))
            return false;
        f.TypeName = type->Text;
        if (const auto fixed = ValueType::Named(f.TypeName)) {
            if (o.Member(QStringLiteral("length")))
                return Fail(entry, QStringLiteral("\"length\" does not apply to %1, which is %2 byte%3 long")
                                       .arg(f.TypeName)
                                       .arg(fixed->Size)
                                       .arg(fixed->Size == 1 ? QString() : QStringLiteral("s")));
            f.Type = *fixed;
        } else if (ValueType::TakesLength(f.TypeName)) {
            if (!length)
                return Fail(entry, QStringLiteral("the length is missing: a %1 field needs \"length\"").arg(f.TypeName));
            f.Type = *ValueType::Named(f.TypeName, length);
        } else {
            return Fail(entry, QStringLiteral("unknown type '%1'").arg(Visible(f.TypeName)));
        }
        if ((long long)f.At + f.Type.Size > Size)
            return Fail(entry, QStringLiteral("runs past the end of the image (%1 bytes)").arg(Size));
        return true;
    }

    bool Checksum(const JsonNode& o, const QString& place, MapChecksum& c)
    {
        if (!Named(o, {"name", "algorithm", "range", "at", "order", "note"}, place, c.Name))
            return false;
        const QString entry = Quoted(c.Name);
        const JsonNode* algorithm = nullptr;
        QString order, note;
        if (!Required(o, "algorithm", Kind::Text, "text", entry, algorithm) || !OptionalText(o, "order", entry, order)
            || !OptionalText(o, "note", entry, note))
            return false;
        c.Algorithm = FindChecksumAlgorithm(algorithm->Text);
        if (!c.Algorithm)
            return Fail(entry, QStringLiteral("unknown algorithm '%1'").arg(Visible(algorithm->Text)));
        if (!Range(o, "range", entry, c.Start, c.End) || !Address(o, "at", entry, c.At))
            return false;
        if (c.At + c.Algorithm->Bytes() > Size)
            return Fail(entry, QStringLiteral("is stored past the end of the image"));
        if (c.At < c.End && c.At + c.Algorithm->Bytes() > c.Start)
            return Fail(entry, QStringLiteral("is stored inside its own range"));
        const bool given = o.Member(QStringLiteral("order")) != nullptr;
        if (given && order != QLatin1String("big") && order != QLatin1String("little"))
            return Fail(entry, QStringLiteral("\"order\" must be \"big\" or \"little\""));
        if (c.Algorithm->Bytes() > 1 && !given)
            return Fail(entry, QStringLiteral("a result of %1 bytes needs \"order\": \"big\" or \"little\"").arg(c.Algorithm->Bytes()));
        c.BigEndian = order != QLatin1String("little");
        return true;
    }

    bool Live(const JsonNode& o, const QString& place, MapLive& l)
    {
        QString note;
        if (!Named(o, {"name", "range", "note"}, place, l.Name))
            return false;
        const QString entry = Quoted(l.Name);
        return Range(o, "range", entry, l.Start, l.End) && OptionalText(o, "note", entry, note);
    }

    // A byte value in hex text, as an address is written: "0x80", "80".
    bool Byte(const JsonNode& o, const char* key, bool required, const QString& entry, uint8_t& out)
    {
        const JsonNode* v = nullptr;
        if (!(required ? Required(o, key, Kind::Text, "text (a hex byte such as \"0x80\")", entry, v)
                       : Get(o, key, Kind::Text, "text (a hex byte such as \"0x80\")", entry, v)))
            return false;
        if (!v)
            return true;
        long long b = 0;
        if (!RangeAddress(v->Text, b) || b > 0xFF)
            return Fail(entry, QStringLiteral("\"%1\" is not a hex byte (00 to FF)").arg(QLatin1String(key)));
        out = uint8_t(b);
        return true;
    }

    bool Condition(const JsonNode& o, const QString& place, MapCondition& c)
    {
        if (!Named(o, {"name", "at", "mask", "equals", "note"}, place, c.Name))
            return false;
        const QString entry = Quoted(c.Name);
        if (!Address(o, "at", entry, c.At) || !Byte(o, "mask", false, entry, c.Mask) || !Byte(o, "equals", true, entry, c.Equals)
            || !OptionalText(o, "note", entry, c.Note))
            return false;
        if (c.Mask == 0)
            return Fail(entry, QStringLiteral("a mask of 00 tests nothing"));
        if (c.Equals & ~c.Mask)
            return Fail(entry, QStringLiteral("can never hold: \"equals\" has bits outside the mask"));
        return true;
    }

    bool Copy(const JsonNode& o, const QString& place, MapCopy& c)
    {
        QString note;
        int end = 0;
        if (!Named(o, {"name", "from", "to", "note"}, place, c.Name))
            return false;
        const QString entry = Quoted(c.Name);
        if (!Range(o, "from", entry, c.From, end) || !Address(o, "to", entry, c.To) || !OptionalText(o, "note", entry, note))
            return false;
        c.Count = end - c.From;
        if ((long long)c.To + c.Count > Size)
            return Fail(entry, QStringLiteral("\"to\" runs past the end of the image"));
        if (c.To < end && c.To + c.Count > c.From)
            return Fail(entry, QStringLiteral("its two sides overlap"));
        return true;
    }
};

// Conditions that no image can meet together, or that a fix would undo by
// writing their byte, make a map that can never be used.
bool ConditionsCanHold(const ImageMap& map, QString& why)
{
    for (size_t k = 0; k < map.Conditions.size(); ++k) {
        const MapCondition& c = map.Conditions[k];
        const QString entry = QStringLiteral("entry '%1': ").arg(c.Name);
        for (size_t j = 0; j < k; ++j) {
            const MapCondition& d = map.Conditions[j];
            if (d.At == c.At && ((c.Equals ^ d.Equals) & c.Mask & d.Mask)) {
                why = entry + QStringLiteral("can never hold with '%1', on the same byte").arg(d.Name);
                return false;
            }
        }
        for (const MapChecksum& s : map.Checksums)
            if (c.At >= s.At && c.At < s.At + s.Algorithm->Bytes()) {
                why = entry + QStringLiteral("stands on the result of '%1', which a fix writes").arg(s.Name);
                return false;
            }
        for (const MapCopy& s : map.Copies)
            if (c.At >= s.To && c.At < s.To + s.Count) {
                why = entry + QStringLiteral("stands on the copy '%1', which a fix writes").arg(s.Name);
                return false;
            }
    }
    return true;
}

}  // namespace

int MapSize(const QByteArray& json)
{
    JsonNode doc;
    QString why;
    if (!ParseJson(json, doc, why))
        return 0;
    const JsonNode* size = doc.Member(QStringLiteral("size"));
    return size && size->Is(Kind::Number) ? int(size->Number) : 0;
}

QString MapChip(const QByteArray& json)
{
    JsonNode doc;
    QString why;
    if (!ParseJson(json, doc, why))
        return QString();
    const JsonNode* chip = doc.Member(QStringLiteral("chip"));
    return chip && chip->Is(Kind::Text) ? chip->Text : QString();
}

bool ParseImageMap(const QByteArray& json, int size, ImageMap& out, QString& why)
{
    JsonNode root;
    if (!ParseJson(json, root, why))
        return false;
    if (!root.Is(Kind::Object)) {
        why = QStringLiteral("not a map: the text is not a JSON object");
        return false;
    }
    Reader r{size, why, {}};
    ImageMap map;
    const JsonNode *fields = nullptr, *checksums = nullptr, *copies = nullptr, *live = nullptr, *mapSize = nullptr,
                   *conditions = nullptr;
    if (!r.KnownKeys(root, {"title", "chip", "size", "fields", "checksums", "copies", "live", "conditions"}, QString())
        || !r.OptionalText(root, "title", QString(), map.Title) || !r.OptionalText(root, "chip", QString(), map.Chip)
        || !r.Get(root, "size", Kind::Number, "a number of bytes", QString(), mapSize) || !r.List(root, "fields", fields)
        || !r.List(root, "checksums", checksums) || !r.List(root, "copies", copies) || !r.List(root, "live", live) || !r.List(root, "conditions", conditions))
        return false;
    // A map for images of a size, not of one chip: taken by any chip that
    // large (an EDID sits in a 24C01 as well as a 24C02 or a PCF8582).
    if (mapSize) {
        if (!map.Chip.isEmpty())
            return r.Fail(QString(), QStringLiteral("a map names a chip or a size, not both"));
        const double n = mapSize->Number;
        if (n < 1 || n > 65536 || n != double(int(n)))
            return r.Fail(QString(), QStringLiteral("\"size\" is not a count of bytes from 1 to 65536"));
        map.Size = int(n);
        if (map.Size > size)
            return r.Fail(QString(), QStringLiteral("the map is for images of %1 bytes or more; this one has %2").arg(map.Size).arg(size));
        // Its entries stand inside the size it names.
        r.Size = map.Size;
    }
    const std::vector<JsonNode> none;
    auto items = [&](const JsonNode* list) -> const std::vector<JsonNode>& { return list ? list->Items : none; };
    auto place = [](const char* list, size_t k) { return QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(k); };
    for (size_t k = 0; k < items(fields).size(); ++k) {
        MapField f;
        if (!r.Field(items(fields)[k], place("fields", k), f))
            return false;
        map.Fields.push_back(f);
    }
    for (size_t k = 0; k < items(checksums).size(); ++k) {
        MapChecksum c;
        if (!r.Checksum(items(checksums)[k], place("checksums", k), c))
            return false;
        map.Checksums.push_back(c);
    }
    for (size_t k = 0; k < items(copies).size(); ++k) {
        MapCopy c;
        if (!r.Copy(items(copies)[k], place("copies", k), c))
            return false;
        map.Copies.push_back(c);
    }
    for (size_t k = 0; k < items(live).size(); ++k) {
        MapLive l;
        if (!r.Live(items(live)[k], place("live", k), l))
            return false;
        map.Live.push_back(l);
    }
    for (size_t k = 0; k < items(conditions).size(); ++k) {
        MapCondition c;
        if (!r.Condition(items(conditions)[k], place("conditions", k), c))
            return false;
        map.Conditions.push_back(c);
    }
    if (!ConditionsCanHold(map, why))
        return false;
    // Two entries stored on one byte, or entries that feed each other in a
    // ring, can never all agree: the map itself is wrong.
    std::vector<MapEntryRef> order;
    if (!FixOrder(map, order, why))
        return false;
    out = std::move(map);
    return true;
}
