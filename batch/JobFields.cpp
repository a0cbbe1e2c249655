// A job's fields, each read strictly: its kind, its place and length, its
// numbers exact (never through a double), its last value within its bytes.
#include "batch/JobReading.h"
#include "batch/FieldStamp.h"

#include "base/Addresses.h"
#include "transfer/FactoryAreas.h"

#include <limits>

using namespace JobReading;

namespace {


struct KindRow {
    const char* Name;
    FieldKind Kind;
};
constexpr KindRow kKinds[] = {{"int", FieldKind::Int},           {"bcd", FieldKind::Bcd},     {"ascii-decimal", FieldKind::AsciiDecimal},
                              {"ascii-hex", FieldKind::AsciiHex}, {"eui48", FieldKind::Eui48}, {"eui64", FieldKind::Eui64},
                              {"date", FieldKind::Date},          {"text", FieldKind::Text},   {"factory", FieldKind::Factory}};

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
}  // namespace

bool JobReading::ReadField(const JsonNode& o, const Job& job, JobField& f, QString& why)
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

