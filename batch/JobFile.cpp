#include "batch/JobFile.h"
#include "batch/FieldStamp.h"

#include "base/Addresses.h"
#include "chips/ChipNames.h"
#include "files/FileFormats.h"
#include "files/ImageFiles.h"
#include "files/SafeFile.h"
#include "maps/KnownMaps.h"
#include "maps/MapJson.h"
#include "transfer/ChipAddressing.h"
#include "transfer/FactoryAreas.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace {

using Kind = JsonNode::Kind;

struct KindRow {
    const char* Name;
    FieldKind Kind;
};
constexpr KindRow kKinds[] = {{"int", FieldKind::Int},           {"bcd", FieldKind::Bcd},     {"ascii-decimal", FieldKind::AsciiDecimal},
                              {"ascii-hex", FieldKind::AsciiHex}, {"eui48", FieldKind::Eui48}, {"eui64", FieldKind::Eui64},
                              {"date", FieldKind::Date},          {"text", FieldKind::Text},   {"factory", FieldKind::Factory}};

bool Fail(QString& why, int line, const QString& what)
{
    why = QStringLiteral("line %1: %2").arg(line).arg(what);
    return false;
}

bool OnlyKeys(const JsonNode& o, const QStringList& keys, const QString& place, QString& why)
{
    for (const JsonMember& m : o.Members)
        if (!keys.contains(m.Key))
            return Fail(why, m.Line, QStringLiteral("%1 has an unknown key \"%2\" (it takes %3)").arg(place, m.Key, keys.join(QStringLiteral(", "))));
    return true;
}

const JsonNode* Text(const JsonNode& o, const char* key, bool required, const QString& place, QString& why, bool& ok)
{
    ok = true;
    const JsonNode* v = o.Member(QLatin1String(key));
    if (!v) {
        if (required)
            ok = Fail(why, o.Line, QStringLiteral("%1 needs \"%2\"").arg(place, QLatin1String(key)));
        return nullptr;
    }
    if (!v->Is(Kind::Text))
        ok = Fail(why, v->Line, QStringLiteral("%1: \"%2\" is %3, not text").arg(place, QLatin1String(key), QLatin1String(JsonNode::KindName(v->What))));
    return ok ? v : nullptr;
}

// An EUI in its dashed or colon form ("02-00-00-00-00-10"), of `bytes` bytes.
bool EuiText(const QString& s, int bytes, uint64_t& out)
{
    const QStringList parts = s.split(s.contains(QLatin1Char(':')) ? QLatin1Char(':') : QLatin1Char('-'));
    if (parts.size() != bytes)
        return false;
    out = 0;
    for (const QString& p : parts) {
        bool ok = false;
        const uint v = p.toUInt(&ok, 16);
        if (p.size() != 2 || !ok)
            return false;
        out = out << 8 | v;
    }
    return true;
}

bool Number(const JsonNode& o, const char* key, const JobField& f, bool required, uint64_t& out, QString& why, bool& given)
{
    const JsonNode* v = o.Member(QLatin1String(key));
    given = v != nullptr;
    if (!v)
        return required ? Fail(why, o.Line, QStringLiteral("field '%1' needs \"%2\"").arg(f.Name, QLatin1String(key))) : true;
    const int eui = f.Kind == FieldKind::Eui48 ? 6 : f.Kind == FieldKind::Eui64 ? 8 : 0;
    if (eui && std::string(key) != "step" && v->Is(Kind::Text) && (v->Text.contains(QLatin1Char('-')) || v->Text.contains(QLatin1Char(':')))) {
        if (!EuiText(v->Text, eui, out))
            return Fail(why, v->Line, QStringLiteral("field '%1': \"%2\" is not an EUI-%3 (%4 pairs of hex digits with - or :)")
                                          .arg(f.Name, QLatin1String(key), QString::number(eui * 8), QString::number(eui)));
        return true;
    }
    QString bad;
    if (!ExactNumber(*v, out, bad))
        return Fail(why, v->Line, QStringLiteral("field '%1': \"%2\" %3").arg(f.Name, QLatin1String(key), bad));
    return true;
}

