#pragma once

#include <QString>

// An address as the window's messages and status line show it: four
// upper-case hex digits.
inline QString Hex4(int n) { return QString::number(n, 16).toUpper().rightJustified(4, QLatin1Char('0')); }

// The same as the command line writes it: "0x" and four upper-case hex digits.
inline QString Hex0x(int n) { return QStringLiteral("0x") + Hex4(n); }
