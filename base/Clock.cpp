#include "base/Clock.h"

#include <chrono>
#include <thread>

void RealClock::SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

RealClock& RealClock::Instance()
{
    static RealClock clock;
    return clock;
}