bool Overlaps(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

QString Range(int start, int end) { return QStringLiteral("%1-%2").arg(Hex0x(start), Hex0x(end - 1)); }

// A factory field stands nowhere in the image: it is read from the chip's
// own area (its serial number or EUI) and logged with the unit.
bool ReadFactoryField(const JsonNode& o, const Job& job, JobField& f, const QString& place, QString& why)
{
    for (const JsonMember& m : o.Members)
        if (m.Key != QLatin1String("name") && m.Key != QLatin1String("kind") && m.Key != QLatin1String("area"))
            return Fail(why, m.Line, QStringLiteral("%1: a field of kind factory takes no \"%2\" (it is read, not written)").arg(place, m.Key));
    bool ok = true;
    const JsonNode* area = Text(o, "area", false, place, why, ok);
    if (!ok)
        return false;
    FactoryKind want = FactoryKind::None;
    if (area) {
        if (area->Text == QLatin1String("serial"))
            want = FactoryKind::Serial;
        else if (area->Text == QLatin1String("eui48"))
            want = FactoryKind::Eui48;
        else if (area->Text == QLatin1String("eui64"))
            want = FactoryKind::Eui64;
        else
            return Fail(why, area->Line, QStringLiteral("%1: \"area\" is serial, eui48 or eui64, not \"%2\"").arg(place, area->Text));
    }
    for (int k = 0; k < 2; ++k) {
        const FactoryKind have = job.Chip.Factory.Areas[k].Kind;
        if (have != FactoryKind::None && have != FactoryKind::IdPage && (want == FactoryKind::None || want == have)) {
            f.FactoryArea = k;
            return true;
        }
    }
    return Fail(why, o.Line, QStringLiteral("%1: the %2 has no factory %3").arg(place, QString::fromStdString(job.Chip.Name),
                                                                              area ? area->Text : QStringLiteral("serial number or EUI")));
}

bool ReadField(const JsonNode& o, const Job& job, JobField& f, QString& why)
{
    bool ok = true;
    f.Line = o.Line;
    const JsonNode* name = Text(o, "name", true, QStringLiteral("a field"), why, ok);
    if (!ok)
        return false;
    f.Name = name->Text;
    if (f.Name.isEmpty())
        return Fail(why, name->Line, QStringLiteral("a field's name is empty"));
    const QString place = QStringLiteral("field '%1'").arg(f.Name);
    if (!OnlyKeys(o, {"name", "at", "kind", "length", "endian", "pad", "align", "case", "format", "value", "start", "step", "last", "area"}, place, why))
        return false;
    const JsonNode* kind = Text(o, "kind", true, place, why, ok);
    if (!ok)
        return false;
    QStringList kinds;
    bool known = false;
    for (const KindRow& k : kKinds) {
        kinds << QLatin1String(k.Name);
        if (kind->Text == QLatin1String(k.Name)) {
            f.Kind = k.Kind;
            known = true;
        }
    }
    if (!known)
        return Fail(why, kind->Line, QStringLiteral("%1: unknown kind \"%2\" (%3)").arg(place, kind->Text, kinds.join(QStringLiteral(", "))));
    f.KindName = kind->Text;
    if (f.Kind == FieldKind::Factory)
        return ReadFactoryField(o, job, f, place, why);
    const JsonNode* at = Text(o, "at", true, place, why, ok);
    if (!ok)
        return false;
    long long a = 0;
    if (!RangeAddress(at->Text, a) || a >= job.Chip.Size)
        return Fail(why, at->Line, QStringLiteral("%1: \"at\" is not a hex address inside the %2's %3 bytes")
                                       .arg(place, QString::fromStdString(job.Chip.Name)).arg(job.Chip.Size));
    f.At = int(a);
    // The keys each kind takes, so that one given to a kind it means nothing to is an error.
    QStringList takes{"name", "at", "kind"};
    switch (f.Kind) {
    case FieldKind::Int:
    case FieldKind::Bcd: takes << "length" << "endian" << "start" << "step" << "last"; break;
    case FieldKind::AsciiDecimal:
    case FieldKind::AsciiHex: takes << "length" << "pad" << "align" << "case" << "start" << "step" << "last"; break;
    case FieldKind::Eui48:
    case FieldKind::Eui64: takes << "start" << "step" << "last"; break;
    case FieldKind::Date: takes << "format" << "length" << "pad" << "align"; break;
    case FieldKind::Text: takes << "value" << "length" << "pad"; break;
    case FieldKind::Factory: break;
    }
    for (const JsonMember& m : o.Members)
        if (!takes.contains(m.Key))
            return Fail(why, m.Line, QStringLiteral("%1: a field of kind %2 takes no \"%3\"").arg(place, f.KindName, m.Key));

    // The length: given for the counting kinds, the kind's own for the others.
    int natural = 0;
    if (f.Kind == FieldKind::Eui48)
        natural = 6;
    if (f.Kind == FieldKind::Eui64)
        natural = 8;
    if (f.Kind == FieldKind::Date) {
        const JsonNode* format = Text(o, "format", true, place, why, ok);
        if (!ok)
            return false;
        f.Format = format->Text;
        if (f.Format == QLatin1String("YYMMDD"))
            natural = 6;
        else if (f.Format == QLatin1String("YYYYMMDD"))
            natural = 8;
        else if (f.Format == QLatin1String("edid-week-year"))
            natural = 2;
        else
            return Fail(why, format->Line, QStringLiteral("%1: unknown date format \"%2\" (YYMMDD, YYYYMMDD, edid-week-year)").arg(place, f.Format));
    }
    if (f.Kind == FieldKind::Text) {
        const JsonNode* value = Text(o, "value", true, place, why, ok);
        if (!ok)
            return false;
        f.Text = value->Text.toUtf8();
        natural = int(f.Text.size());
        if (natural == 0)
            return Fail(why, value->Line, QStringLiteral("%1: the text is empty").arg(place));
    }
    if (const JsonNode* length = o.Member(QStringLiteral("length"))) {
        uint64_t n = 0;
        QString bad;
        if (!ExactNumber(*length, n, bad))
            return Fail(why, length->Line, QStringLiteral("%1: \"length\" %2").arg(place, bad));
        const bool binary = f.Kind == FieldKind::Int || f.Kind == FieldKind::Bcd;
        const uint64_t most = binary ? 8 : 64;
        if (n < 1 || n > most)
            return Fail(why, length->Line, QStringLiteral("%1: \"length\" is %2; a field of kind %3 takes 1 to %4 bytes")
                                               .arg(place).arg(n).arg(f.KindName).arg(most));
        if (natural && n < uint64_t(natural))
            return Fail(why, length->Line, QStringLiteral("%1: \"length\" %2 is shorter than its %3 bytes").arg(place).arg(n).arg(natural));
        if (f.Kind == FieldKind::Date && f.Format == QLatin1String("edid-week-year") && n != 2)
            return Fail(why, length->Line, QStringLiteral("%1: an edid-week-year date is 2 bytes").arg(place));
        f.Length = int(n);
    } else if (natural) {
        f.Length = natural;
    } else {
        return Fail(why, o.Line, QStringLiteral("%1 needs \"length\"").arg(place));
    }
    if (f.At + f.Length > job.Chip.Size)
        return Fail(why, o.Line, QStringLiteral("%1: its %2 bytes at %3 run past the end of the %4 (%5 bytes)")
                                     .arg(place).arg(f.Length).arg(Hex0x(f.At), QString::fromStdString(job.Chip.Name)).arg(job.Chip.Size));

    if (const JsonNode* e = Text(o, "endian", false, place, why, ok); !ok) {
        return false;
    } else if (e) {
        if (e->Text != QLatin1String("little") && e->Text != QLatin1String("big"))
            return Fail(why, e->Line, QStringLiteral("%1: \"endian\" is little or big, not \"%2\"").arg(place, e->Text));
        f.BigEndian = e->Text == QLatin1String("big");
    } else if (f.Kind == FieldKind::Bcd) {
        f.BigEndian = true; // as BCD is read: the first digits first
    }
    if (f.Kind != FieldKind::AsciiDecimal && f.Kind != FieldKind::AsciiHex)
        f.Pad = ' ';
    if (const JsonNode* p = Text(o, "pad", false, place, why, ok); !ok) {
        return false;
    } else if (p) {
        if (p->Text.size() != 1 || p->Text[0].unicode() < 0x20 || p->Text[0].unicode() > 0x7E)
            return Fail(why, p->Line, QStringLiteral("%1: \"pad\" is one printable ASCII character").arg(place));
        f.Pad = char(p->Text[0].unicode());
    }
    f.AlignLeft = f.Kind == FieldKind::Text || f.Kind == FieldKind::Date;
    if (const JsonNode* al = Text(o, "align", false, place, why, ok); !ok) {
        return false;
    } else if (al) {
        if (al->Text != QLatin1String("left") && al->Text != QLatin1String("right"))
            return Fail(why, al->Line, QStringLiteral("%1: \"align\" is left or right, not \"%2\"").arg(place, al->Text));
        f.AlignLeft = al->Text == QLatin1String("left");
    }
    if (const JsonNode* c = Text(o, "case", false, place, why, ok); !ok) {
        return false;
    } else if (c) {
        if (c->Text != QLatin1String("upper") && c->Text != QLatin1String("lower"))
            return Fail(why, c->Line, QStringLiteral("%1: \"case\" is upper or lower, not \"%2\"").arg(place, c->Text));
        f.Upper = c->Text == QLatin1String("upper");
    }

    f.Numbered = o.Member(QStringLiteral("start")) || f.Kind == FieldKind::Int || f.Kind == FieldKind::Bcd ||
                 f.Kind == FieldKind::AsciiDecimal || f.Kind == FieldKind::AsciiHex || f.Kind == FieldKind::Eui48 ||
                 f.Kind == FieldKind::Eui64;
    if (!f.Numbered)
        return true;
    bool given = false;
    if (!Number(o, "start", f, true, f.Start, why, given) || !Number(o, "last", f, true, f.Last, why, given) ||
        !Number(o, "step", f, false, f.Step, why, given))
        return false;
    if (!given)
        f.Step = 1;
    const int line = o.Member(QStringLiteral("start"))->Line;
    if (f.Step == 0)
        return Fail(why, o.Member(QStringLiteral("step"))->Line, QStringLiteral("%1: \"step\" is 0").arg(place));
    if (f.Last < f.Start)
        return Fail(why, o.Member(QStringLiteral("last"))->Line, QStringLiteral("%1: \"last\" %2 is below \"start\" %3")
                                                                      .arg(place, ShowNumber(f, f.Last), ShowNumber(f, f.Start)));
    QString bad;
    if (!NumberFits(f, f.Start, bad))
        return Fail(why, line, QStringLiteral("%1: \"start\" %2").arg(place, bad));
    if (!NumberFits(f, f.Last, bad))
        return Fail(why, o.Member(QStringLiteral("last"))->Line, QStringLiteral("%1: \"last\" %2").arg(place, bad));
    if (f.Kind == FieldKind::Eui48 || f.Kind == FieldKind::Eui64) {
        const int device = f.Kind == FieldKind::Eui48 ? 24 : 40;
        if (f.Start >> device != f.Last >> device)
            return Fail(why, o.Member(QStringLiteral("last"))->Line,
                        QStringLiteral("%1: \"start\" and \"last\" have different OUIs; the device part counts up and never carries into the OUI")
                            .arg(place));
    }
    return true;
}

// A field standing where it must not: another field, a checksum's result,
// a copy's target, a byte a condition of the map looks at.
bool Collides(const Job& job, QString& why)
{
    for (size_t k = 0; k < job.Fields.size(); ++k) {
        const JobField& f = job.Fields[k];
        const int end = f.At + f.Length;
        for (size_t j = 0; j < k; ++j) {
            const JobField& g = job.Fields[j];
            if (Overlaps(f.At, end, g.At, g.At + g.Length))
                return Fail(why, f.Line, QStringLiteral("field '%1' (%2) overlaps field '%3' (%4)")
                                             .arg(f.Name, Range(f.At, end), g.Name, Range(g.At, g.At + g.Length)));
        }
        for (const MapChecksum& c : job.Map.Checksums)
            if (Overlaps(f.At, end, c.At, c.At + c.Algorithm->Bytes()))
                return Fail(why, f.Line, QStringLiteral("field '%1' (%2) stands on the map's checksum '%3' at %4, which the fix writes")
                                             .arg(f.Name, Range(f.At, end), c.Name, Hex0x(c.At)));
        for (const MapCopy& c : job.Map.Copies)
            if (Overlaps(f.At, end, c.To, c.To + c.Count))
                return Fail(why, f.Line, QStringLiteral("field '%1' (%2) stands on the target of the map's copy '%3' (%4), which the fix writes")
                                             .arg(f.Name, Range(f.At, end), c.Name, Range(c.To, c.To + c.Count)));
        const ChipFactory& fa = job.Chip.Factory;
        if (fa.Protects() && Overlaps(f.At, end, fa.ProtectFrom, fa.ProtectTo))
            return Fail(why, f.Line, QStringLiteral("field '%1' (%2) stands where the chip takes no write: %3")
                                         .arg(f.Name, Range(f.At, end), ProtectedRangeText(job.Chip)));
        for (const MapCondition& c : job.Map.Conditions)
            if (f.Covers(c.At))
                return Fail(why, f.Line, QStringLiteral("field '%1' (%2) stands on byte %3, which the map's condition '%4' looks at")
                                             .arg(f.Name, Range(f.At, end), Hex0x(c.At), c.Name));
    }
    return true;
}

QString Resolved(const Job& job, const QString& name)
{
    return QDir::isAbsolutePath(name) ? name : QDir(job.Folder).filePath(name);
}

}  // namespace

