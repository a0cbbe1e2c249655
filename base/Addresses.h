#pragma once

#include <QString>

// An address as the window's messages and status line show it: four
// upper-case hex digits.
inline QString Hex4(int n) { return QString::number(n, 16).toUpper().rightJustified(4, QLatin1Char('0')); }

// The same as the command line writes it: "0x" and four upper-case hex digits.
inline QString Hex0x(int n) { return QStringLiteral("0x") + Hex4(n); }

// Addresses and ranges as the user writes them, on the command line and in
// a map: an address is hex, as the program shows it (0040 or 0x0040), so an
// address copied from a message means the same byte; a length is a count,
// decimal, or hex with 0x.
bool RangeAddress(const QString& s, long long& out);
bool RangeLength(const QString& s, long long& out);
// START:LENGTH or START-END (both included) into [start, end).
bool ParseRange(const QString& v, long long& start, long long& end);
