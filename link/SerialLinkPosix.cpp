// The serial port through its descriptor, on Unix: one write() per packet
// and one poll() per reply cost a few microseconds, where the buffered
// QIODevice path costs several times that on every one of a chip's 65536
// round trips.
#include "link/SerialLink.h"

#include "base/Clock.h"
#include "base/Texts.h"
#include "base/Translation.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString SystemError(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

}  // namespace

bool SerialLink::SendPacket(const uint8_t* data, int len)
{
    if (!port_.isOpen())
        return false;
    const int fd = int(port_.handle());
    QDeadlineTimer deadline(WriteTimeoutMs);
    int done = 0;
    while (done < len) {
        const ssize_t n = ::write(fd, data + done, size_t(len - done));
        if (n > 0) {
            done += int(n);
            Account(int(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            error_ = errno == EIO ? HungUpText() : SystemError(errno);
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        const int left = int(deadline.remainingTime());
        if (left <= 0 || ::poll(&p, 1, left) == 0) {
            error_ = Tr8(Texts::CauseStalled).arg(WriteTimeoutMs / 1000);
            return false;
        }
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            error_ = HungUpText();
            return false;
        }
    }
    return true;
}

int SerialLink::ReadWithin(uint8_t* buf, int capacity, int waitMs)
{
    if (!port_.isOpen())
        return 0;
    // Bytes the port's own watcher took while an event loop ran.
    if (port_.bytesAvailable() > 0) {
        const qint64 n = port_.read(reinterpret_cast<char*>(buf), capacity);
        if (n > 0)
            return int(n);
    }
    const int fd = int(port_.handle());
    QDeadlineTimer deadline(waitMs);
    uint64_t since = 0; // when this call began to wait, once it had to: the clock is read only then
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, 0);
        if (r == 0 && waitMs > 0) {
            if (!since)
                since = RealClock::NowUs();
            const int left = int(deadline.remainingTime());
            r = ::poll(&p, 1, left < 0 ? 0 : left);
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            error_ = r < 0 ? SystemError(errno) : Tr8(Texts::CauseNoReply).arg(waitMs);
            return 0;
        }
        if (!(p.revents & POLLIN)) {
            error_ = HungUpText(); // nothing will come
            return 0;
        }
        const ssize_t n = ::read(fd, buf, size_t(capacity));
        if (n > 0) {
            if (since)
                NoteWait(RealClock::NowUs() - since);
            return int(n);
        }
        // Readable but nothing read: the line has hung up (end of file or EIO).
        if (n == 0 || (errno != EAGAIN && errno != EINTR) || (p.revents & POLLHUP)) {
            error_ = n == 0 || errno == EIO || (p.revents & POLLHUP) ? HungUpText() : SystemError(errno);
            return 0;
        }
    }
}


bool SerialLink::DrainQueue()
{
    while (::tcdrain(int(port_.handle())) != 0) {
        if (errno != EINTR) {
            error_ = errno == EIO ? HungUpText() : SystemError(errno);
            return false;
        }
    }
    return true;
}

bool SerialLink::LineAlive()
{
    pollfd p{int(port_.handle()), POLLOUT, 0};
    if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
        error_ = HungUpText();
        return false;
    }
    return true;
}
