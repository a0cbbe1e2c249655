/*
 * Checks a chip against a wanted image with one ordinary read, masking the bytes that change by
 * themselves so that they count as equal.
 */
#include "transfer/ChipVerify.h"

#include <algorithm>

QByteArray LiveAsWanted(const QByteArray& chipBytes, const QByteArray& want, const ByteRanges& live)
{
    QByteArray out = chipBytes;
    for (const auto& [from, to] : live)
        for (int n = from; n < to && n < out.size() && n < want.size(); ++n)
            out[n] = want[n];
    return out;
}

VerifyOutcome VerifyChip(ChipProgrammer& prog, const chip& c, const QByteArray& want, const ProgressFn& progress, int start, int end,
                         const ByteRanges& live)
{
    if (end < 0)
        end = c.Size;
    VerifyOutcome v;
    BufferImage chipBytes(want);
    v.Read = ReadRange(prog, c, chipBytes, start, end - start, progress);
    // What a failed read left unread is not compared.
    const int read = v.Read.Result == TransferResult::Done ? end : std::clamp(v.Read.Address, start, end);
    // Cut at the address reached: a read from 256 that stops at 384 keeps 384 bytes and compares
    // 128, so the unread rest, still a copy of `want`, cannot pass as a match.
    v.Chip = chipBytes.Data().left(read);
    const ImageDifference d =
        CompareImages(LiveAsWanted(v.Chip, want, live).mid(start), want.mid(start, read - start), read - start, VerifyOutcome::MaxListed);
    v.Differ = d.Count;
    for (int n : d.First)
        v.First.push_back(start + n);
    return v;
}