bool ExactNumber(const JsonNode& v, uint64_t& out, QString& why)
{
    QByteArray digits;
    if (v.Is(Kind::Number)) {
        digits = v.NumberText;
        for (char c : digits)
            if (c < '0' || c > '9') {
                why = QStringLiteral("is %1: a whole number is written without a sign, point or exponent").arg(QString::fromLatin1(digits));
                return false;
            }
    } else if (v.Is(Kind::Text)) {
        digits = v.Text.toLatin1();
        if (v.Text.isEmpty() || digits != v.Text.toUtf8()) {
            why = QStringLiteral("\"%1\" is not a whole number (decimal, or hex with 0x)").arg(v.Text);
            return false;
        }
    } else {
        why = QStringLiteral("is %1, not a whole number").arg(QLatin1String(JsonNode::KindName(v.What)));
        return false;
    }
    const bool hex = v.Is(Kind::Text) && (digits.startsWith("0x") || digits.startsWith("0X"));
    const QByteArray body = hex ? digits.mid(2) : digits;
    uint64_t n = 0;
    const uint64_t base = hex ? 16 : 10;
    for (char c : body) {
        const int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) {
            why = QStringLiteral("\"%1\" is not a whole number (decimal, or hex with 0x)").arg(QString::fromLatin1(digits));
            return false;
        }
        if (n > (std::numeric_limits<uint64_t>::max() - uint64_t(d)) / base) {
            why = QStringLiteral("%1 is past 2^64 - 1").arg(QString::fromLatin1(digits));
            return false;
        }
        n = n * base + uint64_t(d);
    }
    if (body.isEmpty()) {
        why = QStringLiteral("\"%1\" has no digits").arg(QString::fromLatin1(digits));
        return false;
    }
    // A JSON number past 2^53 has gone through a double in whatever wrote it.
    if (v.Is(Kind::Number) && n > (uint64_t(1) << 53)) {
        why = QStringLiteral("%1 is past 2^53, which a JSON number cannot hold exactly: give it as text (\"%1\")").arg(QString::fromLatin1(digits));
        return false;
    }
    out = n;
    return true;
}

