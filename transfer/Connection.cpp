#include "transfer/Connection.h"
#include "transfer/ChipLimits.h"

#include "base/Texts.h"
#include "link/PortAccess.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>

WayKind WayOfPort(const QString& portText)
{
    if (IsCh341PortText(portText))
        return WayKind::Ch341a;
    return IsI2cPortText(portText) ? WayKind::LinuxI2c : WayKind::Gateway;
}

namespace {

// "no such adapter", with the ones there are, or how to make them appear.
QString NoSuchAdapter(const QString& device)
{
    QStringList there;
    for (const I2cAdapterInfo& a : FoundI2cAdapters())
        there << (a.Name.isEmpty() ? a.Device : QStringLiteral("%1 (%2)").arg(a.Device, a.Name));
    if (there.isEmpty())
        return QStringLiteral("no such I2C adapter: %1; none is found on this machine: load the kernel's i2c-dev module "
                              "(sudo modprobe i2c-dev), and on a Raspberry Pi turn the bus on (dtparam=i2c_arm=on)")
            .arg(device);
    return QStringLiteral("no such I2C adapter: %1; the adapters here: %2").arg(device, there.join(QStringLiteral(", ")));
}

// A port of one kind where the user chose another: what it is, and what to choose.
QString WrongKind(const QString& port, WayKind chosen)
{
    switch (WayOfPort(port)) {
    case WayKind::LinuxI2c:
        return QStringLiteral("%1 is an I2C adapter, not %2: choose Hardware > Linux I2C adapter")
            .arg(port, chosen == WayKind::Ch341a ? QStringLiteral("a CH341A") : QStringLiteral("a serial port"));
    case WayKind::Ch341a:
        return QStringLiteral("%1 is a CH341A, not %2: choose Hardware > CH341A (USB)")
            .arg(port, chosen == WayKind::LinuxI2c ? QStringLiteral("an I2C adapter") : QStringLiteral("a serial port"));
    case WayKind::Gateway: break;
    }
    return chosen == WayKind::LinuxI2c ? QStringLiteral("%1 is not an I2C adapter (those are /dev/i2c-N)").arg(port)
                                       : QStringLiteral("%1 is not a CH341A (that is ch341a, or ch341a:PORT-PATH where "
                                                        "there are several)")
                                             .arg(port);
}

}  // namespace

const char* ConnectOutcome::Text() const
{
    switch (Failed) {
    case Step::Done: return nullptr;
    case Step::Open: return Texts::PortOpenError;
    case Step::GetSettings: return Texts::PortGetSettingsError;
    case Step::SetSettings: return Texts::PortSetSettingsError;
    case Step::Setup: return SetupFailureText(Setup);
    }
    return nullptr;
}

ConnectOutcome Connection::Open(const ConnectRequest& r)
{
    Close();
    ConnectOutcome out;
    port_ = r.Port;
    kind_ = r.Kind;
    allowSmbusWrite_ = r.AllowSmbusWrite;
    if (WayOfPort(r.Port) != r.Kind) {
        out.Failed = ConnectOutcome::Step::Open;
        out.Problem = WrongKind(r.Port, r.Kind);
        return out;
    }
    if (r.Kind == WayKind::LinuxI2c)
        return OpenI2c(r);
    if (r.Kind == WayKind::Ch341a)
        return OpenCh341(r);
    delayMs_ = r.DelayMs;
    window_ = r.ReadWindow;
    const GatewayModel& model = r.Gateway ? *r.Gateway : GatewayModels::Default();
    switch (serial_.Open(r.Port, model)) {
    case SerialLink::OpenResult::Ok: break;
    case SerialLink::OpenResult::OpenFailed: out.Failed = ConnectOutcome::Step::Open; break;
    case SerialLink::OpenResult::GetSettingsFailed: out.Failed = ConnectOutcome::Step::GetSettings; break;
    case SerialLink::OpenResult::SetSettingsFailed: out.Failed = ConnectOutcome::Step::SetSettings; break;
    }
    if (!out.Ok()) {
        out.Problem = serial_.OpenProblem();
        out.Reason = serial_.ErrorText();
        return out;
    }
    out.Note = serial_.OpenNote();
    MakeProgrammer();
    out.Setup = gateway_->RunSetup(model);
    if (out.Setup != SetupResult::Ok) {
        out.Failed = ConnectOutcome::Step::Setup;
        out.Reason = serial_.ErrorText();
        Close();
    }
    return out;
}

ConnectOutcome Connection::OpenI2c(const ConnectRequest& r)
{
    ConnectOutcome out;
    const QString device = I2cDeviceForPortText(r.Port);
    if (device.isEmpty()) {
        out.Failed = ConnectOutcome::Step::Open;
        out.Problem = I2cPortTextProblem(r.Port);
        out.Usage = true;
        return out;
    }
    const int error = i2c_.Open(device);
    if (error) {
        out.Failed = ConnectOutcome::Step::Open;
        out.Reason = QString::fromLocal8Bit(std::strerror(error));
        out.Problem = error == ENOENT ? NoSuchAdapter(device) : error == EACCES ? PortOpenProblem(device) : QString();
        return out;
    }
    programmer_ = std::make_unique<I2cProgrammer>(i2c_);
    return out;
}

bool Connection::IsOpen() const
{
    if (!programmer_)
        return false;
    switch (kind_) {
    case WayKind::LinuxI2c: return i2c_.IsOpen();
    case WayKind::Ch341a: return ch341_.IsOpen();
    case WayKind::Gateway: break;
    }
    return serial_.IsOpen();
}

void Connection::Close()
{
    programmer_.reset();
    gateway_.reset();
    serial_.Close();
    i2c_.Close();
    ch341_.Close();
}

QString Connection::Shown() const
{
    if (kind_ == WayKind::LinuxI2c && i2c_.IsOpen())
        return i2c_.Shown();
    if (kind_ == WayKind::Ch341a && ch341_.IsOpen())
        return board_.Shown();
    return port_;
}

QString Connection::Refusal(const chip& c, bool write) const
{
    if (kind_ == WayKind::Ch341a && programmer_)
        return ChipLimits::ClockRefusal(c, khz_);
    if (kind_ != WayKind::LinuxI2c || !programmer_)
        return QString();
    return static_cast<const I2cProgrammer&>(*programmer_).Refusal(c, write, allowSmbusWrite_);
}

QString Connection::Notice(const chip& c, bool write)
{
    if (kind_ != WayKind::LinuxI2c || !programmer_)
        return QString();
    return static_cast<I2cProgrammer&>(*programmer_).Notice(c, write);
}

void Connection::SetDelayMs(int ms)
{
    delayMs_ = ms;
    if (gateway_)
        gateway_->SetDelayMs(ms);
}

void Connection::MakeProgrammer()
{
    programmer_.reset();
    gateway_ = std::make_unique<Gateway>(serial_, delayMs_);
    gateway_->ReadWindow = window_;
    programmer_ = std::make_unique<GatewayProgrammer>(*gateway_);
}
