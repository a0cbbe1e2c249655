#include "batch/FieldStamp.h"

#include "base/Addresses.h"

namespace {

QString Digits(uint64_t v, int base, bool upper)
{
    const QString s = QString::number(qulonglong(v), base);
    return upper ? s.toUpper() : s;
}

// `s` laid into `length` characters with the pad on the side away from the alignment.
QByteArray Padded(const QByteArray& s, const JobField& f)
{
    const QByteArray pad(f.Length - s.size(), f.Pad);
    return f.AlignLeft ? s + pad : pad + s;
}

uint64_t Power(uint64_t base, int n)
{
    uint64_t p = 1;
    while (n-- > 0)
        p *= base;
    return p;
}

}  // namespace

QString ShowNumber(const JobField& f, uint64_t value)
{
    if (f.Kind == FieldKind::Eui48 || f.Kind == FieldKind::Eui64) {
        const int n = f.Kind == FieldKind::Eui48 ? 6 : 8;
        QStringList parts;
        for (int k = n - 1; k >= 0; --k)
            parts << QStringLiteral("%1").arg(uint((value >> (8 * k)) & 0xFF), 2, 16, QLatin1Char('0')).toUpper();
        return parts.join(QLatin1Char('-'));
    }
    if (f.Kind == FieldKind::AsciiHex)
        return Digits(value, 16, f.Upper);
    return QString::number(qulonglong(value));
}

bool NumberFits(const JobField& f, uint64_t value, QString& why)
{
    uint64_t most = ~uint64_t(0); // the largest the bytes hold
    QString what;
    switch (f.Kind) {
    case FieldKind::Int:
        if (f.Length < 8)
            most = (uint64_t(1) << (8 * f.Length)) - 1;
        what = QStringLiteral("%1 bytes").arg(f.Length);
        break;
    case FieldKind::Bcd:
        // Two digits a byte; 8 bytes hold 16 digits, below 2^64.
        most = Power(10, 2 * f.Length) - 1;
        what = QStringLiteral("%1 BCD digits").arg(2 * f.Length);
        break;
    case FieldKind::AsciiDecimal:
        if (f.Length < 20)
            most = Power(10, f.Length) - 1;
        what = QStringLiteral("%1 decimal digits").arg(f.Length);
        break;
    case FieldKind::AsciiHex:
        if (f.Length < 16)
            most = (uint64_t(1) << (4 * f.Length)) - 1;
        what = QStringLiteral("%1 hex digits").arg(f.Length);
        break;
    case FieldKind::Eui48:
        most = (uint64_t(1) << 48) - 1;
        what = QStringLiteral("an EUI-48");
        break;
    default: return true;
    }
    if (value <= most)
        return true;
    why = QStringLiteral("%1 does not fit %2 (at most %3)").arg(ShowNumber(f, value), what, ShowNumber(f, most));
    return false;
}

bool StampField(const JobField& f, uint64_t value, const QDate& today, StampedField& out, QString& why)
{
    if (f.Numbered && !NumberFits(f, value, why))
        return false;
    QByteArray b;
    switch (f.Kind) {
    case FieldKind::Int:
    case FieldKind::Eui48:
    case FieldKind::Eui64: {
        // An EUI is written as it is read, its OUI first.
        const bool big = f.Kind != FieldKind::Int || f.BigEndian;
        for (int k = 0; k < f.Length; ++k) {
            const int shift = 8 * (big ? f.Length - 1 - k : k);
            b += char(shift < 64 ? (value >> shift) & 0xFF : 0);
        }
        out.Shown = ShowNumber(f, value);
        break;
    }
    case FieldKind::Bcd: {
        QByteArray lowFirst;
        uint64_t v = value;
        for (int k = 0; k < f.Length; ++k, v /= 100)
            lowFirst += char((v % 100 / 10) << 4 | (v % 10));
        for (int k = 0; k < f.Length; ++k)
            b += f.BigEndian ? lowFirst[f.Length - 1 - k] : lowFirst[k];
        out.Shown = ShowNumber(f, value);
        break;
    }
    case FieldKind::AsciiDecimal:
    case FieldKind::AsciiHex:
        out.Shown = ShowNumber(f, value);
        b = Padded(out.Shown.toLatin1(), f);
        break;
    case FieldKind::Date:
        if (f.Format == QLatin1String("edid-week-year")) {
            int year = 0;
            const int week = today.weekNumber(&year);
            if (year < 1990 || year > 1990 + 255) {
                why = QStringLiteral("field '%1': the year %2 is outside EDID's 1990-2245").arg(f.Name).arg(year);
                return false;
            }
            b += char(week);
            b += char(year - 1990);
            out.Shown = QStringLiteral("week %1 of %2 (ISO 8601)").arg(week).arg(year);
        } else {
            out.Shown = today.toString(f.Format == QLatin1String("YYMMDD") ? QStringLiteral("yyMMdd") : QStringLiteral("yyyyMMdd"));
            b = Padded(out.Shown.toLatin1(), f);
        }
        break;
    case FieldKind::Text:
        out.Shown = QString::fromUtf8(f.Text);
        b = Padded(f.Text, f);
        break;
    case FieldKind::Factory:
        break; // read from the chip with its unit, not written
    }
    out.Bytes = b;
    return true;
}

std::vector<uint64_t> NthValues(const Job& job, uint64_t k, bool& pastLast)
{
    pastLast = false;
    std::vector<uint64_t> values;
    for (const JobField& f : job.Fields) {
        uint64_t v = 0;
        if (f.Numbered) {
            // Past Last (or past 2^64) the batch has ended; it never wraps.
            if (k > (f.Last - f.Start) / f.Step)
                pastLast = true;
            else
                v = f.Start + k * f.Step;
        }
        values.push_back(v);
    }
    return values;
}

bool MakeUnit(const Job& job, const std::vector<uint64_t>& values, const QDate& today, Unit& out, QString& why)
{
    Unit u;
    u.Values = values;
    u.Image = job.Image;
    for (size_t k = 0; k < job.Fields.size(); ++k) {
        const JobField& f = job.Fields[k];
        StampedField s;
        if (!StampField(f, k < values.size() ? values[k] : 0, today, s, why))
            return false;
        u.Image.replace(f.At, s.Bytes.size(), s.Bytes);
        u.Fields.push_back(s);
    }
    if (job.HasMap) {
        const MapFix fix = FixImage(job.Map, u.Image);
        if (!fix.Done) {
            why = QStringLiteral("the map's checksums cannot be put right: %1").arg(fix.Why);
            return false;
        }
    }
    for (int a = 0; a < u.Image.size(); ++a)
        if (u.Image[a] != job.Image[a])
            u.Changed.push_back(a);
    out = std::move(u);
    return true;
}
