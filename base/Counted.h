#pragma once

#include <QString>

// A count with its word, in English: "1 page", "3 pages".
inline QString Counted(long long n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}
