#include "link/SerialLink.h"

#include "link/PortName.h"

#include "base/Clock.h"
#include "base/Texts.h"
#include "base/Translation.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif
// The port's descriptor is used directly on Unix; the portable path through
// QSerialPort's own reads and writes (the one a Windows build takes) can be
// chosen with BURNWICK_PORTABLE_SERIAL, so that it is built and tested here.
#if defined(Q_OS_UNIX) && !defined(BURNWICK_PORTABLE_SERIAL)
#define BURNWICK_POSIX_SERIAL 1
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace {
QString HungUp() { return Tr8(Texts::CauseHungUp); }
#ifdef BURNWICK_POSIX_SERIAL
QString SystemError(int e) { return QString::fromLocal8Bit(std::strerror(e)); }
#else
// The port's own account of a failure. A device that has gone away (a line
// hung up, an adapter pulled out) is a resource error; the system's text
// for it is often that of the last ioctl, not of the failure.
QString PortErrorText(const QSerialPort& p)
{
    switch (p.error()) {
    case QSerialPort::ResourceError: return HungUp();
    case QSerialPort::ReadError:
    case QSerialPort::WriteError: {
#ifdef Q_OS_UNIX
        pollfd f{int(p.handle()), POLLOUT, 0};
        if (::poll(&f, 1, 0) > 0 && (f.revents & POLLHUP))
            return HungUp();
#endif
        return p.error() == QSerialPort::ReadError ? Tr8(Texts::CauseReadFailed) : Tr8(Texts::CauseWriteFailed);
    }
    default: return p.errorString();
    }
}
#endif
#ifdef Q_OS_LINUX
// Asks the driver to hand received bytes on at once: an FTDI adapter then
// uses a 1 ms latency timer instead of 16 ms. A pseudo-terminal refuses.
bool AskLowLatency(int fd)
{
    serial_struct ss{};
    if (::ioctl(fd, TIOCGSERIAL, &ss) != 0)
        return false;
    if (ss.flags & ASYNC_LOW_LATENCY)
        return true;
    ss.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &ss) == 0;
}
#endif
}  // namespace

SerialLink::OpenResult SerialLink::Open(const QString& portText, const GatewayModel& model)
{
    Close();
    error_.clear();
    const QString device = DeviceForPortText(portText);
    if (device.isEmpty()) {
        error_ = portText.size() > MaxPortTextLength ? QStringLiteral("port name too long")
                                                     : QStringLiteral("no port name");
        return OpenResult::OpenFailed;
    }
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite)) {
        error_ = port_.errorString();
        // A device that opens but is no serial port fails in reading its settings.
        const bool notATty = port_.error() == QSerialPort::UnsupportedOperationError;
        port_.close();
        return notATty ? OpenResult::GetSettingsFailed : OpenResult::OpenFailed;
    }
    const bool ok = port_.setBaudRate(model.Baud) && port_.setDataBits(QSerialPort::Data8)
        && port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::TwoStop)
        && port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        error_ = port_.errorString();
        port_.close();
        return OpenResult::SetSettingsFailed;
    }
    // Modem lines: a pseudo-terminal has none, so a refusal here is no failure.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.setReadBufferSize(0);
    port_.clear(QSerialPort::AllDirections);
    port_.clearError();
#ifdef Q_OS_LINUX
    lowLatency_ = AskLowLatency(int(port_.handle()));
#endif
    byteNs_ = 11000000000ull / uint64_t(model.Baud);
    lineFreeNs_ = 0;
    return OpenResult::Ok;
}

#ifdef BURNWICK_POSIX_SERIAL
// On Unix the port's descriptor is used directly: one write() per packet and
// one poll() per reply cost a few microseconds, where the buffered
// QIODevice path costs several times that on every one of a chip's 65536
// round trips.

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
            error_ = errno == EIO ? HungUp() : SystemError(errno);
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        const int left = int(deadline.remainingTime());
        if (left <= 0 || ::poll(&p, 1, left) == 0) {
            error_ = Tr8(Texts::CauseStalled).arg(WriteTimeoutMs / 1000);
            return false;
        }
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            error_ = HungUp();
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
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int left = int(deadline.remainingTime());
        const int r = ::poll(&p, 1, left < 0 ? 0 : left);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            error_ = r < 0 ? SystemError(errno) : Tr8(Texts::CauseNoReply).arg(waitMs);
            return 0;
        }
        if (!(p.revents & POLLIN)) {
            error_ = HungUp(); // nothing will come
            return 0;
        }
        const ssize_t n = ::read(fd, buf, size_t(capacity));
        if (n > 0)
            return int(n);
        // Readable but nothing read: the line has hung up (end of file or EIO).
        if (n == 0 || (errno != EAGAIN && errno != EINTR) || (p.revents & POLLHUP)) {
            error_ = n == 0 || errno == EIO || (p.revents & POLLHUP) ? HungUp() : SystemError(errno);
            return 0;
        }
    }
}

