#include "transfer/ChipVerify.h"

#include "view/BlankPages.h"

VerifyOutcome VerifyChip(Gateway& g, const chip& c, const HexPage& want, const ProgressFn& progress)
{
    VerifyOutcome v;
    HexPage scratch;
    BuildBlankPages({&scratch}, c.Size, nullptr);
    v.Read = ReadChip(g, c, scratch, progress);
    const int read = v.Read.Result == TransferResult::Done ? c.Size : std::max(v.Read.Address, 0);
    v.Chip.resize(size_t(read));
    for (int n = 0; n < read; ++n) {
        uint8_t got = 0, expected = 0;
        scratch.ReadByte(n, got);
        want.ReadByte(n, expected);
        v.Chip[size_t(n)] = got;
        if (got == expected)
            continue;
        if (v.Differ++ < VerifyOutcome::MaxListed)
            v.First.push_back(n);
    }
    return v;
}
