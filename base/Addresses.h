#pragma once

#include <QString>

// An address as the window's messages and status line show it: four
// upper-case hex digits, as many as it takes past FFFF.
inline QString Hex4(int n) { return QString::number(n, 16).toUpper().rightJustified(4, QLatin1Char('0')); }

// How many hex digits an address of a chip of `chipSize` bytes takes: four,
// five for a chip above 64 KiB (its page's address column, its messages).
constexpr int AddressDigits(int chipSize) { return chipSize > 0x10000 ? 5 : 4; }

// An address of that chip as the window shows it, as wide as its page's
// address column: 0040 for a 64 KiB chip, 00040 for a 256 KiB one.
inline QString HexAt(int n, int chipSize)
{
    return QString::number(n, 16).toUpper().rightJustified(AddressDigits(chipSize), QLatin1Char('0'));
}

// The same as the command line writes it: "0x" and four upper-case hex digits.
inline QString Hex0x(int n) { return QStringLiteral("0x") + Hex4(n); }
// A device address as messages give it: 0x50.
inline QString HexDevice(int a) { return QStringLiteral("0x%1").arg(a, 2, 16, QLatin1Char('0')); }

// Addresses and ranges as the user writes them, on the command line and in
// a map: an address is hex, as the program shows it (0040 or 0x0040), so an
// address copied from a message means the same byte; a length is a count,
// decimal, or hex with 0x.
bool RangeAddress(const QString& s, long long& out);
bool RangeLength(const QString& s, long long& out);
// START:LENGTH or START-END (both included) into [start, end).
bool ParseRange(const QString& v, long long& start, long long& end);
