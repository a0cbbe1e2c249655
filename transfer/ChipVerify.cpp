#include "transfer/ChipVerify.h"

VerifyOutcome VerifyChip(Gateway& g, const chip& c, const QByteArray& want, const ProgressFn& progress)
{
    VerifyOutcome v;
    BufferImage chipBytes(c.Size);
    v.Read = ReadChip(g, c, chipBytes, progress);
    const int read = v.Read.Result == TransferResult::Done ? c.Size : std::max(v.Read.Address, 0);
    v.Chip = chipBytes.Data().left(read);
    const ImageDifference d = CompareImages(v.Chip, want, read, VerifyOutcome::MaxListed);
    v.Differ = d.Count;
    v.First = d.First;
    return v;
}

WriteOutcome WriteAndReadBack(Gateway& g, const chip& c, bool pageWrite, const QByteArray& image, bool readBack,
                              const ProgressFn& writing, const std::function<void()>& readBackStarts,
                              const ProgressFn& reading)
{
    WriteOutcome w;
    w.Write = WriteChip(g, c, pageWrite, image, writing);
    if (w.Write.Result != TransferResult::Done || !readBack)
        return w;
    if (readBackStarts)
        readBackStarts();
    w.ReadBack = true;
    w.Check = VerifyChip(g, c, image, reading);
    return w;
}
