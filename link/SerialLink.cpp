#include "link/SerialLink.h"

#include "link/PortAccess.h"
#include "link/PortName.h"

#include "base/Clock.h"
#include "base/Texts.h"
#include "base/Translation.h"


#include <algorithm>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

QString SerialLink::HungUpText() { return Tr8(Texts::CauseHungUp); }

#ifdef Q_OS_LINUX
namespace {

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

}  // namespace
#endif

SerialLink::OpenResult SerialLink::Open(const QString& portText, const GatewayModel& model)
{
    Close();
    error_.clear();
    problem_.clear();
    note_.clear();
    const QString device = DeviceForPortText(portText);
    if (device.isEmpty()) {
        error_ = portText.size() > MaxPortTextLength ? QStringLiteral("port name too long")
                                                     : QStringLiteral("no port name");
        return OpenResult::OpenFailed;
    }
    // Another program on the line, or its lock, refuses the port before it
    // is opened; a stale lock is taken over.
    const PortCheck check = CheckPortBeforeOpen(device, places_);
    if (!check.Problem.isEmpty()) {
        problem_ = error_ = check.Problem;
        return OpenResult::OpenFailed;
    }
    note_ = check.Note;
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite)) {
        error_ = port_.errorString();
        // A device that opens but is no serial port fails in reading its settings.
        const bool notATty = port_.error() == QSerialPort::UnsupportedOperationError;
        const bool refused = port_.error() == QSerialPort::PermissionError;
        port_.close();
        if (!notATty)
            problem_ = PortOpenProblem(device, places_);
#ifdef Q_OS_UNIX
        // QSerialPort names no lock file and no holder when it cannot lock.
        if (problem_.isEmpty() && refused)
            problem_ = LockRefusedText(device, places_);
#else
        Q_UNUSED(refused);
#endif
        return notATty ? OpenResult::GetSettingsFailed : OpenResult::OpenFailed;
    }
    // Exclusive already (the lock file, TIOCEXCL); the flock tells other
    // serial programs too that the line is taken.
    if (!LockPort(int(port_.handle()))) {
        port_.close();
        problem_ = PortOpenProblem(device, places_);
        error_ = problem_.isEmpty() ? QStringLiteral("in use by another program") : problem_;
        return OpenResult::OpenFailed;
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
    AskLowLatency(int(port_.handle())); // a pseudo-terminal refuses, and that is no failure
#endif
    byteNs_ = 11000000000ull / uint64_t(model.Baud);
    lineFreeNs_ = 0;
    return OpenResult::Ok;
}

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
        if (!DrainQueue())
            return false;
        fromNs = std::max(fromNs, RealClock::NowUs() * 1000) + uint64_t(AdapterMarginUs) * 1000;
    } else if (ms <= 0) {
        return true;
    }
    RealClock::SleepUntilUs((fromNs + 999) / 1000 + uint64_t(std::max(ms, 0)) * 1000);
    // A line that hung up meanwhile may have dropped what was queued: what
    // was sent is not known to have arrived.
    if (confirm && !LineAlive())
        return false;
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
