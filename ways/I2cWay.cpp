// A Linux I2C adapter through the kernel's i2c-dev: a Raspberry Pi's pins,
// a USB bridge with a kernel driver, a PC's own SMBus, a monitor's DDC.
#include "ways/Way.h"

#include "link/DdcConnectors.h"
#include "link/I2cAdapter.h"
#include "link/PortAccess.h"
#include "transfer/I2cProgrammer.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kAllowSmbusWrite = "allow-smbus-write";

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

class I2cOpened : public OpenedWay {
public:
    I2cOpened(bool allowSmbusWrite, bool allowDdcWrite, const volatile std::sig_atomic_t* stop)
        : allowSmbusWrite_(allowSmbusWrite), allowDdcWrite_(allowDdcWrite), programmer_(adapter_, stop)
    {
    }

    bool IsOpen() const override { return adapter_.IsOpen(); }
    ChipProgrammer& Programmer() override { return programmer_; }
    QString Shown() const override { return adapter_.Shown(); }
    QString Refusal(const chip& c, bool write, const QString& granted) const override
    {
        return programmer_.Refusal(c, write, allowSmbusWrite_ || granted == QLatin1String(kAllowSmbusWrite));
    }
    WayCaution Caution(const chip& c, bool write) const override
    {
        if (allowSmbusWrite_ || !programmer_.Refusal(c, write, true).isEmpty())
            return {};
        const QString risk = programmer_.SmbusRisk(c, write);
        if (risk.isEmpty())
            return {};
        return {risk, QLatin1String(kAllowSmbusWrite)};
    }
    QString Notice(const chip& c, bool write) override { return programmer_.Notice(c, write); }
    WayCaution WriteCaution() override
    {
        if (allowDdcWrite_)
            return {};
        return {programmer_.WriteCaution(), QStringLiteral("allow-ddc-write")};
    }

    I2cAdapter& Adapter() { return adapter_; }

private:
    bool allowSmbusWrite_, allowDdcWrite_;
    I2cAdapter adapter_;
    I2cProgrammer programmer_;
};

std::unique_ptr<OpenedWay> OpenI2c(const WayOpening& o, ConnectOutcome& out);

const WayRow kI2c = [] {
    WayRow r;
    r.Id = "i2c";
    r.Name = "Linux I2C adapter";
    r.KeptName = "Linux I2C adapter";
    r.Noun = "an I2C adapter";
    r.Called = "an I2C adapter";
    r.PortHint = "those are /dev/i2c-N";
    r.PortHelp = "a Linux I2C adapter, /dev/i2c-N (or i2c-N), reached directly, without a gateway, or a "
                "monitor's connector whose DDC it is (HDMI-A-1, card0-HDMI-A-1)";
    r.ListHelp = "the I2C adapters (device, name, or the connector and monitor whose DDC it is)";
    r.PortExample = "--port /dev/i2c-N";
    r.Order = 10;
    r.Fallback = false;
    r.OwnsPort = [](const QString& port) { return IsI2cPortText(port); };
    r.DeviceOf = [](const QString& port) { return I2cDeviceForPortText(port); };
    r.Ports = [](bool often) {
        static DdcNames names; // the EDIDs read a few seconds ago
        std::vector<WayPort> ports;
        for (const I2cAdapterInfo& a : FoundI2cAdapters()) {
            // A monitor's bus by its connector and the monitor, not by its driver's name.
            const QString ddc = often ? names.Shown(a.Device) : DdcShown(a.Device);
            const QString what = !ddc.isEmpty() ? ddc
                                 : a.Name.isEmpty() ? QStringLiteral("I2C adapter")
                                                    : QStringLiteral("I2C adapter: %1").arg(a.Name);
            ports.push_back({{a.Device, what, {}, {}, {}}, QStringLiteral("%1; %2").arg(a.Device, what), true});
        }
        return ports;
    };
    r.NoPorts = "no I2C adapter found (the kernel's i2c-dev module makes them appear: sudo modprobe i2c-dev)";
    r.Settings = {
        [] {
            WaySetting s;
            s.Key = "allow-smbus-write";
            s.Option = "--allow-smbus-write";
            s.ValueName = nullptr;
            s.What = WaySetting::Kind::Flag;
            s.Default = "";
            s.Choices = {};
            s.Help = "read, write: on an I2C adapter that is a PC's own SMBus, where memory modules keep their SPD, write, or read "
              "a chip of two address bytes, whose address is set by a write (refused without it)";
            s.Commands = "read write";
            return s;
        }(),
        [] {
            WaySetting s;
            s.Key = "allow-ddc-write";
            s.Option = "--allow-ddc-write";
            s.ValueName = nullptr;
            s.What = WaySetting::Kind::Flag;
            s.Default = "";
            s.Choices = {};
            s.Help = "write: on a monitor's DDC bus whose EDID names the monitor (its EEPROM is often write-protected or the "
              "monitor's own; refused without it)";
            s.Commands = "write";
            return s;
        }(),
    };
    r.Lacks = {{QStringLiteral("khz"), "the kernel sets an adapter's clock"}};
    r.Open = OpenI2c;
    return r;
}();

std::unique_ptr<OpenedWay> OpenI2c(const WayOpening& o, ConnectOutcome& out)
{
    out.Failed = ConnectOutcome::Step::Open;
    const QString device = I2cDeviceForPortText(o.Port);
    if (device.isEmpty()) {
        out.Problem = I2cPortTextProblem(o.Port);
        out.Usage = true;
        return nullptr;
    }
    auto way = std::make_unique<I2cOpened>(kI2c.Flag(o.Settings, QStringLiteral("allow-smbus-write")),
                                           kI2c.Flag(o.Settings, QStringLiteral("allow-ddc-write")), o.Stop);
    const int error = way->Adapter().Open(device);
    if (error) {
        out.Reason = QString::fromLocal8Bit(std::strerror(error));
        out.Problem = error == ENOENT ? NoSuchAdapter(device) : error == EACCES ? PortOpenProblem(device) : QString();
        return nullptr;
    }
    out.Failed = ConnectOutcome::Step::Done;
    return way;
}

}  // namespace

BURNWICK_REGISTER_WAY(kI2c);
