/*
 * Plans which parts of a chip to write, writes them, and can read them back and compare them with
 * the image. The planners only compare buffers and fill flags; the writers hand those flags to
 * WriteChip, so a plan goes with the chip and image it was made for. Both writers stop at the
 * first transfer that is not Done, and their outcome then holds no comparison.
 */
#include "transfer/ChipChanges.h"

// Both buffers are indexed up to c.Size, so each must hold at least that many bytes.
ChangePlan PlanChanges(const chip& c, bool pageWrite, const QByteArray& chipNow, const QByteArray& image)
{
    ChangePlan plan;
    plan.UnitSize = pageWrite ? c.PageSize : 1;
    plan.Units.assign(size_t(c.Size / plan.UnitSize), false);
    for (int n = 0; n < c.Size; ++n) {
        if (chipNow[n] == image[n])
            continue;
        ++plan.Bytes;
        // With 16-byte pages, differences at 35 and 40 both mark unit 2: Bytes grows by two, Count
        // later by one.
        plan.Units[size_t(n / plan.UnitSize)] = true;
    }
    for (size_t k = 0; k < plan.Units.size(); ++k) {
        if (!plan.Units[k])
            continue;
        ++plan.Count;
        const int start = int(k) * plan.UnitSize;
        // Units come in rising order, so only the last span can touch: pages 2 and 3 of 16 bytes
        // become one read of [32, 64).
        if (!plan.Spans.empty() && plan.Spans.back().second == start)
            plan.Spans.back().second += plan.UnitSize;
        else
            plan.Spans.push_back({start, start + plan.UnitSize});
    }
    return plan;
}

WriteOutcome WriteChanges(Gateway& g, const chip& c, bool pageWrite, const QByteArray& image, const QByteArray& chipNow,
                          const ChangePlan& plan, bool readBack, const ProgressFn& writing,
                          const std::function<void()>& readBackStarts, const ProgressFn& reading)
{
    WriteOutcome w;
    // The flags stand for pages or bytes, so pageWrite must be the value the plan was made with.
    w.Write = WriteChip(g, c, pageWrite, image, writing, plan.Units);
    if (w.Write.Result != TransferResult::Done || !readBack)
        return w;
    if (readBackStarts)
        readBackStarts();
    w.ReadBack = true;
    // Starting from the earlier read lets the whole image be compared though only the spans are
    // read again.
    BufferImage chipBytes(chipNow);
    for (const auto& [start, end] : plan.Spans) {
        w.Check.Read = ReadRange(g, c, chipBytes, start, end - start, reading);
        if (w.Check.Read.Result != TransferResult::Done)
            return w;
    }
    w.Check.Chip = chipBytes.Data();
    const ImageDifference d = CompareImages(w.Check.Chip, image, c.Size, VerifyOutcome::MaxListed);
    w.Check.Differ = d.Count;
    w.Check.First = d.First;
    return w;
}

RangePlan PlanRange(const chip& c, bool pageWrite, int start, int end, const QByteArray& image, const QByteArray* chipNow)
{
    RangePlan plan;
    plan.Pages.assign(size_t(c.Size / qMax<int>(c.PageSize, 1)), false);
    plan.Bytes.assign(size_t(c.Size), false);
    auto differs = [&](int n) { return !chipNow || (*chipNow)[n] != image[n]; };
    for (int n = start; n < end; ++n)
        plan.Differ += differs(n);
    const int p = c.PageSize;
    for (int n = start; n < end;) {
        const int page = n / p;
        // A page reaching outside the range would write bytes not asked for. With 16-byte pages
        // and [10, 40), only page 1 is whole; 10-15 and 32-39 go singly.
        const bool whole = pageWrite && c.PageWrite && page * p >= start && (page + 1) * p <= end;
        if (whole) {
            bool any = false;
            for (int k = page * p; k < (page + 1) * p; ++k)
                any = any || differs(k);
            if (any) {
                plan.Pages[size_t(page)] = true;
                ++plan.PageCount;
            }
            n = (page + 1) * p;
            continue;
        }
        if (differs(n)) {
            plan.Bytes[size_t(n)] = true;
            ++plan.ByteCount;
        }
        ++n;
    }
    return plan;
}

WriteOutcome WriteRange(Gateway& g, const chip& c, const RangePlan& plan, const QByteArray& image, int start, int end,
                        bool readBack, QByteArray chipAfter, const ProgressFn& writing,
                        const std::function<void()>& readBackStarts, const ProgressFn& reading)
{
    WriteOutcome w;
    if (plan.PageCount)
        w.Write = WriteChip(g, c, true, image, writing, plan.Pages);
    // Without pages to write, w.Write still has its initial value, which counts as Done.
    if (w.Write.Result == TransferResult::Done && plan.ByteCount)
        w.Write = WriteChip(g, c, false, image, writing, plan.Bytes);
    if (w.Write.Result != TransferResult::Done || !readBack)
        return w;
    if (readBackStarts)
        readBackStarts();
    w.ReadBack = true;
    BufferImage chipBytes(std::move(chipAfter));
    w.Check.Read = ReadRange(g, c, chipBytes, start, end - start, reading);
    if (w.Check.Read.Result != TransferResult::Done)
        return w;
    w.Check.Chip = chipBytes.Data();
    // Bytes outside the range may rightly differ from the image, so both sides are cut to it.
    const ImageDifference d = CompareImages(w.Check.Chip.mid(start, end - start), image.mid(start, end - start), end - start,
                                            VerifyOutcome::MaxListed);
    w.Check.Differ = d.Count;
    // Positions count from the cut: 3 with start 100 is chip address 103.
    for (int n : d.First)
        w.Check.First.push_back(start + n);
    return w;
}
