#include "transfer/ReadyPoll.h"

#include <QElapsedTimer>

#include <chrono>
#include <thread>

int PollLimitMs(const chip& c, bool page) { return 2 * (page ? c.Bus.PageCycleMs : c.Bus.ByteCycleMs) + 10; }

PollAnswer PollUntilReady(const chip& c, bool page, int gapUs, const std::function<PollAnswer()>& poll)
{
    if (!HasWriteCycle(c, page))
        return PollAnswer::Ready;
    const qint64 limitMs = PollLimitMs(c, page);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const PollAnswer a = poll();
        if (a != PollAnswer::Busy || clock.elapsed() > limitMs)
            return a;
        if (gapUs > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(gapUs));
    }
}
