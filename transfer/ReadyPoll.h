#pragma once

#include "chips/chip.h"

#include <functional>

// A chip does not acknowledge while it writes. A programmer that sees the
// acknowledge asks the chip after each write, at once and then again until
// it answers: no fixed wait, and the next write goes the moment the chip can
// take it.
enum class PollAnswer { Ready, Busy, Failed };

// The longest the chip may take after a write, by its row, with as much
// again and a little for a slow bus.
int PollLimitMs(const chip& c, bool page);
// A row of no write cycle (FRAM: a write is done at its stop) needs no poll.
inline bool HasWriteCycle(const chip& c, bool page) { return (page ? c.Bus.PageCycleMs : c.Bus.ByteCycleMs) > 0; }

// Ready at once, asking nothing, for a row of no write cycle; else asks `poll` at once, then every `gapUs` (0: straight away) while it says
// Busy, until the limit passes: Busy then.
PollAnswer PollUntilReady(const chip& c, bool page, int gapUs, const std::function<PollAnswer()>& poll);
