#include "maps/ValueCodecs.h"

#include <QStringDecoder>
#include <QRegularExpression>
#include <QStringEncoder>

#include <limits>
#include <vector>

namespace {

// A number typed in: decimal, or hex with 0x (never octal for a leading 0).
int Base(QString& t)
{
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        return 16;
    }
    if (t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive)) {
        t = QLatin1Char('-') + t.mid(3);
        return 16;
    }
    return 10;
}

uint64_t Raw(const QByteArray& b, int size, bool big)
{
    uint64_t v = 0;
    for (int k = 0; k < size; ++k)
        v |= uint64_t(uint8_t(b[big ? size - 1 - k : k])) << (8 * k);
    return v;
}

QByteArray Bytes(uint64_t v, int size, bool big)
{
    QByteArray out(size, '\0');
    for (int k = 0; k < size; ++k)
        out[big ? size - 1 - k : k] = char((v >> (8 * k)) & 0xFF);
    return out;
}

}  // namespace

std::optional<ValueType> ValueType::Named(const QString& name, int length)
{
    using K = Kind;
    struct Row {
        const char* name;
        K kind;
        int size;
        bool big;
    };
    static const Row rows[] = {{"u8", K::Unsigned, 1, false},  {"i8", K::Signed, 1, false},    {"u16le", K::Unsigned, 2, false},
                               {"u16be", K::Unsigned, 2, true}, {"i16le", K::Signed, 2, false}, {"i16be", K::Signed, 2, true},
                               {"u32le", K::Unsigned, 4, false}, {"u32be", K::Unsigned, 4, true}, {"i32le", K::Signed, 4, false},
                               {"i32be", K::Signed, 4, true},   {"bits", K::Bits, 1, false},
                               {"pnpid", K::PnpId, 2, true},    {"year1990", K::Year1990, 1, false}};
    for (const Row& r : rows)
        if (name == QLatin1String(r.name))
            return ValueType{r.kind, r.size, r.big};
    const K byLength = name == QLatin1String("bcd") ? K::Bcd : name == QLatin1String("text") ? K::Text : K::Hex;
    if (!TakesLength(name) || length < 1)
        return std::nullopt;
    return ValueType{byLength, length, true};
}

bool ValueType::TakesLength(const QString& name)
{
    return name == QLatin1String("bcd") || name == QLatin1String("text") || name == QLatin1String("hex");
}

QString ValueType::Decode(const QByteArray& b) const
{
    switch (What) {
    case Kind::Unsigned: return QString::number(Raw(b, Size, BigEndian));
    case Kind::Signed: {
        const uint64_t raw = Raw(b, Size, BigEndian);
        const int shift = 64 - 8 * Size;
        return QString::number(int64_t(raw << shift) >> shift);
    }
    case Kind::Bcd: {
        QString s;
        for (int k = 0; k < Size; ++k)
            for (int nibble : {uint8_t(b[k]) >> 4, uint8_t(b[k]) & 15})
                s += nibble < 10 ? QChar(u'0' + nibble) : QChar(u'?');
        return s;
    }
    case Kind::Text: {
        // A byte with no character of its own (a control code, or the one
        // code the code page leaves empty) shows as a mark: printed, a NUL
        // would end the text and a control code would act on the terminal.
        static const QString table = [] {
            QByteArray all(256, '\0');
            for (int v = 0; v < 256; ++v)
                all[v] = char(v);
            QString t = QStringDecoder("windows-1251").decode(all);
            t.resize(256); // one character a byte in this code page
            for (int v = 0; v < 256; ++v)
                if (v < 0x20 || v == 0x7F || v == 0x98)
                    t[v] = QChar(NoCharacter);
            return t;
        }();
        QString s;
        for (const char c : b.left(Size))
            s += table[uint8_t(c)];
        return s;
    }
    case Kind::Hex: return QString::fromLatin1(b.left(Size).toHex(' ').toUpper());
    case Kind::Bits: return QStringLiteral("%1").arg(uint8_t(b[0]), 8, 2, QLatin1Char('0'));
    case Kind::PnpId: {
        const unsigned v = unsigned(Raw(b, 2, true));
        QString s;
        for (const int shift : {10, 5, 0}) {
            const unsigned letter = (v >> shift) & 31;
            s += letter >= 1 && letter <= 26 ? QChar(u'A' + letter - 1) : QChar(u'?');
        }
        return s;
    }
    case Kind::Year1990: return QString::number(1990 + uint8_t(b[0]));
    }
    return QString();
}

