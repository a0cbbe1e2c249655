#pragma once

#include "sim/Eeprom.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

// One segment of a combined transfer: a start (a repeated start after the
// first), the address byte, then bytes written or read.
struct I2cMessage {
    uint8_t Address = 0; // 7-bit
    bool Read = false;
    std::vector<uint8_t> Bytes; // written; or, for a read, sized to the count and filled
};

// The SMBus transactions a chip of ours can be spoken to with.
enum class SmbusKind { Quick, Byte, ByteData, WordData, I2cBlock };
inline constexpr int SmbusKinds = 5;
inline constexpr int SmbusBlockMax = 32;

struct I2cCounts {
    uint64_t Calls = 0;
    uint64_t Messages = 0;
    uint64_t Bytes = 0; // bytes on the bus after the address bytes, either way
};

struct I2cBusCounters {
    I2cCounts Transfers;                     // combined transfers
    std::array<I2cCounts, SmbusKinds> Smbus; // by SmbusKind
    I2cCounts Total() const;
};

// An I2C bus of chip models, driven as an adapter's driver drives it. A
// call returns 0, or the errno the driver gives when a byte went
// unacknowledged; the bus is stopped either way.
class I2cBus {
public:
    I2cBus();

    // A chip on the bus; a negative address keeps the family's own.
    Eeprom& Add(const chip& c, int address = -1);
    const std::vector<std::unique_ptr<Eeprom>>& Chips() const { return chips_; }

    // What a missing acknowledge is reported as: ENXIO for most drivers,
    // EREMOTEIO, EIO or ETIMEDOUT for others.
    int NackErrno;
    // Microseconds; the monotonic clock unless a test sets its own. Write
    // cycles end by it.
    std::function<uint64_t()> Clock;

    I2cBusCounters Counters;

    // A loose contact: one transfer (a start to its stop) in NackOneIn has
    // one of its bytes sent not acknowledged, one of the first eight (a
    // transfer shorter than that passes it on to the next), and the chips
    // lose that transfer. Drawn from NackSalt, so a run repeats. 0: none.
    int NackOneIn = 0;
    uint32_t NackSalt = 1;
    uint64_t InjectedNacks = 0;

    // One combined transfer: its messages, then one stop. A write stops at
    // the first byte not acknowledged; a read acknowledges all but its last
    // byte.
    int Transfer(std::vector<I2cMessage>& messages);

    // An SMBus transaction, as the messages the kernel's SMBus emulation
    // makes of it. `data` holds what is written after the command (the
    // command itself is the byte of a Byte write); a read fills it: one
    // byte, two (low first), or as many as it holds on entry for an I2C
    // block (at most 32).
    int Smbus(uint8_t address, bool read, uint8_t command, SmbusKind kind, std::vector<uint8_t>& data);

    // The bus a condition and a byte at a time, as a programmer that drives
    // the lines itself has it; `nowUs` is when each happens on the bus.
    void StartCondition();
    // Whether any chip acknowledged.
    bool SendByte(uint8_t b, uint64_t nowUs);
    // A byte that no chip drives reads high.
    uint8_t ReadByte(bool ack);
    // Whether a chip began a write cycle.
    bool StopCondition(uint64_t nowUs);

private:
    int Run(std::vector<I2cMessage>& messages, I2cCounts& counts);

    uint32_t Draw();

    std::vector<std::unique_ptr<Eeprom>> chips_;
    bool inTransfer_ = false;
    int nackIn_ = 0; // bytes to the next one not acknowledged; 0: none due
    std::unique_ptr<std::mt19937> random_;
    uint32_t salted_ = 0;
};