#else

bool SerialLink::SendPacket(const uint8_t* data, int len)
{
    if (!port_.isOpen())
        return false;
    port_.clearError();
    if (port_.write(reinterpret_cast<const char*>(data), len) != len) {
        error_ = PortErrorText(port_);
        return false;
    }
    Account(len);
    QDeadlineTimer deadline(WriteTimeoutMs);
    while (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(int(deadline.remainingTime())) || deadline.hasExpired()) {
            if (port_.bytesToWrite() == 0 && port_.error() == QSerialPort::NoError)
                return true;
            error_ = port_.error() == QSerialPort::NoError ? Tr8(Texts::CauseStalled).arg(WriteTimeoutMs / 1000)
                                                            : PortErrorText(port_);
            return false;
        }
    }
    if (port_.error() == QSerialPort::NoError)
        return true;
    error_ = PortErrorText(port_);
    return false;
}

int SerialLink::ReadWithin(uint8_t* buf, int capacity, int waitMs)
{
    if (!port_.isOpen())
        return 0;
    QDeadlineTimer deadline(waitMs);
    while (port_.bytesAvailable() == 0) {
        if (deadline.hasExpired()) {
            error_ = Tr8(Texts::CauseNoReply).arg(waitMs);
            return 0;
        }
        port_.clearError();
        if (!port_.waitForReadyRead(int(deadline.remainingTime()))) {
            const auto e = port_.error();
            if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError) {
                error_ = PortErrorText(port_); // the device has gone: nothing will come
                return 0;
            }
        }
    }
    const qint64 n = port_.read(reinterpret_cast<char*>(buf), qMin<qint64>(capacity, port_.bytesAvailable()));
    return n > 0 ? int(n) : 0;
}

#endif

void SerialLink::Account(int n)
{
    // The line is busy with what was written before, or free from now on.
    const uint64_t now = RealClock::NowUs() * 1000;
    lineFreeNs_ = std::max(lineFreeNs_, now) + uint64_t(n) * byteNs_;
}

void SerialLink::NoteUnanswered(int bytes)
{
    lineFreeNs_ = std::min(lineFreeNs_, RealClock::NowUs() * 1000 + uint64_t(std::max(bytes, 0)) * byteNs_);
}

bool SerialLink::WaitOnLine(int ms, bool confirm)
{
    if (!port_.isOpen())
        return false;
    uint64_t fromNs = lineFreeNs_;
    if (confirm) {
        // The system's own account: on a real port this returns once the
        // driver has sent everything (or handed it to an adapter); a
        // pseudo-terminal, having no line, returns at once. The later of the
        // two accounts counts, and an adapter may hold the bytes a little.
#ifdef BURNWICK_POSIX_SERIAL
        while (::tcdrain(int(port_.handle())) != 0) {
            if (errno != EINTR) {
                error_ = errno == EIO ? HungUp() : SystemError(errno);
                return false;
            }
        }
#else
        QDeadlineTimer deadline(WriteTimeoutMs);
        while (port_.bytesToWrite() > 0) {
            if (!port_.waitForBytesWritten(int(deadline.remainingTime())) && port_.bytesToWrite() > 0) {
                error_ = PortErrorText(port_);
                return false;
            }
        }
#endif
        fromNs = std::max(fromNs, RealClock::NowUs() * 1000) + uint64_t(AdapterMarginUs) * 1000;
    } else if (ms <= 0) {
        return true;
    }
    RealClock::SleepUntilUs((fromNs + 999) / 1000 + uint64_t(std::max(ms, 0)) * 1000);
#ifdef BURNWICK_POSIX_SERIAL
    if (confirm) {
        // A line that hung up meanwhile may have dropped what was queued:
        // what was sent is not known to have arrived.
        pollfd p{int(port_.handle()), POLLOUT, 0};
        if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            error_ = HungUp();
            return false;
        }
    }
#else
    if (confirm) {
        // The same through the port: a look at the line shows whether the
        // device has gone meanwhile (what came is kept for the next read).
        port_.clearError();
        port_.waitForReadyRead(0);
        const auto e = port_.error();
        if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError) {
            error_ = PortErrorText(port_);
            return false;
        }
    }
#endif
    return true;
}

bool SerialLink::LineErrorCount(uint64_t& count)
{
#ifdef Q_OS_LINUX
    if (!port_.isOpen())
        return false;
    serial_icounter_struct c{};
    if (::ioctl(int(port_.handle()), TIOCGICOUNT, &c) != 0)
        return false;
    count = uint64_t(unsigned(c.frame)) + unsigned(c.parity) + unsigned(c.overrun) + unsigned(c.brk)
        + unsigned(c.buf_overrun);
    return true;
#else
    (void)count;
    return false;
#endif
}

void SerialLink::Close()
{
    if (port_.isOpen())
        port_.close();
}