int Job::NumberedFields() const
{
    int n = 0;
    for (const JobField& f : Fields)
        n += f.Numbered;
    return n;
}

QByteArray Job::Identity() const
{
    QByteArray s;
    s += "chip " + QByteArray::fromStdString(Chip.Name) + "\naddress " + QByteArray::number(ChipAddress::Device(Chip, 0)) + "\nimage " +
         QCryptographicHash::hash(Image, QCryptographicHash::Sha256).toHex() + "\nmap " +
         (HasMap ? QCryptographicHash::hash(MapText, QCryptographicHash::Sha256).toHex() : QByteArray("none")) + "\n";
    for (const JobField& f : Fields)
        s += QStringLiteral("field %1|%2|%3|%4|%5|%6|%7|%8|%9")
                 .arg(f.Name, QString::number(f.At), f.KindName, QString::number(f.Length), QString::number(f.BigEndian),
                      QString(QLatin1Char(f.Pad)), QString::number(f.AlignLeft), QString::number(f.Upper), f.Format)
                 .toUtf8() +
             "|" + f.Text.toHex() + "|" + QByteArray::number(qulonglong(f.Start)) + "|" + QByteArray::number(qulonglong(f.Step)) + "\n";
    return QCryptographicHash::hash(s, QCryptographicHash::Sha256).toHex();
}

