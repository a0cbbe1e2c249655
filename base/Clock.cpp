#include "base/Clock.h"

#include <chrono>
#include <thread>

#ifdef __linux__
#include <cerrno>
#include <ctime>
#endif

uint64_t RealClock::NowUs()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void RealClock::SleepUntilUs(uint64_t us)
{
#ifdef __linux__
    // An absolute deadline: a sleep cut short by a signal, or a thread
    // scheduled late, never shortens the wait.
    timespec ts{time_t(us / 1000000), long(us % 1000000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
#else
    while (NowUs() < us)
        std::this_thread::sleep_for(std::chrono::microseconds(us - NowUs()));
#endif
}
