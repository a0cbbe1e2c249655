#pragma once

#include "base/Clock.h"
#include "link/Link.h"
#include "sim/GatewaySim.h"

#include <deque>

// Virtual time: a pause only moves the clock on.
class VirtualClock : public Clock {
public:
    void SleepMs(int ms) override { NowUs += uint64_t(ms > 0 ? ms : 0) * 1000; }
    uint64_t NowUs = 0;
};

// The simulated gateway plugged straight into the program's link, on
// virtual time: fast unit tests of whole transfers, write cycles included.
class SimLink : public Link {
public:
    SimLink(GatewaySim& sim, VirtualClock& clock) : sim_(sim), clock_(clock) {}

    uint64_t HangupAfter = 0; // packets; 0: never
    uint64_t PacketUs = 50;   // time one packet takes on the line

    bool IsOpen() const override { return open_; }
    bool SendPacket(const uint8_t* data, int len) override
    {
        if (!open_ || (HangupAfter && sent_ >= HangupAfter))
            return false;
        ++sent_;
        clock_.NowUs += PacketUs;
        out_.clear();
        sim_.Feed(data, size_t(len), clock_.NowUs, out_);
        rx_.insert(rx_.end(), out_.begin(), out_.end());
        return true;
    }
    int ReadReply(uint8_t* buf, int capacity) override
    {
        if (rx_.empty()) {
            clock_.NowUs += 1000000;
            return 0;
        }
        int n = 0;
        while (n < capacity && !rx_.empty()) {
            buf[n++] = rx_.front();
            rx_.pop_front();
        }
        return n;
    }
    void Close() override { open_ = false; }

private:
    GatewaySim& sim_;
    VirtualClock& clock_;
    std::vector<uint8_t> out_;
    std::deque<uint8_t> rx_;
    uint64_t sent_ = 0;
    bool open_ = true;
};
