#pragma once

#include "chips/ChipCatalogue.h"

#include <array>
#include <cstdint>
#include <vector>

// A serial EEPROM on the simulated I2C bus. It answers at its family's
// device address unless told otherwise (the address pins tied low), and
// behaves as the parts do: block bits in the device address, one or two
// word-address bytes, an address counter that wraps at the chip end when
// reading, page writes that wrap inside their page and take effect at the
// stop, and a write cycle after each write during which the chip does not
// acknowledge. The X24C01 has no device address: the first byte after a
// start is its word address shifted left with the read/write bit.
class Eeprom {
public:
    explicit Eeprom(const chip& c);

    // The 7-bit device address of block 0: 0x50 for the 24-series and the
    // PCF85xx, 0x51 for the SDA25xx (1010 b b 1 r). Further blocks answer
    // above it: at Address + block, on the SDA25xx at Address + 2 * block.
    // The X24C01 has no device address and ignores it.
    uint8_t Address;
    std::vector<uint8_t> Memory;
    uint64_t WriteCycleUs = 10000;
    bool WriteProtect = false; // WP held high: data bytes are not taken
    // How a write-protected chip refuses: ST's M24 leave the first data byte
    // unacknowledged; Microchip's 24LC acknowledge every byte and keep what
    // they held.
    bool WriteProtectAcks = false;
    // A place that fails every time (a cracked joint, a bad cell): a data
    // byte written there is not acknowledged, and a read that reaches it
    // ends in an I/O error on an adapter that can see one. -1: none.
    int RefuseAt = -1;
    // Cells that read differently each time (a weak cell, a loose contact):
    // every other read of each flips its lowest bit, each cell counting its
    // own reads.
    std::vector<uint32_t> Unstable;
    // The device space beside the memory (1011 with the pins), where the row
    // has one: its serial number, its EUI, its identification page, at their
    // word addresses (the low byte; it rolls over in its 256 bytes; a serial
    // number's word address without the 10 its data sheet asks for reads
    // bytes that are not the number). Read
    // only: a data byte written there is not acknowledged. The factory's
    // bytes are a fixed sample, set at the start; a test may change them.
    std::vector<uint8_t> Extra;
    // An FRAM's Device ID, answered at the reserved 0xF8/0xF9 after the
    // chip's own address byte; none where HasDeviceId is false (the row's
    // parts have none).
    bool HasDeviceId = false;
    std::array<uint8_t, 3> DeviceId{};
    // An EE1004's write protection of its four 128-byte blocks (RSWP): the
    // protection status addresses do not acknowledge a read for a protected
    // block, and data written into one is not acknowledged.
    std::array<bool, 4> Rswp{};
    int Page() const { return page_; } // the EE1004's page chosen
    // Whether the chip is on the bus: a chip taken off (a clip let go)
    // acknowledges nothing and drives nothing until it is put back, with
    // whatever Memory holds then (another chip of the batch).
    bool Present = true;

    // Bus events. Byte() returns whether the chip acknowledged.
    void Start();
    bool Byte(uint8_t b, uint64_t nowUs);
    uint8_t Read(bool ack);
    // Returns true when the stop started a write cycle.
    bool Stop(uint64_t nowUs);
    // The contact broke in the middle of a transfer: the chip lost it and
    // takes nothing more until the next start.
    void Lose();
    // Whether a read since the last start reached RefuseAt; clears it.
    bool TakeReadFault();

    uint64_t WrittenBytes = 0; // data bytes that reached the memory
    uint64_t LostBytes = 0;    // data bytes sent while the chip was busy writing
    uint64_t NackedBytes = 0;  // bytes nothing acknowledged

    const chip& Chip() const { return chip_; }
    bool Busy(uint64_t nowUs) const { return nowUs < busyUntil_; }

private:
    uint32_t BlockSize() const { return uint32_t(chip_.Size / (chip_.Blocks ? chip_.Blocks : 1)); }
    enum class Phase { Idle, DeviceAddress, WordHigh, WordLow, Data, Reading, Ignored, IgnoredBusy, IdAddress, IdArmed, IdReading, Command };
    bool SelectDevice(uint8_t d, bool& read);
    // The EE1004's commands at addresses of their own; whether b was one,
    // with `ack` its acknowledge.
    bool PageCommand(uint8_t b, bool& ack);
    bool Protected(uint32_t address) const;
    void AdvanceWrite();

    chip chip_;
    Phase phase_ = Phase::Idle;
    uint32_t counter_ = 0;
    uint32_t blockBase_ = 0;
    uint32_t wordHigh_ = 0;
    uint64_t busyUntil_ = 0;
    std::vector<std::pair<uint32_t, uint8_t>> pending_;
    std::vector<uint64_t> unstableReads_; // reads of each cell of Unstable
    bool readFault_ = false;
    bool extra_ = false; // the transfer under way is at the device space beside the memory
    int ExtraAddress() const;   // its 7-bit address, -1 for none
    int ExtraWordBytes() const; // its word address's bytes
    bool ExtraPrefixFits(uint32_t word) const;
    bool undefined_ = false; // a serial number addressed without its prefix: the bytes read are undefined
    bool idArmed_ = false; // the ID's address byte taken: a repeated start and 0xF9 read it
    int idIndex_ = 0;
    int page_ = 0;
};
