#pragma once

#include "chips/chip.h"

#include <QByteArray>
#include <QString>

// The likely cause of what a chip gave, where the bytes themselves show it,
// in the installed translation; empty where they show nothing.

// After a read: the upper half repeats the lower (the chip is half the size
// chosen), or every block from some block on reads FF (a chip of fewer
// blocks). With `acknowledged` (the way sees the chip's acknowledge, so
// every block read answered), FF says a blank chip, never a missing one.
QString ReadHint(const chip& c, const QByteArray& chipBytes, bool acknowledged = false);

// What a write sent: bytes [Start, End), in units of UnitSize bytes (its
// pages, or 1 for a write byte by byte).
struct WriteShape {
    int UnitSize = 1;
    int Start = 0, End = 0;
};

// After a verify or a write's read-back found differences from `want`. With
// `before` (what the chip held before a write), a chip that still holds
// exactly that did not take the write. Without it, `written` (the write's
// shape) shows the same where next to no unit of the write reads back as
// written while the chip answers with bytes of its own. Either takes more
// than one place that differs: one alone may be a contact that failed.
QString DifferenceHint(const chip& c, const QByteArray& chipBytes, const QByteArray& want,
                       const QByteArray* before = nullptr, const WriteShape* written = nullptr, bool acknowledged = false);
