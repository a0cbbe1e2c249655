#pragma once

#include "link/Link.h"
#include "sim/GatewaySim.h"

#include <algorithm>
#include <deque>

// Virtual time: waiting only moves the clock on.
struct VirtualClock {
    uint64_t NowUs = 0;
};

// The simulated gateway plugged straight into the program's link, on
// virtual time: fast unit tests of whole transfers, write cycles included.
// It models the line as a UART would: a write only queues bytes, each byte
// reaches the gateway one character time after the one before, and the
// gateway's answers come back over a line of their own.
class SimLink : public Link {
public:
    SimLink(GatewaySim& sim, VirtualClock& clock) : sim_(sim), clock_(clock) {}

    uint64_t HangupAfter = 0; // packets; 0: never
    uint64_t ByteUs = 44;     // one byte at 8N2: 11 bits at 250000 baud
    uint64_t LatencyUs = 0;   // an adapter's delay on every reply

    bool IsOpen() const override { return open_; }
    bool SendPacket(const uint8_t* data, int len) override
    {
        if (!open_ || (HangupAfter && sent_ >= HangupAfter))
            return false;
        ++sent_;
        for (int i = 0; i < len; ++i) {
            toGatewayFreeUs_ = std::max(toGatewayFreeUs_, clock_.NowUs) + ByteUs;
            out_.clear();
            sim_.Feed(&data[i], 1, toGatewayFreeUs_, out_);
            for (uint8_t b : out_) {
                fromGatewayFreeUs_ = std::max(fromGatewayFreeUs_, toGatewayFreeUs_) + ByteUs;
                rx_.push_back({fromGatewayFreeUs_ + LatencyUs, b});
            }
        }
        return true;
    }
    int ReadWithin(uint8_t* buf, int capacity, int waitMs) override
    {
        const uint64_t deadline = clock_.NowUs + uint64_t(waitMs) * 1000;
        if (rx_.empty() || rx_.front().AtUs > deadline) {
            clock_.NowUs = deadline;
            return 0;
        }
        clock_.NowUs = std::max(clock_.NowUs, rx_.front().AtUs);
        int n = 0;
        while (n < capacity && !rx_.empty() && rx_.front().AtUs <= clock_.NowUs) {
            buf[n++] = rx_.front().Byte;
            rx_.pop_front();
        }
        return n;
    }
    bool WaitOnLine(int ms, bool confirm) override
    {
        if (!confirm && ms <= 0)
            return open_;
        clock_.NowUs = std::max(clock_.NowUs, toGatewayFreeUs_) + uint64_t(std::max(ms, 0)) * 1000;
        return open_;
    }
    void Close() override { open_ = false; }
    // A real UART's receive-error counters, which a pseudo-terminal lacks.
    bool CountsLineErrors = false;
    bool LineErrorCount(uint64_t& count) override
    {
        count = sim_.LineErrors;
        return CountsLineErrors;
    }

    // Puts a byte on the line from the gateway that nobody asked for.
    void Noise(uint8_t b) { rx_.push_back({clock_.NowUs, b}); }

private:
    struct Arriving {
        uint64_t AtUs;
        uint8_t Byte;
    };
    GatewaySim& sim_;
    VirtualClock& clock_;
    std::vector<uint8_t> out_;
    std::deque<Arriving> rx_;
    uint64_t toGatewayFreeUs_ = 0;
    uint64_t fromGatewayFreeUs_ = 0;
    uint64_t sent_ = 0;
    bool open_ = true;
};
