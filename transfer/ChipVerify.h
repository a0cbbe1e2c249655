#pragma once

#include "base/ImageCompare.h"
#include "transfer/ChipTransfer.h"

#include <functional>

struct VerifyOutcome {
    TransferOutcome Read; // the read of the chip; Done when it read whole
    int Differ = 0;       // bytes in which the chip and the image differ
    std::vector<int> First; // the first differing addresses, at most MaxListed
    QByteArray Chip;      // what the chip holds (as far as it was read)

    static constexpr int MaxListed = 16;
    bool Same() const { return Read.Result == TransferResult::Done && Differ == 0; }
    int FirstDiffer() const { return First.empty() ? -1 : First.front(); }
};

// Reads the whole chip (the same transfer as a read) and compares it with
// `want`, c.Size bytes, which is not changed.
VerifyOutcome VerifyChip(Gateway& g, const chip& c, const QByteArray& want, const ProgressFn& progress);

struct WriteOutcome {
    TransferOutcome Write;
    bool ReadBack = false; // the chip was read back after the write
    VerifyOutcome Check;   // that read and its comparison
};

// Writes the image into the chip and, with readBack, reads the chip back and
// compares it: the one routine behind the window's Write Chip and the
// command line's write. `readBackStarts` is told when the read-back begins.
WriteOutcome WriteAndReadBack(Gateway& g, const chip& c, bool pageWrite, const QByteArray& image, bool readBack,
                              const ProgressFn& writing, const std::function<void()>& readBackStarts,
                              const ProgressFn& reading);
