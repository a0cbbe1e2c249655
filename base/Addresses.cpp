#include "base/Addresses.h"

#include <QRegularExpression>
#include <QStringList>

// An address of the range: hex, as the program shows addresses (0040, or
// 0x0040), so an address copied from a message means the same byte.
bool RangeAddress(const QString& s, long long& out)
{
    static const QRegularExpression hex(QStringLiteral("^(0[xX])?([0-9A-Fa-f]{1,8})$"));
    const QRegularExpressionMatch m = hex.match(s.trimmed());
    bool ok = false;
    out = m.hasMatch() ? m.captured(2).toLongLong(&ok, 16) : -1;
    return ok;
}

// A length is a count: decimal, or hex with 0x.
bool RangeLength(const QString& s, long long& out)
{
    static const QRegularExpression count(QStringLiteral("^(?:0[xX]([0-9A-Fa-f]{1,8})|([0-9]{1,10}))$"));
    const QRegularExpressionMatch m = count.match(s.trimmed());
    bool ok = false;
    out = !m.hasMatch() ? -1 : m.capturedLength(1) ? m.captured(1).toLongLong(&ok, 16) : m.captured(2).toLongLong(&ok, 10);
    return ok && out < (1LL << 32);
}

// START:LENGTH or START-END (inclusive) into [start, end).
bool ParseRange(const QString& v, long long& start, long long& end)
{
    const bool byLength = v.contains(QLatin1Char(':'));
    const QStringList parts = v.split(byLength ? QLatin1Char(':') : QLatin1Char('-'));
    long long a = 0, b = 0;
    if (parts.size() != 2 || !RangeAddress(parts[0], a) || !(byLength ? RangeLength(parts[1], b) : RangeAddress(parts[1], b)))
        return false;
    if (byLength ? b < 1 : b < a)
        return false;
    start = a;
    end = byLength ? a + b : b + 1;
    return true;
}

