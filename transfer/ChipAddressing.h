#pragma once

#include "chips/chip.h"

#include <cstdint>
#include <vector>

// How a chip's row turns into the first bytes of a transfer: the one place
// that knows the families' addressing rules. Every programmer starts its
// transfers from here.
namespace ChipAddress {

// Whether the chip has a device address at all (the X24C01 has none: its
// word address travels in the first byte).
bool HasDevice(const chip& c);
// The bytes of one block, and the block an address lies in.
int BlockSize(const chip& c);
inline int BlockOf(const chip& c, int address) { return address / BlockSize(c); }
// The 7-bit device address of block b, as the chip's pins are strapped;
// with a page register every block's is block 0's.
uint8_t Device(const chip& c, int block);
// Where a write chooses block b of a chip with a page register (the
// EE1004's SPA0/SPA1), 7-bit; 0 for a chip whose blocks are in its device
// address. A transfer of block b's bytes is preceded by this write, and the
// chip is left on block 0 at the end.
inline bool HasPages(const chip& c) { return c.Bus.PageSelect0 != 0; }
inline uint8_t PageSelect(const chip& c, int block) { return HasPages(c) ? (block ? c.Bus.PageSelect1 : c.Bus.PageSelect0) : 0; }
// The EE1004's protection status addresses of its 128-byte blocks 0 to 3
// (RPS0-RPS3): a read there is acknowledged where the block is not write protected.
inline constexpr uint8_t ProtectStatus[4] = {0x31, 0x34, 0x35, 0x30};
inline constexpr int ProtectBlock = 128;
// The device-address byte of a write to block b; 0 for the X24C01.
uint8_t Write(const chip& c, int block);
// The read address of block b; for the X24C01 the word address the read
// starts at (`offset`), shifted, with the read bit.
uint8_t Read(const chip& c, int block, unsigned offset = 0);
// The first byte of a write at `offset` in its block of the X24C01: its
// word address, shifted.
uint8_t X24C01Write(unsigned offset);
// The memory-address bytes after the device address, high byte first.
std::vector<uint8_t> MemoryAddress(const chip& c, unsigned offsetInBlock);

// An address as the user gives it, 7-bit, or 0xA0-0xAE as the 8-bit write
// address: the 7-bit address it stands for.
inline int SevenBit(int address) { return address >= 0xA0 && address <= 0xAE && address % 2 == 0 ? address >> 1 : address; }
// The 7-bit addresses block 0 can have, as the chip's address pins allow;
// empty for a chip without a device address.
std::vector<int> Possible(const chip& c);
// Block 0 at `address` (as SevenBit takes it): false, leaving the chip as
// it was, for an address the chip cannot have.
bool Strap(chip& c, int address);

}  // namespace ChipAddress
