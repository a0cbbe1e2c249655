#pragma once

#include <cstdint>
#include <string>

// How the first bytes of a transfer name the chip.
enum class ChipFamily {
    X24C01, // no device address: the first byte is the word address, shifted, with the read bit
    At24,   // device address 1010 A2 A1 A0 r; blocks of 256 bytes in the address bits
    Sda,    // device address 1010 b b 1 r: blocks in bits 2 and 3
    Pcf,    // as At24, with a longer page-write cycle
};

// How a chip is spoken to on the bus, beyond the numbers of its row: what
// a programmer needs to turn a read or a write into transfers.
struct ChipBus {
    ChipFamily Family = ChipFamily::At24;
    // The 7-bit device address of block 0 as the chip's address pins are
    // strapped; its row holds the family's own (pins low). 0 for none.
    uint8_t Address = 0x50;
    uint8_t BlockShift = 0; // the block number's place in the 7-bit address
    uint8_t Pins = 0;       // the address bits the chip's own pins set (A2 A1 A0 = 0x07)
    // The longest write cycle the chip may take after a byte and after a
    // page: the gateway waits it, a programmer that sees an acknowledge
    // polls until the chip answers, at most this long and a margin.
    uint8_t ByteCycleMs = 11;
    uint8_t PageCycleMs = 11;
    // A sequential read rolls over at the end of its block (the 24xx1025's
    // and 24xx515's halves) rather than at the end of the chip.
    bool RollsInBlock = false;
    // A page register (the EE1004 of a DDR4 module): the blocks share the
    // device address, and a write to one of these 7-bit addresses chooses
    // block 0 or block 1 for what follows. 0: none; the blocks are in the
    // device address.
    uint8_t PageSelect0 = 0;
    uint8_t PageSelect1 = 0;
};

// What a factory area holds, as it is shown.
enum class FactoryKind : uint8_t {
    None,
    Serial, // a serial number, shown as groups of four bytes in hex
    Eui48,  // a MAC address: six bytes, shown 00-04-A3-12-34-56
    Eui64,  // eight bytes, shown the same way
    IdPage, // ST's identification page: written by users, lockable
};

// An area beside the memory (or in it) that a chip comes with: where it is
// read, and how long it is.
struct FactoryArea {
    FactoryKind Kind = FactoryKind::None;
    // The 7-bit device address it answers at with the address pins low
    // (0x58 for 1011 000); the chip's pins are added as the memory's are.
    // 0: in the memory itself, read at Word through the chip's own address.
    uint8_t Device = 0;
    uint32_t Word = 0;     // its first word address
    uint8_t AddrBytes = 1; // the word address's bytes at Device
    uint16_t Length = 0;   // bytes
};

// What the factory put in a chip: a range of the memory that can never be
// written, and up to two areas to read and show.
struct ChipFactory {
    // Bytes [ProtectFrom, ProtectTo) of the memory take no write; equal: none.
    int32_t ProtectFrom = 0, ProtectTo = 0;
    const char* Holds = nullptr; // what the protected range holds, for messages ("the MAC address")
    FactoryArea Areas[2];

    bool Protects() const { return ProtectTo > ProtectFrom; }
    bool Any() const { return Protects() || Areas[0].Kind != FactoryKind::None; }
};

// One row of the chip catalogue.
struct chip {
    std::string Name;      // as shown in the chip-name box
    int32_t Type = 0;      // catalogue index: 0..19 for Chip Select's, then the makers' rows
    int32_t Size = 0;      // bytes, a multiple of 8
    uint8_t AddrBytes = 0; // memory-address bytes after the device address
    uint16_t PageSize = 0; // bytes in one page write
    // Blocks selected through the device address, of Size / Blocks bytes
    // each: 256 with one address byte, 64 KiB (32 KiB for the 24xx515) with two.
    uint8_t Blocks = 0;
    uint8_t PageWrite = 0; // 1 if the chip takes page writes
    ChipBus Bus;
    ChipFactory Factory = {}; // none on most chips

    // The row: the bus settings (the strapped address) are not part of it.
    bool operator==(const chip& o) const
    {
        return Name == o.Name && Type == o.Type && Size == o.Size && AddrBytes == o.AddrBytes
            && PageSize == o.PageSize && Blocks == o.Blocks && PageWrite == o.PageWrite;
    }
};
