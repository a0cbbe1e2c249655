// The gateway on a serial port: its packets exactly as the protocol lays
// them out, at its model's baud rate, with a pause after each command.
#include "ways/Way.h"

#include "link/Gateway.h"
#include "link/GatewayModel.h"
#include "link/PortName.h"
#include "link/SerialLink.h"
#include "transfer/GatewayProgrammer.h"

namespace {

QStringList ModelNames()
{
    QStringList names;
    for (const GatewayModel& m : GatewayModels::Rows())
        names << QLatin1String(m.Name);
    return names;
}

class GatewayOpened : public OpenedWay {
public:
    GatewayOpened(const QString& port, int delayMs, int window, const volatile std::sig_atomic_t* stop)
        : port_(port), gateway_(serial_, delayMs), programmer_(gateway_, stop)
    {
        gateway_.ReadWindow = window;
    }
    ~GatewayOpened() override { serial_.Close(); }

    bool IsOpen() const override { return serial_.IsOpen(); }
    ChipProgrammer& Programmer() override { return programmer_; }
    QString Shown() const override { return port_; }
    void Change(const QString& key, const QString& value) override
    {
        if (key == QLatin1String("delay"))
            gateway_.SetDelayMs(value.toInt());
    }

    SerialLink& Serial() { return serial_; }
    Gateway& Commands() { return gateway_; }

private:
    QString port_;
    SerialLink serial_;
    Gateway gateway_;
    GatewayProgrammer programmer_;
};

std::unique_ptr<OpenedWay> OpenGateway(const WayOpening& o, ConnectOutcome& out);

const WayRow kGateway = [] {
    WayRow r;
    r.Id = "gateway";
    r.Name = "Gateway";
    r.KeptName = nullptr;
    r.Noun = "a serial port";
    r.Called = "the gateway on a serial port";
    r.PortHint = "a serial port: COMn or a device path";
    r.PortHelp = "serial port: COMn or a device path (default COM1)";
    r.ListHelp = "the serial ports (device, description, maker, serial number, /dev/serial/by-id name)";
    r.PortExample = nullptr;
    r.Order = 0;
    r.Fallback = true;
    r.OwnsPort = nullptr;
    r.DeviceOf = [](const QString& port) { return DeviceForPortText(port); };
    r.Ports = [](bool) {
        std::vector<WayPort> ports;
        for (const PortInfo& p : FoundPorts()) {
            QStringList fields{p.Device};
            auto add = [&](const char* what, const QString& v) {
                if (!v.isEmpty())
                    fields << QStringLiteral("%1: %2").arg(QLatin1String(what), v);
            };
            add("description", p.Description);
            add("maker", p.Maker);
            add("serial number", p.Serial);
            add("by id", p.ById);
            ports.push_back({p, fields.join(QStringLiteral("; ")), true});
        }
        return ports;
    };
    r.NoPorts = "no serial port found";
    r.Settings = {
        [] {
            WaySetting s;
            s.Key = "model";
            s.Option = "--gateway";
            s.ValueName = "MODEL";
            s.What = WaySetting::Kind::Choice;
            s.Default = "ZT-2295";
            s.Choices = ModelNames();
            s.Refused = "unknown gateway '%2': ZT-2271 or ZT-2295";
            s.Help = "ZT-2271 or ZT-2295 (default ZT-2295)";
            s.MenuChoices = true;
            return s;
        }(),
        [] {
            WaySetting s;
            s.Key = "delay";
            s.Option = "--delay";
            s.ValueName = "MS";
            s.What = WaySetting::Kind::Number;
            s.Default = "0";
            s.Choices = {};
            s.Min = 0;
            s.Max = 10;
            s.Refused = "%1 takes a whole number of milliseconds from 0 to 10, not '%2'";
            s.Help = "pause after each gateway command, 0..10 (default 0)";
            s.Live = true;
            return s;
        }(),
        [] {
            WaySetting s;
            s.Key = "window";
            s.Option = "--window";
            s.ValueName = "N";
            s.What = WaySetting::Kind::Number;
            s.Default = "32";
            s.Choices = {};
            s.Min = 1;
            s.Max = Gateway::MaxReadWindow;
            s.Refused = "%1 takes a whole number from 1 to 128, not '%2'";
            s.Help = "read commands in flight while reading, 1..128 (default 32; 1 is one at a time, as any --delay "
              "above 0 also makes it)";
            return s;
        }(),
    };
    r.Lacks = {};
    r.Open = OpenGateway;
    return r;
}();

std::unique_ptr<OpenedWay> OpenGateway(const WayOpening& o, ConnectOutcome& out)
{
    const GatewayModel* found = GatewayModels::FindByName(kGateway.Value(o.Settings, QStringLiteral("model")).toStdString());
    const GatewayModel& model = found ? *found : GatewayModels::Default();
    out.Board = QLatin1String(model.Name);
    auto way = std::make_unique<GatewayOpened>(o.Port, kGateway.Value(o.Settings, QStringLiteral("delay")).toInt(),
                                               kGateway.Value(o.Settings, QStringLiteral("window")).toInt(), o.Stop);
    SerialLink& serial = way->Serial();
    switch (serial.Open(o.Port, model)) {
    case SerialLink::OpenResult::Ok: break;
    case SerialLink::OpenResult::OpenFailed: out.Failed = ConnectOutcome::Step::Open; break;
    case SerialLink::OpenResult::GetSettingsFailed: out.Failed = ConnectOutcome::Step::GetSettings; break;
    case SerialLink::OpenResult::SetSettingsFailed: out.Failed = ConnectOutcome::Step::SetSettings; break;
    }
    if (!out.Ok()) {
        out.Problem = serial.OpenProblem();
        out.Reason = serial.ErrorText();
        return nullptr;
    }
    out.Note = serial.OpenNote();
    out.Setup = way->Commands().RunSetup(model);
    if (out.Setup != SetupResult::Ok) {
        out.Failed = ConnectOutcome::Step::Setup;
        out.Reason = serial.ErrorText();
        return nullptr;
    }
    return way;
}

}  // namespace

BURNWICK_REGISTER_WAY(kGateway);
