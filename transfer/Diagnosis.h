#pragma once

#include "chips/chip.h"

#include <QByteArray>
#include <QString>

// The likely cause of what a chip gave, where the bytes themselves show it,
// in the installed translation; empty where they show nothing.

// After a read: the upper half repeats the lower (the chip is half the size
// chosen), or every block from some block on reads FF (a chip of fewer blocks).
QString ReadHint(const chip& c, const QByteArray& chipBytes);

// After a verify or a write's read-back found differences from `want`. With
// `before` (what the chip held before a write), a chip that still holds
// exactly that did not take the write.
QString DifferenceHint(const chip& c, const QByteArray& chipBytes, const QByteArray& want,
                       const QByteArray* before = nullptr);