std::vector<std::pair<QString, QString>> Job::Parts() const
{
    auto sha = [](const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()); };
    std::vector<std::pair<QString, QString>> parts{
        {QStringLiteral("the chip"), QString::fromStdString(Chip.Name)},
        {QStringLiteral("the address"), Hex0x(ChipAddress::Device(Chip, 0))},
        {QStringLiteral("the image"), sha(Image)},
        {QStringLiteral("the map"), HasMap ? MapName + QLatin1Char(' ') + sha(MapText) : QStringLiteral("none")},
    };
    for (const JobField& f : Fields)
        parts.push_back({QStringLiteral("field '%1'").arg(f.Name),
                         QStringLiteral("%1 at %2, %3 bytes, pad '%4', %5, %6 endian, %7, %8, text %9, start %10, step %11")
                             .arg(f.KindName, Hex0x(f.At))
                             .arg(f.Length)
                             .arg(QLatin1Char(f.Pad))
                             .arg(f.AlignLeft ? QStringLiteral("left") : QStringLiteral("right"),
                                  f.BigEndian ? QStringLiteral("big") : QStringLiteral("little"),
                                  f.Upper ? QStringLiteral("upper") : QStringLiteral("lower"), f.Format, QString::fromLatin1(f.Text.toHex()))
                             .arg(qulonglong(f.Start))
                             .arg(qulonglong(f.Step))});
    return parts;
}