bool ValueType::Encode(const QString& input, QByteArray& out, QString* why) const
{
    const QString t = input.trimmed();
    auto refuse = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    switch (What) {
    case Kind::Unsigned: {
        static const QRegularExpression form(QStringLiteral("^(0[xX][0-9A-Fa-f]+|[0-9]+)$"));
        bool ok = false;
        QString n = form.match(t).hasMatch() ? t : QString();
        const qulonglong v = n.startsWith(QLatin1Char('-')) ? 0 : n.toULongLong(&ok, Base(n));
        const qulonglong max = Size == 8 ? std::numeric_limits<qulonglong>::max() : (1ull << (8 * Size)) - 1;
        if (!ok || v > max)
            return refuse(QStringLiteral("a whole number from 0 to %1").arg(max));
        out = Bytes(v, Size, BigEndian);
        return true;
    }
    case Kind::Signed: {
        static const QRegularExpression form(QStringLiteral("^-?(0[xX][0-9A-Fa-f]+|[0-9]+)$"));
        bool ok = false;
        QString n = form.match(t).hasMatch() ? t : QString();
        const qlonglong v = n.toLongLong(&ok, Base(n));
        const qlonglong max = (1ll << (8 * Size - 1)) - 1;
        if (!ok || v > max || v < -max - 1)
            return refuse(QStringLiteral("a whole number from %1 to %2").arg(-max - 1).arg(max));
        out = Bytes(uint64_t(v), Size, BigEndian);
        return true;
    }
    case Kind::Bcd: {
        if (t.isEmpty() || t.size() > 2 * Size)
            return refuse(QStringLiteral("up to %1 decimal digits").arg(2 * Size));
        const QString digits = QString(2 * Size - t.size(), QLatin1Char('0')) + t;
        QByteArray b(Size, '\0');
        for (int k = 0; k < 2 * Size; ++k) {
            if (digits[k].unicode() < '0' || digits[k].unicode() > '9')
                return refuse(QStringLiteral("up to %1 decimal digits").arg(2 * Size));
            b[k / 2] = char(uint8_t(b[k / 2]) | ((digits[k].unicode() - '0') << (k % 2 ? 0 : 4)));
        }
        out = b;
        return true;
    }
    case Kind::Text: {
        QStringEncoder encoder("windows-1251");
        const QByteArray b = encoder.encode(input);
        if (encoder.hasError() || b.size() > Size)
            return refuse(QStringLiteral("at most %1 characters of code page 1251").arg(Size));
        out = b + QByteArray(Size - b.size(), ' ');
        return true;
    }
    case Kind::Hex: {
        QString h = t;
        h.remove(QLatin1Char(' '));
        const QByteArray b = QByteArray::fromHex(h.toLatin1());
        if (h.size() != 2 * Size || b.size() != Size || h.contains(QRegularExpression(QStringLiteral("[^0-9A-Fa-f]"))))
            return refuse(QStringLiteral("%1 bytes in hex").arg(Size));
        out = b;
        return true;
    }
    case Kind::Bits: {
        if (t.size() != 8 || t.contains(QRegularExpression(QStringLiteral("[^01]"))))
            return refuse(QStringLiteral("eight bits, 0 or 1"));
        out = QByteArray(1, char(t.toUInt(nullptr, 2)));
        return true;
    }
    case Kind::PnpId: {
        static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{3}$"));
        if (!letters.match(t).hasMatch())
            return refuse(QStringLiteral("three letters A to Z"));
        unsigned v = 0;
        for (const QChar c : t.toUpper())
            v = (v << 5) | unsigned(c.unicode() - u'A' + 1);
        out = Bytes(v, 2, true);
        return true;
    }
    case Kind::Year1990: {
        bool ok = false;
        const int year = t.toInt(&ok);
        if (!ok || year < 1990 || year > 1990 + 255)
            return refuse(QStringLiteral("a year from 1990 to 2245"));
        out = QByteArray(1, char(year - 1990));
        return true;
    }
    }
    return false;
}

bool ValueType::EncodeOver(const QString& text, const QString& shown, const QByteArray& current, QByteArray& out,
                           QString* why) const
{
    if (What != Kind::Text)
        return Encode(text, out, why);
    QString typed;
    QByteArray kept;
    std::vector<bool> keep;
    for (int k = 0; k < int(text.size()); ++k)
        keep.push_back(k < int(shown.size()) && k < int(current.size()) && text[k] == shown[k]);
    for (int k = 0; k < int(text.size()); ++k)
        typed += keep[size_t(k)] ? QChar(u'x') : text[k];
    if (!Encode(typed, out, why))
        return false;
    for (int k = 0; k < int(text.size()); ++k)
        if (keep[size_t(k)])
            out[k] = current[k];
    return true;
}
