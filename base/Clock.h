#pragma once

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
};
