#include "sim/PtyGateway.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr uint64_t kSpinUs = 100000;
constexpr uint64_t kStallUs = 300;
}

uint64_t PtyGateway::NowUs()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

PtyGateway::~PtyGateway()
{
    StopThread();
    CloseFds();
}

bool PtyGateway::Open(std::string* error)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        if (error)
            *error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        CloseFds();
        return false;
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        if (error)
            *error = std::string("ptsname: ") + std::strerror(errno);
        CloseFds();
        return false;
    }
    path_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        if (error)
            *error = std::string("cannot open ") + name + ": " + std::strerror(errno);
        CloseFds();
        return false;
    }
    // Raw until the client sets its own line: no echo, no line editing.
    termios t{};
    if (tcgetattr(slave_, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    return true;
}

void PtyGateway::CloseFds()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    master_ = slave_ = -1;
}

void PtyGateway::PaceUntil(uint64_t us)
{
    const uint64_t now = NowUs();
    if (us > now)
        std::this_thread::sleep_for(std::chrono::microseconds(us - now));
}

void PtyGateway::Serve()
{
    const uint64_t byteUs = Baud > 0 ? 11000000ull / uint64_t(Baud) : 0;
    uint64_t lineFreeUs = 0;
    bool idleReported = true;
    uint8_t buf[4096];
    std::vector<uint8_t> out;
    // The last time the line was looked at and found empty, while spinning.
    uint64_t lastLookUs = NowUs();
    while (!stop_) {
        // While a transfer is going on, poll without sleeping: a processor
        // that has gone idle can take milliseconds to wake, and the time a
        // byte is taken is the time the chip sees it.
        const bool busy = NowUs() - lastActivityUs_ < kSpinUs;
        pollfd pfd{master_, POLLIN, 0};
        const int r = ::poll(&pfd, 1, busy ? 0 : 20);
        if (r < 0 && errno != EINTR)
            break;
        const uint64_t now = NowUs();
        if (r <= 0 || !(pfd.revents & POLLIN)) {
            if (busy) {
                lastLookUs = now;
                sched_yield(); // the kernel's own work on the line goes first
            }
            if (!idleReported && NowUs() - lastActivityUs_ > 100000) {
                idleReported = true;
                std::lock_guard<std::mutex> lock(mutex_);
                if (OnIdle)
                    OnIdle();
            }
            continue;
        }
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            continue;
        idleReported = false;
        // Bytes are stamped with the time they arrived. When this thread was
        // held up (the machine did not run it for a while), that time is
        // known only to lie after the last look at an empty line: take that,
        // the earliest it can have been, rather than charge the delay to the
        // program on the other end.
        const uint64_t arrival = busy && now - lastLookUs > kStallUs ? lastLookUs : now;
        for (ssize_t i = 0; i < n; ++i) {
            uint64_t t = i == 0 ? arrival : std::max(arrival, NowUs() - (now - arrival));
            if (byteUs) {
                // The byte has only fully arrived one character time after the line was free.
                lineFreeUs = std::max(lineFreeUs, t) + byteUs;
                PaceUntil(lineFreeUs);
                t = lineFreeUs;
            }
            out.clear();
            bool hangup = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                sim_.Feed(&buf[i], 1, t, out);
                hangup = HangupAfter && sim_.Packets >= HangupAfter;
            }
            if (!out.empty()) {
                if (byteUs) {
                    lineFreeUs = std::max(lineFreeUs, NowUs()) + byteUs * out.size();
                    PaceUntil(lineFreeUs);
                }
                ssize_t w = ::write(master_, out.data(), out.size());
                (void)w;
            }
            lastActivityUs_ = NowUs();
            lastLookUs = lastActivityUs_;
            if (hangup) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    sim_.EndOfStream(NowUs());
                }
                hungUp_ = true;
                CloseFds();
                return;
            }
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    sim_.EndOfStream(NowUs());
}

void PtyGateway::StartThread()
{
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
}

void PtyGateway::StopThread()
{
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
    }
}

void PtyGateway::WaitQuiet(int quietMs, int timeoutMs)
{
    const uint64_t start = NowUs();
    while (NowUs() - start < uint64_t(timeoutMs) * 1000) {
        const uint64_t last = lastActivityUs_;
        if (NowUs() - last >= uint64_t(quietMs) * 1000) {
            // Nothing is waiting on the master either.
            if (master_ < 0)
                return;
            pollfd pfd{master_, POLLIN, 0};
            if (::poll(&pfd, 1, 0) == 0)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
