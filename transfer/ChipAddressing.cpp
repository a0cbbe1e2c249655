#include "transfer/ChipAddressing.h"

namespace ChipAddress {

bool HasDevice(const chip& c) { return c.Bus.Address != 0; }

int BlockSize(const chip& c) { return c.Size / (c.Blocks ? c.Blocks : 1); }

uint8_t Device(const chip& c, int block) { return HasPages(c) ? c.Bus.Address : uint8_t(c.Bus.Address + (block << c.Bus.BlockShift)); }

uint8_t Write(const chip& c, int block) { return HasDevice(c) ? uint8_t(Device(c, block) << 1) : 0; }

uint8_t Read(const chip& c, int block, unsigned offset)
{
    // The X24C01 has no device address: the first byte after a start is the
    // word address shifted left with the read/write bit; 0x01 reads from 0.
    if (!HasDevice(c))
        return uint8_t((offset << 1) | 0x01);
    return uint8_t(Write(c, block) | 0x01);
}

uint8_t X24C01Write(unsigned offset) { return uint8_t(offset << 1); }

std::vector<uint8_t> MemoryAddress(const chip& c, unsigned offsetInBlock)
{
    if (c.AddrBytes == 2)
        return {uint8_t(offsetInBlock >> 8), uint8_t(offsetInBlock)};
    if (c.AddrBytes == 1)
        return {uint8_t(offsetInBlock)};
    return {};
}

std::vector<int> Possible(const chip& c)
{
    std::vector<int> out;
    if (!HasDevice(c))
        return out;
    // The family's own address with any of the pins high; the strapped
    // address itself may already have some.
    const int base = c.Bus.Address & ~c.Bus.Pins;
    for (int p = 0; p < 128; ++p)
        if ((p & ~c.Bus.Pins) == 0)
            out.push_back(base | p);
    return out;
}

bool Strap(chip& c, int address)
{
    address = SevenBit(address);
    for (int a : Possible(c))
        if (a == address) {
            c.Bus.Address = uint8_t(address);
            return true;
        }
    return false;
}

}  // namespace ChipAddress
