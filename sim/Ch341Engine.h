#pragma once

#include "sim/I2cBus.h"

#include <cstdint>
#include <string>
#include <vector>

// The CH341's I2C stream engine in front of a bus of chip models, as the
// public drivers describe the device: each OUT packet (at most 32 bytes) is
// parsed on its own. Byte 0 is 0xAA, then sub-commands until 0x00 or the
// packet's end:
//   0x60|s  clock: s = 0 20 kHz, 1 100 kHz, 2 400 kHz, 3 750 kHz
//   0x74    start            0x75  stop
//   0x40|n  wait n us        0x50|n  wait n ms   (n <= 15)
//   0x80|n  send the next n bytes of the packet (1..32), no acknowledge reported
//   0x80 b  send b; one status byte answers, bit 7 set: not acknowledged
//   0xC0|n  read n bytes (1..32), acknowledging each
//   0xC0    read one byte without acknowledging it
// A packet's answers (status bytes and bytes read, in order) come back
// together as one IN packet; a packet without answers sends none.
//
// What a well-formed stream never does is recorded in Faults, and the rest
// of that packet is passed over: a send running past its packet, a start or
// a stop while the chip is still sending (a read whose last byte was
// acknowledged), a byte sent while the chip sends or outside a start and a
// stop, an unknown sub-command, more than 32 answers in one packet.
class Ch341Engine {
public:
    static constexpr size_t PacketBytes = 32;

    explicit Ch341Engine(I2cBus& bus) : bus_(bus) {}

    // Carries out one packet starting at `atUs` on the bus, and moves `atUs`
    // on to when the bus is done with it: by the bits at the set clock and
    // the waits when Paced, not at all otherwise. Returns its answers.
    std::vector<uint8_t> Packet(const uint8_t* bytes, size_t n, uint64_t& atUs);

    bool Paced = false;
    int Khz() const;

    std::vector<std::string> Faults;

    struct Counts {
        uint64_t Packets = 0;
        uint64_t Sent = 0; // bytes on the bus from the CH341, address bytes included
        uint64_t Read = 0;
        uint64_t WriteCycles = 0; // stops after which a chip began writing
        uint64_t FirstCycleUs = 0, LastCycleUs = 0; // on the bus's clock
        // The first address byte after each write cycle began, and how many
        // of those found the chip still writing.
        uint64_t FirstPolls = 0, FirstPollsBusy = 0;
    };
    Counts Counters;

private:
    void Fault(const std::string& what);
    bool Send(uint8_t b, double& t);
    uint8_t Read(bool ack, double& t);
    void Spend(double& t, double bits) const;

    I2cBus& bus_;
    int speed_ = 1; // the CH341's own default: 100 kHz
    bool inTransfer_ = false;
    bool addressNext_ = false;
    bool chipSending_ = false; // a read address was acknowledged and no byte has been left unacknowledged since
    bool awaitFirstPoll_ = false;
    uint8_t statusNoise_ = 0;
    bool faulted_ = false; // in the packet under way
};
