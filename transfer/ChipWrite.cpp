#include "transfer/ChipWrite.h"

#include <algorithm>

// Units that touch are merged so that each span needs one read: with pages of 16, page 1 and byte
// 32 flagged give the single span [16, 33).
std::vector<std::pair<int, int>> WritePlan::Spans() const
{
    std::vector<std::pair<int, int>> spans;
    auto add = [&](int start, int end) {
        if (!spans.empty() && spans.back().second == start)
            spans.back().second = end;
        else
            spans.push_back({start, end});
    };
    // In address order, pages and single bytes as they come.
    const int size = int(Bytes.size());
    for (int n = 0; n < size;) {
        const size_t page = size_t(n / PageSize);
        if (page < Pages.size() && Pages[page]) {
            add(n, n + PageSize);
            n += PageSize;
            continue;
        }
        if (Bytes[size_t(n)])
            add(n, n + 1);
        ++n;
    }
    return spans;
}

// A page counts once it lies wholly below the address: with pages of 16 all flagged, address 40
// counts pages 0 and 1 but not page 2.
int WritePlan::UnitsBelow(int address) const
{
    int units = 0;
    for (size_t k = 0; k < Pages.size(); ++k)
        units += Pages[k] && int(k + 1) * PageSize <= address;
    for (int n = 0; n < address && n < int(Bytes.size()); ++n)
        units += Bytes[size_t(n)];
    return units;
}