bool ReadJob(const QString& path, Job& out, QString& why)
{
    Job job;
    job.File = path;
    job.Folder = QFileInfo(path).absolutePath();
    QByteArray text;
    const QString unreadable = ReadWholeFile(path, text);
    if (!unreadable.isEmpty()) {
        why = unreadable;
        return false;
    }
    JsonNode doc;
    if (!ParseJson(text, doc, why))
        return false;
    if (!doc.Is(Kind::Object))
        return Fail(why, doc.Line, QStringLiteral("a job is an object"));
    if (!OnlyKeys(doc, {"chip", "address", "image", "map", "fields", "ledger", "log", "policy"}, QStringLiteral("the job"), why))
        return false;
    bool ok = true;
    const QString place = QStringLiteral("the job");
    const JsonNode* chipName = Text(doc, "chip", true, place, why, ok);
    if (!ok)
        return false;
    const ChipNameMatch m = ChipNames::Resolve(chipName->Text.toStdString());
    if (!m.Row)
        return Fail(why, chipName->Line, QString::fromStdString(m.Message(chipName->Text.toStdString())));
    job.Row = m.Row;
    job.Chip = m.Row->Row;
    if (const JsonNode* a = Text(doc, "address", false, place, why, ok); !ok) {
        return false;
    } else if (a) {
        long long v = -1;
        if (!RangeAddress(a->Text, v) || v > 0xFF)
            return Fail(why, a->Line, QStringLiteral("\"address\" is the chip's device address in hex (0x51, or 0xA2), not \"%1\"").arg(a->Text));
        if (!ChipAddress::Strap(job.Chip, int(v)))
            return Fail(why, a->Line, QStringLiteral("the %1 cannot answer at %2").arg(chipName->Text, a->Text));
        job.Address = int(v);
    }
    const JsonNode* image = Text(doc, "image", true, place, why, ok);
    if (!ok)
        return false;
    job.ImagePath = Resolved(job, image->Text);
    QByteArray data;
    FileOutcome read = ReadImageFileNamed(QFile::encodeName(job.ImagePath), data);
    BufferImage bytes(job.Chip.Size);
    if (read.Ok)
        read = PlaceImageData(data, KindByName(job.ImagePath), bytes, nullptr);
    if (!read.Ok)
        return Fail(why, image->Line, read.Message);
    if (read.Covered < job.Chip.Size || read.Beyond > 0)
        return Fail(why, image->Line, QStringLiteral("the image %1 gives %2 bytes (%3 beyond the chip), not the %4's %5")
                                          .arg(job.ImagePath).arg(read.Covered).arg(read.Beyond)
                                          .arg(QString::fromStdString(job.Chip.Name)).arg(job.Chip.Size));
    job.Image = bytes.Bytes();

    if (const JsonNode* map = Text(doc, "map", false, place, why, ok); !ok) {
        return false;
    } else if (map) {
        job.MapName = map->Text;
        KnownMap known;
        if (KnownMaps::IsName(map->Text)) {
            if (!KnownMaps::Find(map->Text, known))
                return Fail(why, map->Line, QStringLiteral("no shipped map is named '%1'; a file's name has a / or ends in .json").arg(map->Text));
            job.MapPath = known.Path;
            job.MapShipped = true;
        } else {
            job.MapPath = Resolved(job, map->Text);
        }
        const QString bad = ReadWholeFile(job.MapPath, job.MapText);
        if (!bad.isEmpty())
            return Fail(why, map->Line, bad);
        QString mapWhy;
        if (!ParseImageMap(job.MapText, job.Chip.Size, job.Map, mapWhy))
            return Fail(why, map->Line, QStringLiteral("the map %1: %2").arg(job.MapPath, mapWhy));
        const int failed = FailedCondition(job.Map, job.Image);
        if (failed >= 0)
            return Fail(why, map->Line, ConditionFailure(job.Map, failed, job.Image));
        job.HasMap = true;
    }

    const JsonNode* fields = doc.Member(QStringLiteral("fields"));
    if (!fields || !fields->Is(Kind::List) || fields->Items.empty())
        return Fail(why, fields ? fields->Line : doc.Line, QStringLiteral("the job needs \"fields\", a list of at least one field"));
    QSet<QString> names;
    for (const JsonNode& item : fields->Items) {
        if (!item.Is(Kind::Object))
            return Fail(why, item.Line, QStringLiteral("a field is an object"));
        JobField f;
        if (!ReadField(item, job, f, why))
            return false;
        if (names.contains(f.Name))
            return Fail(why, f.Line, QStringLiteral("the field name '%1' is given twice").arg(f.Name));
        names.insert(f.Name);
        job.Fields.push_back(f);
    }
    if (!Collides(job, why))
        return false;

    if (const JsonNode* l = Text(doc, "ledger", false, place, why, ok); !ok) {
        return false;
    } else if (l) {
        job.Ledger = l->Text.startsWith(QLatin1String("postgresql://")) || l->Text.startsWith(QLatin1String("postgres://"))
            ? l->Text
            : Resolved(job, l->Text);
    }
    if (const JsonNode* l = Text(doc, "log", false, place, why, ok); !ok)
        return false;
    else if (l)
        job.Log = Resolved(job, l->Text);
    if (const JsonNode* p = Text(doc, "policy", false, place, why, ok); !ok) {
        return false;
    } else if (p) {
        if (p->Text == QLatin1String("reuse-unwritten"))
            job.Policy = JobPolicy::ReuseUnwritten;
        else if (p->Text != QLatin1String("once"))
            return Fail(why, p->Line, QStringLiteral("\"policy\" is once or reuse-unwritten, not \"%1\"").arg(p->Text));
    }
    out = std::move(job);
    return true;
}
