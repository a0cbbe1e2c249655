#include "transfer/ProvenRead.h"

namespace {

// Passes over the bytes that disagree, after the two whole reads. A cell
// that flips from one read to the next never settles; a fault on the line
// settles at the first pass that is clean.
constexpr int kRereads = 4;

// Runs of consecutive addresses, as [start, end).
std::vector<std::pair<int, int>> Runs(const std::vector<int>& addresses)
{
    std::vector<std::pair<int, int>> runs;
    for (int n : addresses) {
        if (!runs.empty() && runs.back().second == n)
            ++runs.back().second;
        else
            runs.push_back({n, n + 1});
    }
    return runs;
}

void Note(QByteArray& seen, char v)
{
    if (!seen.contains(v))
        seen.append(v);
}

}  // namespace

ProvenReadOutcome ReadProven(ChipProgrammer& prog, const chip& c, BufferImage& image, int start, int count,
                             const std::function<void(int pass)>& passStarts, const ProgressFn& progress,
                             const ByteRanges& live)
{
    ProvenReadOutcome out;
    uint64_t errors = 0;
    out.Twice = !prog.LineErrorCount(errors);
    if (passStarts)
        passStarts(0);
    out.Read = ReadRange(prog, c, image, start, count, progress);
    if (out.Read.Result != TransferResult::Done || !out.Twice)
        return out;

    BufferImage last(image.Data());
    if (passStarts)
        passStarts(1);
    out.Read = ReadRange(prog, c, last, start, count, progress);
    if (out.Read.Result != TransferResult::Done)
        return out;

    // The cells the reads disagree on, with every value each gave.
    std::vector<int> open;
    std::vector<QByteArray> seen;
    for (int n = start; n < start + count; ++n) {
        if (image.Data()[n] == last.Data()[n] || InRanges(live, n))
            continue;
        open.push_back(n);
        seen.push_back(QByteArray(1, image.Data()[n]));
        Note(seen.back(), last.Data()[n]);
    }
    for (int pass = 2; !open.empty() && pass < 2 + kRereads; ++pass) {
        if (passStarts)
            passStarts(pass);
        const QByteArray previous = last.Data();
        for (const auto& [from, to] : Runs(open)) {
            out.Read = ReadRange(prog, c, last, from, to - from, progress);
            if (out.Read.Result != TransferResult::Done)
                return out;
        }
        std::vector<int> still;
        std::vector<QByteArray> stillSeen;
        for (size_t k = 0; k < open.size(); ++k) {
            const int n = open[k];
            if (last.Data()[n] == previous[n])
                continue; // two reads in a row agree
            still.push_back(n);
            stillSeen.push_back(seen[k]);
            Note(stillSeen.back(), last.Data()[n]);
        }
        open = std::move(still);
        seen = std::move(stillSeen);
    }
    for (size_t k = 0; k < open.size(); ++k)
        out.Unstable.push_back({open[k], seen[k]});
    image.Data() = last.Data();
    return out;
}

ProvenReadOutcome ReadPasses(ChipProgrammer& prog, const chip& c, ByteImage& image, int start, int count, int passes,
                             const std::function<void(int pass)>& passStarts, const ProgressFn& progress,
                             const ByteRanges& live)
{
    ProvenReadOutcome out;
    out.Twice = passes > 1;
    if (passStarts)
        passStarts(0);
    out.Read = ReadRange(prog, c, image, start, count, progress);
    if (out.Read.Result != TransferResult::Done)
        return out;
    const QByteArray first = image.Bytes();
    std::vector<QByteArray> seen(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        seen[size_t(k)] = QByteArray(1, first[start + k]);
    for (int pass = 1; pass < passes; ++pass) {
        if (passStarts)
            passStarts(pass);
        BufferImage again(first);
        out.Read = ReadRange(prog, c, again, start, count, progress);
        if (out.Read.Result != TransferResult::Done)
            return out;
        for (int k = 0; k < count; ++k)
            Note(seen[size_t(k)], again.Data()[start + k]);
    }
    for (int k = 0; k < count; ++k)
        if (seen[size_t(k)].size() > 1 && !InRanges(live, start + k))
            out.Unstable.push_back({start + k, seen[size_t(k)]});
    return out;
}

ProvenReadOutcome ReadRunsProven(ChipProgrammer& prog, const chip& c, BufferImage& image, const std::vector<std::pair<int, int>>& runs,
                                 const std::function<void(int pass)>& passStarts, const ProgressFn& progress,
                                 const ByteRanges& live)
{
    ProvenReadOutcome all;
    for (const auto& [from, to] : runs) {
        const ProvenReadOutcome r = ReadProven(prog, c, image, from, to - from, passStarts, progress, live);
        all.Read = r.Read;
        all.Twice = r.Twice;
        all.Unstable.insert(all.Unstable.end(), r.Unstable.begin(), r.Unstable.end());
        if (r.Read.Result != TransferResult::Done)
            break;
    }
    return all;
}
