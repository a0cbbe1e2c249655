#pragma once

#include "transfer/ChipVerify.h"

#include <utility>
#include <vector>

// What a write of only the changes would write: the pages (or, for a chip
// written byte by byte, the bytes) in which the chip and the image differ.
struct ChangePlan {
    int UnitSize = 1;        // bytes in a page, or 1
    std::vector<bool> Units; // each page or byte: to be written
    int Count = 0;           // pages or bytes to write
    int Bytes = 0;           // bytes that differ
    std::vector<std::pair<int, int>> Spans; // what is written, as [start, end), joined where they touch
};

ChangePlan PlanChanges(const chip& c, bool pageWrite, const QByteArray& chipNow, const QByteArray& image);

// Writes the pages or bytes of the plan, then reads back only what was
// written (the rest was just read and found equal) and compares the whole
// image: the chip as read before, with what was read back over it.
WriteOutcome WriteChanges(Gateway& g, const chip& c, bool pageWrite, const QByteArray& image, const QByteArray& chipNow,
                          const ChangePlan& plan, bool readBack, const ProgressFn& writing,
                          const std::function<void()>& readBackStarts, const ProgressFn& reading);

// What writing bytes [start, end) takes: the pages wholly inside it as pages
// (when pageWrite), the rest byte by byte; with `chipNow` (the chip as read),
// only the pages and bytes that differ from the image.
struct RangePlan {
    std::vector<bool> Pages; // a flag a page: written as a page
    std::vector<bool> Bytes; // a flag a byte: written on its own
    int PageCount = 0, ByteCount = 0;
    int Differ = 0; // bytes of the range that differ (all of them without chipNow)
};
RangePlan PlanRange(const chip& c, bool pageWrite, int start, int end, const QByteArray& image, const QByteArray* chipNow);

// Writes the plan's pages and bytes of the image, then reads [start, end)
// back into `chipAfter` (c.Size bytes: what is known of the chip) and
// compares that range with the image.
WriteOutcome WriteRange(Gateway& g, const chip& c, const RangePlan& plan, const QByteArray& image, int start, int end,
                        bool readBack, QByteArray chipAfter, const ProgressFn& writing,
                        const std::function<void()>& readBackStarts, const ProgressFn& reading);
