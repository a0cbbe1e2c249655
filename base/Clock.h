#pragma once

#include <cstdint>

// The monotonic clock the link counts the line by.
namespace RealClock {

// The monotonic clock in microseconds; the same clock in every process of the machine.
uint64_t NowUs();
// Sleeps until the monotonic clock reads `us`; at once if it has passed.
// Precise to well under a millisecond on Linux.
void SleepUntilUs(uint64_t us);

}  // namespace RealClock
