#pragma once

#include "base/ByteRanges.h"
#include "transfer/ChipTransfer.h"

#include <QByteArray>

#include <functional>
#include <utility>
#include <vector>

// A cell that read differently every time it was read again.
struct UnstableCell {
    int Address = 0;
    QByteArray Seen; // the values it gave, each once, in the order seen
};

struct ProvenReadOutcome {
    TransferOutcome Read;           // Done when every pass read whole
    bool Twice = false;             // the line counts no errors: the chip was read twice
    std::vector<UnstableCell> Unstable; // cells that never read the same twice in a row
    bool Proven() const { return Read.Result == TransferResult::Done && Unstable.empty(); }
};

// Reads `count` bytes from `start` so that what was read can be trusted to
// plan a write from or to keep as a backup. The protocol has no checksum: a
// stray byte and a lost reply in one stretch cancel in the count and shift
// the bytes between them. Where the line counts its errors, one read with
// the counts unchanged is proof (the read itself fails otherwise). Where it
// cannot, the chip is read a second time; bytes the two reads disagree on
// are read again until two reads in a row agree, and a cell that never does
// is reported as unstable. `passStarts` is told each pass (0, 1, then the
// passes over what disagreed) before it starts.
// Bytes in `live` change by themselves (an SFP's measurements): they are
// read, and never taken for unstable cells.
ProvenReadOutcome ReadProven(ChipProgrammer& prog, const chip& c, BufferImage& image, int start, int count,
                             const std::function<void(int pass)>& passStarts, const ProgressFn& progress,
                             const ByteRanges& live = {});

// Reads `count` bytes from `start` `passes` times, the first pass into
// `image` (where they show as they arrive), and names every cell that did
// not read the same each time, with the values seen. Twice is set.
ProvenReadOutcome ReadPasses(ChipProgrammer& prog, const chip& c, ByteImage& image, int start, int count, int passes,
                             const std::function<void(int pass)>& passStarts, const ProgressFn& progress,
                             const ByteRanges& live = {});

// Proven reads of the runs [from, to) into `image`, as one outcome: the
// first read that failed, or every cell that never read the same twice.
ProvenReadOutcome ReadRunsProven(ChipProgrammer& prog, const chip& c, BufferImage& image, const std::vector<std::pair<int, int>>& runs,
                                 const std::function<void(int pass)>& passStarts, const ProgressFn& progress,
                                 const ByteRanges& live = {});
