#include "transfer/ChipTransfer.h"

#include "base/Texts.h"
#include "chips/ChipCatalogue.h"

const char* TransferFailureText(TransferResult r)
{
    switch (r) {
    case TransferResult::Done: return nullptr;
    case TransferResult::SendFailed: return Texts::SendError;
    case TransferResult::ReplyMissing: return Texts::ReceiveError;
    case TransferResult::BadPage: return Texts::BadHexPair;
    }
    return nullptr;
}

namespace ChipAddress {

uint8_t Write(const chip& c, int block)
{
    if (c.Type == 0)
        return 0;
    if (ChipCatalogue::IsSda(c.Type))
        return uint8_t((block * 4) | 0xA2);
    return uint8_t((block * 2) | 0xA0);
}

uint8_t Read(const chip& c, int block)
{
    // The X24C01 has no device address: the first byte after a start is the
    // word address shifted left with the read/write bit; 0x01 reads from 0.
    if (c.Type == 0)
        return 0x01;
    return uint8_t(Write(c, block) | 0x01);
}

}  // namespace ChipAddress

namespace {

// Sends the memory address bytes of a transfer. With two bytes, the byte
// write puts an extra millisecond between them.
bool SendMemoryAddress(Gateway& g, const chip& c, unsigned address, bool extraPause)
{
    if (c.AddrBytes == 1)
        return g.Command(Cmd::SendByte, uint8_t(address));
    if (c.AddrBytes == 2) {
        if (!g.Command(Cmd::SendByte, uint8_t(address >> 8)))
            return false;
        if (extraPause)
            g.PauseMs(1);
        return g.Command(Cmd::SendByte, uint8_t(address));
    }
    return true;
}

TransferOutcome Fail(TransferResult r) { return TransferOutcome{r, -1}; }

}  // namespace

TransferOutcome ReadChip(Gateway& g, const chip& c, HexPage& page, const ProgressFn& progress)
{
    const int blockSize = c.Size / c.Blocks;
    for (int b = 0; b < c.Blocks; ++b) {
        if (c.Type != 0) {
            // Dummy write: sets the chip's address counter to 0.
            if (!g.Command(Cmd::Start) || !g.Command(Cmd::SendByte, ChipAddress::Write(c, b))
                || !SendMemoryAddress(g, c, 0, true))
                return Fail(TransferResult::SendFailed);
        }
        if (!g.Command(Cmd::Start) || !g.Command(Cmd::SendByte, ChipAddress::Read(c, b)))
            return Fail(TransferResult::SendFailed);
        for (int j = 0; j < blockSize; ++j) {
            if (!g.Command(j == blockSize - 1 ? Cmd::ReadLast : Cmd::ReadMore))
                return Fail(TransferResult::SendFailed);
            if (!g.ReadReply())
                return Fail(TransferResult::ReplyMissing);
            const int n = b * blockSize + j;
            if (progress)
                progress(n * 100 / c.Size);
            page.WriteByte(n, g.RxBuf[0]);
        }
        if (!g.Command(Cmd::Stop))
            return Fail(TransferResult::SendFailed);
    }
    // Done only once the last stop is out.
    if (!g.Flush())
        return Fail(TransferResult::SendFailed);
    return {};
}

TransferOutcome WriteChip(Gateway& g, const chip& c, bool pageWrite, HexPage& page, const ProgressFn& progress)
{
    // Take every byte before sending anything: a page that does not read
    // whole is never half written into a chip.
    QByteArray image(c.Size, '\0');
    for (int n = 0; n < c.Size; ++n) {
        uint8_t v = 0;
        if (!page.ReadByte(n, v))
            return TransferOutcome{TransferResult::BadPage, n};
        image[n] = char(v);
    }
    auto take = [&](int n) {
        if (progress)
            progress(n * 100 / c.Size);
        page.SetSelStart(HexPage::HexPos(n));
        return uint8_t(image[n]);
    };

    if (pageWrite) {
        const int p = c.PageSize;
        const unsigned r = c.AddrBytes == 2 ? 65536u : 256u;
        const int cycle = ChipCatalogue::IsPcf(c.Type) ? PcfPageCycleMs : WriteCycleMs;
        for (int k = 0; k < c.Size / p; ++k) {
            const unsigned a = unsigned(k * p);
            if (!g.Command(Cmd::Start))
                return Fail(TransferResult::SendFailed);
            if (c.Type != 0) {
                const int block = int(a / r);
                if (!g.Command(Cmd::SendByte, uint8_t((block * 2) | 0xA0))
                    || !SendMemoryAddress(g, c, a % r, false))
                    return Fail(TransferResult::SendFailed);
            } else if (!g.Command(Cmd::SendByte, uint8_t(a << 1))) {
                return Fail(TransferResult::SendFailed);
            }
            for (int i = 0; i < p; ++i) {
                const int n = int(a) + i;
                if (!g.Command(Cmd::SendByte, take(n)))
                    return Fail(TransferResult::SendFailed);
            }
            if (!g.Command(Cmd::Stop) || !g.WaitWriteCycle(cycle))
                return Fail(TransferResult::SendFailed);
        }
        return {};
    }

    const int blockSize = c.Size / c.Blocks;
    for (int b = 0; b < c.Blocks; ++b) {
        for (int j = 0; j < blockSize; ++j) {
            if (!g.Command(Cmd::Start))
                return Fail(TransferResult::SendFailed);
            if (c.Type != 0) {
                if (!g.Command(Cmd::SendByte, ChipAddress::Write(c, b)) || !SendMemoryAddress(g, c, unsigned(j), true))
                    return Fail(TransferResult::SendFailed);
            } else if (!g.Command(Cmd::SendByte, uint8_t(j << 1))) {
                return Fail(TransferResult::SendFailed);
            }
            const int n = b * blockSize + j;
            if (!g.Command(Cmd::SendByte, take(n)) || !g.Command(Cmd::Stop) || !g.WaitWriteCycle(WriteCycleMs))
                return Fail(TransferResult::SendFailed);
        }
    }
    return {};
}
