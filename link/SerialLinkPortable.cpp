// The serial port through QSerialPort's own reads and writes: the path a
// Windows build takes, built and tested on Unix too
// (BURNWICK_PORTABLE_SERIAL).
#include "link/SerialLink.h"

#include "base/Clock.h"
#include "base/Texts.h"
#include "base/Translation.h"

#include <QDeadlineTimer>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

// The port's own account of a failure. A device that has gone away (a line
// hung up, an adapter pulled out) is a resource error; the system's text
// for it is often that of the last ioctl, not of the failure.
QString SerialLink::PortErrorText() const
{
    switch (port_.error()) {
    case QSerialPort::ResourceError: return HungUpText();
    case QSerialPort::ReadError:
    case QSerialPort::WriteError: {
#ifdef Q_OS_UNIX
        pollfd f{int(port_.handle()), POLLOUT, 0};
        if (::poll(&f, 1, 0) > 0 && (f.revents & POLLHUP))
            return HungUpText();
#endif
        return port_.error() == QSerialPort::ReadError ? Tr8(Texts::CauseReadFailed) : Tr8(Texts::CauseWriteFailed);
    }
    default: return port_.errorString();
    }
}

bool SerialLink::SendPacket(const uint8_t* data, int len)
{
    if (!port_.isOpen())
        return false;
    port_.clearError();
    if (port_.write(reinterpret_cast<const char*>(data), len) != len) {
        error_ = PortErrorText();
        return false;
    }
    Account(len);
    QDeadlineTimer deadline(WriteTimeoutMs);
    while (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(int(deadline.remainingTime())) || deadline.hasExpired()) {
            if (port_.bytesToWrite() == 0 && port_.error() == QSerialPort::NoError)
                return true;
            error_ = port_.error() == QSerialPort::NoError ? Tr8(Texts::CauseStalled).arg(WriteTimeoutMs / 1000)
                                                            : PortErrorText();
            return false;
        }
    }
    if (port_.error() == QSerialPort::NoError)
        return true;
    error_ = PortErrorText();
    return false;
}

int SerialLink::ReadWithin(uint8_t* buf, int capacity, int waitMs)
{
    if (!port_.isOpen())
        return 0;
    QDeadlineTimer deadline(waitMs);
    // The clock is read only when the reply keeps this call waiting.
    const uint64_t since = port_.bytesAvailable() == 0 ? RealClock::NowUs() : 0;
    while (port_.bytesAvailable() == 0) {
        if (deadline.hasExpired()) {
            error_ = Tr8(Texts::CauseNoReply).arg(waitMs);
            return 0;
        }
        port_.clearError();
        if (!port_.waitForReadyRead(int(deadline.remainingTime()))) {
            const auto e = port_.error();
            if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError) {
                error_ = PortErrorText(); // the device has gone: nothing will come
                return 0;
            }
        }
    }
    const qint64 n = port_.read(reinterpret_cast<char*>(buf), qMin<qint64>(capacity, port_.bytesAvailable()));
    if (n > 0 && since)
        NoteWait(RealClock::NowUs() - since);
    return n > 0 ? int(n) : 0;
}


bool SerialLink::DrainQueue()
{
    QDeadlineTimer deadline(WriteTimeoutMs);
    while (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(int(deadline.remainingTime())) && port_.bytesToWrite() > 0) {
            error_ = PortErrorText();
            return false;
        }
    }
    return true;
}

bool SerialLink::LineAlive()
{
    // A look at the line shows whether the device has gone meanwhile (what
    // came is kept for the next read).
    port_.clearError();
    port_.waitForReadyRead(0);
    const auto e = port_.error();
    if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError) {
        error_ = PortErrorText();
        return false;
    }
    return true;
}
