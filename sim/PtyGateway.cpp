#include "sim/PtyGateway.h"

#include "base/Clock.h"
#include "sim/WireTap.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Replies a client leaves unread are kept up to this much, then dropped:
// the gateway never blocks on its client.
constexpr size_t kMaxUnsent = 65536;
// How long bytes wait for their send times from the tap before the tap is
// given up as silent.
constexpr int kTapWaitMs = 500;
// How long the gateway keeps looking at the line without sleeping after the
// last byte came or went.
constexpr uint64_t kSpinUs = 20000;
}  // namespace

uint64_t PtyGateway::NowUs() { return RealClock::NowUs(); }

PtyGateway::~PtyGateway()
{
    StopThread();
    CloseFds();
    if (tap_ >= 0) {
        ::close(tap_);
        ::unlink(tapPath_.c_str());
    }
    if (errorsFd_ >= 0) {
        ::close(errorsFd_);
        ::unlink(errorsPath_.c_str());
    }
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
    struct stat st;
    if (fstat(slave_, &st) == 0)
        slaveDevice_ = uint64_t(st.st_rdev);
    // Raw until the client sets its own line: no echo, no line editing.
    termios t{};
    if (tcgetattr(slave_, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    // Packet mode: a client's flush of its queues (which every connect
    // does) shows here, so each client's stream starts clean.
    int on = 1;
    ::ioctl(master_, TIOCPKT, &on);
    // Never block on the client.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool PtyGateway::ListenForSendTimes(const std::string& dir, std::string* error)
{
    // One socket per terminal, named by its device number, where the tap sends.
    const std::string path = dir + "/" + std::to_string(slaveDevice_);
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path) {
        if (error)
            *error = "socket path too long: " + path;
        return false;
    }
    tap_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ::unlink(path.c_str());
    if (tap_ < 0 || ::bind(tap_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (error)
            *error = "cannot make the socket " + path + ": " + std::strerror(errno);
        if (tap_ >= 0)
            ::close(tap_);
        tap_ = -1;
        return false;
    }
    int size = 4 << 20;
    ::setsockopt(tap_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    tapPath_ = path;
    return true;
}

bool PtyGateway::PublishLineErrors(const std::string& dir, std::string* error)
{
    errorsPath_ = dir + "/" + std::to_string(slaveDevice_) + WireTapErrorsEnding;
    errorsFd_ = ::open(errorsPath_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (errorsFd_ < 0) {
        if (error)
            *error = "cannot create " + errorsPath_ + ": " + std::strerror(errno);
        return false;
    }
    publishedErrors_ = sim_.LineErrors;
    return ::pwrite(errorsFd_, &publishedErrors_, sizeof publishedErrors_, 0) == sizeof publishedErrors_;
}

void PtyGateway::CloseFds()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    master_ = slave_ = -1;
}

bool PtyGateway::AwaitSendTimes(size_t count)
{
    const uint64_t deadline = NowUs() + uint64_t(kTapWaitMs) * 1000;
    for (;;) {
        TakeSendTimes();
        size_t timed = 0;
        for (const auto& s : sendTimes_)
            timed += s.second;
        const uint64_t now = NowUs();
        if (timed >= count)
            return true;
        if (now >= deadline)
            return false;
        pollfd p{tap_, POLLIN, 0};
        ::poll(&p, 1, int((deadline - now) / 1000) + 1);
    }
}

void PtyGateway::TakeSendTimes()
{
    if (tap_ < 0)
        return;
    WireTapRecord r;
    while (::recv(tap_, &r, sizeof r, 0) == ssize_t(sizeof r)) {
        if (r.Device == slaveDevice_ && r.Bytes > 0)
            sendTimes_.emplace_back(r.SentUs, r.Bytes);
    }
}

uint64_t PtyGateway::SendTimeOfNextByte(uint64_t deliveredUs)
{
    if (tap_ < 0)
        return deliveredUs;
    if (sendTimes_.empty() || tapLost_) {
        ++UntimedBytes;
        return deliveredUs;
    }
    auto& front = sendTimes_.front();
    const uint64_t t = front.first;
    if (--front.second == 0)
        sendTimes_.pop_front();
    return t;
}

bool PtyGateway::Arrived(const uint8_t* data, size_t n, uint64_t emptyAtUs, uint64_t nowUs)
{
    bool hangup = false;
    for (size_t i = 0; i < n && !hangup; ++i)
        hangup = Take(data[i], nowUs, emptyAtUs);
    return hangup;
}

bool PtyGateway::Take(uint8_t byte, uint64_t deliveredUs, uint64_t emptyAtUs)
{
    const bool timed = tap_ >= 0 && !tapLost_ && !sendTimes_.empty();
    const uint64_t sent = SendTimeOfNextByte(deliveredUs);
    // On the line: a character time after it was sent, and after the byte before.
    const uint64_t at = std::max(inFreeUs_, sent) + byteUs_;
    inFreeUs_ = at;
    while (!buffered_.empty() && buffered_.front() <= at)
        buffered_.pop_front();
    if (InputBuffer && buffered_.size() >= InputBuffer) {
        ++OverflowBytes;
        return false;
    }
    // The firmware takes the byte out of its buffer when it is done with
    // the command before.
    const uint64_t taken = std::max(at, gatewayFreeUs_);
    buffered_.push_back(taken);
    gatewayFreeUs_ = taken;

    static thread_local std::vector<uint8_t> out;
    out.clear();
    const uint64_t packets = sim_.Packets;
    // Untimed, the byte was sent at any time since the line was last seen
    // empty: a gateway that was not looking (a busy machine) must not take
    // a stop the client sent long ago as one sent now.
    sim_.Feed(&byte, 1, taken, out, timed ? taken : std::min(taken, emptyAtUs + byteUs_));
    if (sim_.Packets != packets && sim_.LastCode >= 0x22 && sim_.LastCode <= 0x24)
        gatewayFreeUs_ = taken + BusByteUs;
    // A fault's error count is up before any byte after it reaches the client.
    if (errorsFd_ >= 0 && sim_.LineErrors != publishedErrors_) {
        publishedErrors_ = sim_.LineErrors;
        if (::pwrite(errorsFd_, &publishedErrors_, sizeof publishedErrors_, 0) != sizeof publishedErrors_)
            publishedErrors_ = ~sim_.LineErrors; // tried again with the next byte
    }
    for (uint8_t b : out) {
        // The firmware waits until its transmitter takes the byte.
        const uint64_t start = std::max(outFreeUs_, gatewayFreeUs_);
        outFreeUs_ = start + byteUs_;
        gatewayFreeUs_ = start;
        replies_.push_back({outFreeUs_ + LatencyUs, b});
    }
    return HangupAfter && sim_.Packets >= HangupAfter;
}

void PtyGateway::Deliver(uint64_t nowUs)
{
    while (!replies_.empty() && replies_.front().AtUs <= nowUs) {
        if (unsent_.size() < kMaxUnsent)
            unsent_.push_back(replies_.front().Byte);
        else
            ++DroppedReplies;
        replies_.pop_front();
    }
    if (unsent_.empty() || master_ < 0)
        return;
    const ssize_t w = ::write(master_, unsent_.data(), unsent_.size());
    if (w > 0)
        unsent_.erase(unsent_.begin(), unsent_.begin() + w);
}

void PtyGateway::Serve()
{
    byteUs_ = Baud > 0 ? 11000000ull / uint64_t(Baud) : 0;
    bool idleReported = true;
    uint8_t buf[4097];
    while (!stop_ && master_ >= 0) {
        uint64_t now = NowUs();
        // Sleep until the next reply is due, bytes come in, or 20 ms pass.
        uint64_t waitUs = 20000;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!replies_.empty())
                waitUs = replies_.front().AtUs > now ? std::min<uint64_t>(waitUs, replies_.front().AtUs - now) : 0;
        }
        // While a transfer goes on, look again at once: a thread that sleeps
        // in poll() wakes tens of microseconds late, a whole byte's time.
        const bool busy = now - lastActivityUs_ < kSpinUs;
        if (busy) {
            waitUs = 0;
            sched_yield();
        }
        pollfd fds[2] = {{master_, short(POLLIN | (unsent_.empty() ? 0 : POLLOUT)), 0}, {tap_, POLLIN, 0}};
        const timespec ts{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
        const uint64_t looked = NowUs(); // the poll sees the line at this time or later
        const int r = ::ppoll(fds, tap_ >= 0 ? 2 : 1, &ts, nullptr);
        if (r < 0 && errno != EINTR)
            break;
        now = NowUs();
        if (r >= 0 && !(fds[0].revents & POLLIN))
            emptyAtUs_ = looked;
        if (OnTurn) {
            std::lock_guard<std::mutex> lock(mutex_);
            OnTurn();
        }
        if (tap_ >= 0 && (fds[1].revents & POLLIN))
            TakeSendTimes();

        bool hangup = false;
        if (r > 0 && (fds[0].revents & POLLIN)) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0 && buf[0] != TIOCPKT_DATA) {
                if (buf[0] & (TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE)) {
                    // A client has flushed its queues: a new connection. What
                    // was half sent or not yet taken belongs to the one before.
                    std::lock_guard<std::mutex> lock(mutex_);
                    sim_.EndOfStream(now);
                    replies_.clear();
                    unsent_.clear();
                    ++Clients;
                }
            } else if (n > 1) {
                const size_t count = size_t(n - 1);
                // The bytes' send times are on their way from the tap, if
                // not here already: the client reports a write just after
                // it, and the kernel may hand the bytes on before that.
                if (tap_ >= 0 && !tapLost_)
                    tapLost_ = !AwaitSendTimes(count);
                std::lock_guard<std::mutex> lock(mutex_);
                hangup = Arrived(buf + 1, count, emptyAtUs_, now);
                idleReported = false;
                lastActivityUs_ = NowUs();
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            Deliver(NowUs());
            if (!replies_.empty() || !unsent_.empty())
                lastActivityUs_ = NowUs();
        }
        if (hangup) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                sim_.EndOfStream(NowUs());
            }
            hungUp_ = true;
            CloseFds();
            return;
        }
        if (!idleReported && NowUs() - lastActivityUs_ > 100000) {
            idleReported = true;
            std::lock_guard<std::mutex> lock(mutex_);
            if (OnIdle)
                OnIdle();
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
