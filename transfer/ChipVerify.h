#pragma once

#include "base/ByteRanges.h"
#include "base/ImageDifference.h"
#include "transfer/ChipTransfer.h"

#include <functional>

struct VerifyOutcome {
    TransferOutcome Read; // the read of the chip; Done when it read whole
    int Differ = 0;       // bytes in which the chip and the image differ
    std::vector<int> First; // the first differing addresses, at most MaxListed
    QByteArray Chip;      // what the chip holds (as far as it was read)

    static constexpr int MaxListed = 16;
    int FirstDiffer() const { return First.empty() ? -1 : First.front(); }
};

// Reads bytes [start, end) of the chip (the whole chip when end < 0; the
// same transfer as a read) and compares them with `want`, c.Size bytes,
// which is not changed. Chip holds what was read, and outside the range
// what `want` has.
// Bytes in `live` change by themselves and are not compared.
// The chip's bytes with those of `live` taken from `want`: what a comparison sees.
QByteArray LiveAsWanted(const QByteArray& chipBytes, const QByteArray& want, const ByteRanges& live);
VerifyOutcome VerifyChip(ChipProgrammer& prog, const chip& c, const QByteArray& want, const ProgressFn& progress, int start = 0,
                         int end = -1, const ByteRanges& live = {});
