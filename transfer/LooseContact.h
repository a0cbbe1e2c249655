#pragma once

#include "base/ByteImage.h"
#include "base/Progress.h"
#include "chips/chip.h"
#include "transfer/ChipProgrammer.h"
#include "transfer/TransferOutcome.h"

#include <vector>

// A loose clip drops a transfer now and then. Where the back end sees the
// chip's acknowledge, a transfer that fails on the bus is tried again, up to
// Retries times about GapUs apart, and counted (ChipProgrammer::Retried);
// only a place that keeps failing ends the operation, named for what it is:
// no chip at a block that never answered, an unstable contact where the
// chip had answered, write protection where the chip refuses the data at
// more than one place. The ready poll's unanswered tries while the chip
// writes are no failures and are not counted here.
namespace LooseContact {
inline constexpr int Retries = 3;
inline constexpr int GapUs = 1000;
}  // namespace LooseContact

// Reads `count` bytes from `start`, each failed transfer tried again.
TransferOutcome ReadRetried(ChipProgrammer& p, const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress);

// Writes the units (of `unit` bytes, by their index, in order) as pages or
// bytes, each failed one tried again. A unit whose data the chip refuses
// every time is checked against the next: refused there too, the chip is
// write-protected; taken there, the first is tried once more, and the
// write ends at it (an unstable contact) if it still fails, the next one
// written.
TransferOutcome WriteUnitsRetried(ChipProgrammer& p, const chip& c, bool page, int unit, const std::vector<int>& units,
                                  const QByteArray& image, const ProgressFn& progress);
