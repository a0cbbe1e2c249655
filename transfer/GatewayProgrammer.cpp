#include "transfer/GatewayProgrammer.h"

#include "transfer/ChipTransfer.h"

TransferOutcome GatewayProgrammer::Read(const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress)
{
    g_.Interrupt = StopFlag();
    return ReadRange(g_, c, image, start, count, progress);
}

TransferOutcome GatewayProgrammer::ProbeRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                                             bool& answered)
{
    g_.Interrupt = StopFlag();
    answered = true; // the gateway cannot tell: a chip that is not there reads FF
    return ReadRaw(g_, device, address, count, out);
}

TransferOutcome GatewayProgrammer::CompareRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                                               bool& answered)
{
    g_.Interrupt = StopFlag();
    answered = true;
    return ReadRaw(g_, device, address, count, out, false);
}

TransferOutcome GatewayProgrammer::CompareReads(const std::vector<CompareAsk>& asks, std::vector<QByteArray>& out,
                                                std::vector<bool>& answered)
{
    g_.Interrupt = StopFlag();
    answered.assign(asks.size(), true);
    std::vector<RawRead> reads;
    for (const CompareAsk& a : asks)
        reads.push_back({a.Device, a.Address, a.Count});
    return ReadRawSeries(g_, reads, out);
}

// One write transfer: start, the chip's address bytes, the data, stop, and
// the write cycle the row gives. A byte write puts an extra millisecond
// between two memory-address bytes; a page write streams them.
TransferOutcome GatewayProgrammer::WriteUnit(const chip& c, int address, int count, bool page, const QByteArray& image,
                                             const ProgressFn& progress)
{
    g_.Interrupt = StopFlag();
    const TransferOutcome failed{TransferResult::SendFailed, address};
    const int block = ChipAddress::BlockOf(c, address);
    const unsigned offset = unsigned(address - block * ChipAddress::BlockSize(c));
    if (!SelectPage(g_, c, block) || !g_.Command(Cmd::Start))
        return {Interrupted() ? TransferResult::Interrupted : TransferResult::SendFailed, address};
    if (ChipAddress::HasDevice(c)) {
        if (!g_.Command(Cmd::SendByte, ChipAddress::Write(c, block)))
            return failed;
        const std::vector<uint8_t> memory = ChipAddress::MemoryAddress(c, offset);
        for (size_t k = 0; k < memory.size(); ++k) {
            if (k > 0 && !page)
                g_.PauseMs(1);
            if (!g_.Command(Cmd::SendByte, memory[k]))
                return failed;
        }
    } else if (!g_.Command(Cmd::SendByte, ChipAddress::X24C01Write(offset))) {
        return failed;
    }
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(address + i);
        if (!g_.Command(Cmd::SendByte, uint8_t(image[address + i])))
            return failed;
    }
    if (!g_.Command(Cmd::Stop) || !g_.WaitWriteCycle(page ? c.Bus.PageCycleMs : c.Bus.ByteCycleMs))
        return failed;
    // Back on page 0 after each write there: a write can end anywhere.
    if (block > 0 && !SelectPage(g_, c, 0))
        return failed;
    return {};
}
