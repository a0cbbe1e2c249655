#include "transfer/ChipChanges.h"

ChangePlan PlanChanges(const chip& c, bool pageWrite, const QByteArray& chipNow, const QByteArray& image)
{
    ChangePlan plan;
    plan.UnitSize = pageWrite ? c.PageSize : 1;
    plan.Units.assign(size_t(c.Size / plan.UnitSize), false);
    for (int n = 0; n < c.Size; ++n) {
        if (chipNow[n] == image[n])
            continue;
        ++plan.Bytes;
        plan.Units[size_t(n / plan.UnitSize)] = true;
    }
    for (size_t k = 0; k < plan.Units.size(); ++k) {
        if (!plan.Units[k])
            continue;
        ++plan.Count;
        const int start = int(k) * plan.UnitSize;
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
    w.Write = WriteChip(g, c, pageWrite, image, writing, plan.Units);
    if (w.Write.Result != TransferResult::Done || !readBack)
        return w;
    if (readBackStarts)
        readBackStarts();
    w.ReadBack = true;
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