WritePlan PlanWrite(const chip& c, const WriteRequest& r, const QByteArray& image, const QByteArray* chipNow)
{
    WritePlan plan;
    plan.PageSize = std::max<int>(c.PageSize, 1);
    plan.Pages.assign(size_t(c.Size / plan.PageSize), false);
    plan.Bytes.assign(size_t(c.Size), false);
    // Without the chip's contents every byte counts as different, live ones too, so the full range
    // gets planned.
    auto differs = [&](int n) { return !chipNow || ((*chipNow)[n] != image[n] && !InRanges(r.Live, n)); };
    for (int n = r.Start; n < r.End; ++n)
        plan.Differ += differs(n);
    const int p = plan.PageSize;
    for (int n = r.Start; n < r.End;) {
        const int page = n / p;
        // A page write must not touch bytes outside the range: with pages of 16 and the range [8,
        // 40), bytes 8 to 15 and 32 to 39 go singly and page 1 goes whole. A page is thus flagged
        // either whole or by its bytes, never both.
        const bool whole = r.PageWrite && c.PageWrite && page * p >= r.Start && (page + 1) * p <= r.End;
        if (whole) {
            bool any = false;
            for (int k = page * p; k < (page + 1) * p; ++k)
                any = any || differs(k);
            // One differing byte flags the page, and its equal and live bytes are then rewritten
            // from the image with it.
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

const TransferOutcome* WriteOutcome::Failed() const
{
    switch (Step) {
    case WriteStep::Checked: return Chip.What == ChipCheck::Verdict::Failed ? &Chip.Failure : nullptr;
    case WriteStep::FirstRead: return First.Read.Result != TransferResult::Done ? &First.Read : nullptr;
    case WriteStep::Write: return &Write;
    case WriteStep::ReadBack: return &Check.Read;
    default: return nullptr;
    }
}

QString WriteOutcome::Hint(const chip& c, const QByteArray& image, bool acknowledged) const
{
    if (!ReadBack || Check.Chip.size() != c.Size)
        return QString();
    // Where nothing was read first, the shape of the write tells a chip that took none of it.
    const WriteShape shape{Plan.ByteCount == 0 ? Plan.PageSize : 1, Start, End};
    return DifferenceHint(c, Check.Chip, image, ReadFirst() ? &Before : nullptr, &shape, acknowledged);
}

namespace {

// A plan that leaves the range [from, to) as the chip has it: a page that
// reaches into it goes as the single bytes of it outside the range.
void LeaveOut(WritePlan& plan, int from, int to)
{
    const int p = plan.PageSize;
    for (size_t k = 0; k < plan.Pages.size(); ++k) {
        const int start = int(k) * p, end = start + p;
        if (!plan.Pages[k] || end <= from || start >= to)
            continue;
        plan.Pages[k] = false;
        --plan.PageCount;
        for (int n = start; n < end; ++n)
            if (n < from || n >= to) {
                plan.Bytes[size_t(n)] = true;
                ++plan.ByteCount;
            }
    }
    for (int n = from; n < to && n < int(plan.Bytes.size()); ++n)
        if (plan.Bytes[size_t(n)]) {
            plan.Bytes[size_t(n)] = false;
            --plan.ByteCount;
        }
}

}  // namespace

bool RefusedByImage(const WriteRequest& r, const QByteArray& image, const WriteEvents& e)
{
    return r.Around.empty() && e.CheckImage && !e.CheckImage(image, false);
}

WriteOutcome CarryOutWrite(ChipProgrammer& prog, const chip& c, const WriteRequest& r, const QByteArray& image, const WriteEvents& e)
{
    WriteOutcome w;
    w.Start = r.Start;
    w.End = r.End;
    auto starts = [&](WriteStep step, int pass) {
        if (e.StepStarts)
            e.StepStarts(step, pass);
    };
    const int count = r.End - r.Start;
    if (r.CheckChipFirst) {
        w.Chip = CheckChip(prog, c);
        if (w.Chip.Refuses() || w.Chip.What == ChipCheck::Verdict::Failed) {
            w.Step = WriteStep::Checked;
            return w;
        }
    }
    // The bytes around the range that the check of what the chip will hold needs.
    if (!r.Around.empty()) {
        BufferImage willHold(image);
        w.First = ReadRunsProven(prog, c, willHold, r.Around, [&](int pass) { starts(WriteStep::FirstRead, pass); }, e.Progress,
                                 r.Live);
        if (!w.First.Proven()) {
            w.Step = WriteStep::FirstRead;
            return w;
        }
        if (e.CheckImage && !e.CheckImage(willHold.Data(), true)) {
            w.Step = WriteStep::Refused;
            return w;
        }
    }
    // The range the factory protects is read first: an image that differs
    // there is refused before anything else happens to the chip, or (asked
    // for) written around it; either way the chip's own bytes stay there.
    QByteArray wanted = image;
    const int keepFrom = std::max(r.Start, c.Factory.ProtectFrom), keepTo = std::min(r.End, c.Factory.ProtectTo);
    if (c.Factory.Protects() && keepFrom < keepTo) {
        BufferImage there(image);
        w.First = ReadProven(prog, c, there, keepFrom, keepTo - keepFrom, [&](int pass) { starts(WriteStep::FirstRead, pass); },
                             e.Progress, r.Live);
        if (!w.First.Proven()) {
            w.Step = WriteStep::FirstRead;
            return w;
        }
        const QByteArray chipThere = there.Data().mid(keepFrom, keepTo - keepFrom);
        for (int n = keepFrom; n < keepTo; ++n)
            w.ProtectedDiffer += chipThere[n - keepFrom] != image[n];
        if (w.ProtectedDiffer && !r.SkipProtected && !(e.SkipProtected && e.SkipProtected(w.ProtectedDiffer))) {
            w.Step = WriteStep::Protected;
            return w;
        }
        w.KeptProtected = w.ProtectedDiffer > 0;
        wanted.replace(keepFrom, keepTo - keepFrom, chipThere);
    }
    // What the chip holds first, where the plan or the backup needs it: a
    // proven read of the range; the rest stands as the image has it.
    if (r.ReadsFirst()) {
        BufferImage before(wanted);
        w.First = ReadProven(prog, c, before, r.Start, count, [&](int pass) { starts(WriteStep::FirstRead, pass); }, e.Progress,
                             r.Live);
        if (!w.First.Proven()) {
            w.Step = WriteStep::FirstRead;
            return w;
        }
        w.Before = before.Data();
    }
    // The backup is kept before anything else happens to the chip.
    if (r.Backup && e.SaveBackup && !e.SaveBackup(w.Before.mid(r.Start, count))) {
        w.Step = WriteStep::Backup;
        return w;
    }
    w.Plan = PlanWrite(c, r, wanted, r.OnlyChanges ? &w.Before : nullptr);
    if (keepFrom < keepTo && c.Factory.Protects())
        LeaveOut(w.Plan, keepFrom, keepTo);
    if (w.Plan.Units() == 0 || (e.Confirm && !e.Confirm(w.Plan, w.Before))) {
        w.Step = WriteStep::Plan;
        return w;
    }
    starts(WriteStep::Write, 0);
    if (w.Plan.PageCount)
        w.Write = WriteChip(prog, c, true, wanted, e.Progress, w.Plan.Pages);
    if (w.Write.Result == TransferResult::Done && w.Plan.ByteCount)
        w.Write = WriteChip(prog, c, false, wanted, e.Progress, w.Plan.Bytes);
    if (w.Write.Result != TransferResult::Done) {
        w.Step = WriteStep::Write;
        return w;
    }
    if (!r.ReadBack)
        return w;
    // What was read first and found equal needs no second look: only what
    // was written is read back. Without a first read, the whole range is.
    starts(WriteStep::ReadBack, 0);
    w.ReadBack = true;
    BufferImage chipBytes(w.ReadFirst() ? w.Before : wanted);
    const std::vector<std::pair<int, int>> spans =
        r.OnlyChanges ? w.Plan.Spans() : std::vector<std::pair<int, int>>{{r.Start, r.End}};
    for (const auto& [from, to] : spans) {
        w.Check.Read = ReadRange(prog, c, chipBytes, from, to - from, e.Progress);
        if (w.Check.Read.Result != TransferResult::Done) {
            w.Step = WriteStep::ReadBack;
            return w;
        }
    }
    w.Check.Chip = chipBytes.Data();
    const ImageDifference d = CompareImages(LiveAsWanted(w.Check.Chip, wanted, r.Live).mid(r.Start, count), wanted.mid(r.Start, count),
                                            count, VerifyOutcome::MaxListed);
    w.Check.Differ = d.Count;
    for (int n : d.First)
        w.Check.First.push_back(r.Start + n);
    return w;
}
