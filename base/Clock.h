#pragma once

#include <cstdint>

// Pauses between gateway commands and the chips' write-cycle waits go through
// a Clock, so a test can run a whole transfer against the in-process gateway
// on virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual void SleepMs(int ms) = 0;
};

// Sleeps for real; precise to well under a millisecond on Linux.
class RealClock : public Clock {
public:
    void SleepMs(int ms) override;
    static RealClock& Instance();

    // The monotonic clock in microseconds; the same clock in every process
    // of the machine.
    static uint64_t NowUs();
    // Sleeps until the monotonic clock reads `us`; at once if it has passed.
    static void SleepUntilUs(uint64_t us);
};
