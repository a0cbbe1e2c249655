#pragma once

#include "transfer/ChipTransfer.h"

#include <vector>

struct VerifyOutcome {
    TransferOutcome Read;      // the read of the chip; Done when it read whole
    int Differ = 0;            // bytes in which the chip and the page differ
    std::vector<int> First;    // the first differing addresses, at most MaxListed
    std::vector<uint8_t> Chip; // what the chip holds (as far as it was read)

    static constexpr int MaxListed = 16;
    bool Same() const { return Read.Result == TransferResult::Done && Differ == 0; }
    int FirstDiffer() const { return First.empty() ? -1 : First.front(); }
};

// Reads the whole chip into a scratch page (the same transfer as Read Chip)
// and compares it with `want`, which is not changed.
VerifyOutcome VerifyChip(Gateway& g, const chip& c, const HexPage& want, const ProgressFn& progress);
