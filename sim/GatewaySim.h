#pragma once

#include "sim/Eeprom.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One packet as the gateway took it, for the trace.
struct TracePacket {
    uint64_t TimeUs = 0;
    std::vector<uint8_t> Bytes;
    std::string Note; // "unknown command", "truncated", "no reply", "muted"

    std::string Text() const; // "0A 08 01", with the note after it
};

// The gateway's firmware: splits the command stream into packets by their
// codes, keeps PORTC and DDRC, answers each read command with one byte and
// drives an I2C bus with one EEPROM on it.
class GatewaySim {
public:
    explicit GatewaySim(std::unique_ptr<Eeprom> chip);

    // Operand bytes that follow a command code.
    static int OperandCount(uint8_t code);

    // Takes bytes that arrived at nowUs; reply bytes are appended to `out`.
    // Where only their arrival is known, `sentFromUs` is the earliest they
    // can have been sent: a write cycle counts from there, so that bytes
    // handed on late never make the wait after a stop look short.
    void Feed(const uint8_t* data, size_t n, uint64_t nowUs, std::vector<uint8_t>& out, uint64_t sentFromUs = UINT64_MAX);
    // The line has ended: a packet still missing its operands is reported.
    void EndOfStream(uint64_t nowUs);

    Eeprom& Chip() { return *chip_; }
    const Eeprom& Chip() const { return *chip_; }

    uint8_t Portc = 0xFF;
    uint8_t Ddrc = 0x00;

    // Faults: the N-th read command (1-based) gets no reply; after N packets
    // nothing is carried out or answered any more.
    uint64_t NoReplyAt = 0;
    uint64_t MuteAfter = 0; // 0: never
    // A byte nobody asked for (0x55) after the reply to the N-th read command.
    uint64_t StrayAfter = 0;
    // Receive errors a real UART would count with these faults: a reply
    // lost or a byte gained on a real line comes with a framing error or
    // an overrun. Each fault above adds one; a link may report them.
    uint64_t LineErrors = 0;

    bool KeepTrace = true;
    std::deque<TracePacket> Trace; // a deque: growing it never stalls the line
    std::function<void(const TracePacket&)> OnPacket;
    std::function<void()> OnStop; // after every bus stop

    uint64_t Packets = 0;
    uint64_t ReadCommands = 0;
    uint8_t LastCode = 0; // the code of the last packet carried out

private:
    void Execute(uint64_t nowUs, uint64_t sentFromUs, std::vector<uint8_t>& out);
    void Record(TracePacket&& p);

    std::unique_ptr<Eeprom> chip_;
    std::vector<uint8_t> partial_;
    uint64_t partialTime_ = 0;
};
