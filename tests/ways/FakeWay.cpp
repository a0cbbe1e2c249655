// A way that lives in the tests' tree alone: an AT24C02 model on a bus in
// memory, its bytes (n * 7 + fill) & 0xFF. Linked into a program beside the
// shipped ways, it registers itself as they do; nothing else names it.
#include "ways/Way.h"

#include "chips/ChipCatalogue.h"
#include "sim/I2cBus.h"
#include "transfer/ChipAddressing.h"

namespace {

class BusProgrammer : public ChipProgrammer {
public:
    BusProgrammer(I2cBus& bus, const volatile std::sig_atomic_t* stop) : ChipProgrammer(stop), bus_(bus) {}

    TransferOutcome Read(const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress) override
    {
        for (int at = start; at < start + count;) {
            if (Interrupted())
                return {TransferResult::Interrupted, at};
            const int block = ChipAddress::BlockOf(c, at);
            const int offset = at - block * ChipAddress::BlockSize(c);
            const int n = std::min(start + count - at, ChipAddress::BlockSize(c) - offset);
            std::vector<I2cMessage> m{{ChipAddress::Device(c, block), false, ChipAddress::MemoryAddress(c, unsigned(offset))},
                                      {ChipAddress::Device(c, block), true, std::vector<uint8_t>(size_t(n))}};
            if (bus_.Transfer(m) != 0) {
                failure_ = QStringLiteral("the fake bus: no answer at 0x%1").arg(ChipAddress::Device(c, block), 2, 16, QLatin1Char('0'));
                return {TransferResult::SendFailed, at};
            }
            for (int k = 0; k < n; ++k) {
                image.Set(at + k, m[1].Bytes[size_t(k)]);
                if (progress)
                    progress(at + k);
            }
            at += n;
        }
        return {};
    }
    TransferOutcome WriteUnit(const chip&, int address, int, bool, const QByteArray&, const ProgressFn&) override
    {
        failure_ = QStringLiteral("the fake way reads only");
        return {TransferResult::SendFailed, address};
    }
    TransferOutcome ProbeRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out, bool& answered) override
    {
        std::vector<I2cMessage> m;
        if (!address.empty())
            m.push_back({device, false, address});
        m.push_back({device, true, std::vector<uint8_t>(size_t(count))});
        answered = bus_.Transfer(m) == 0;
        out = answered ? QByteArray(reinterpret_cast<const char*>(m.back().Bytes.data()), count) : QByteArray();
        return {};
    }
    bool SeesAcknowledge() const override { return true; }
    bool SendsAnyFirstByte() const override { return false; }
    QString FailureText() const override { return failure_; }
    bool OwnFailureWords() const override { return true; }

private:
    I2cBus& bus_;
    QString failure_;
};

class FakeOpened : public OpenedWay {
public:
    FakeOpened(const QString& port, int fill, const volatile std::sig_atomic_t* stop) : port_(port), programmer_(bus_, stop)
    {
        Eeprom& e = bus_.Add(ChipCatalogue::Default().Row);
        for (size_t n = 0; n < e.Memory.size(); ++n)
            e.Memory[n] = uint8_t(n * 7 + size_t(fill));
    }
    bool IsOpen() const override { return true; }
    ChipProgrammer& Programmer() override { return programmer_; }
    QString Shown() const override { return QStringLiteral("the fake bus (%1)").arg(port_); }

private:
    QString port_;
    I2cBus bus_;
    BusProgrammer programmer_;
};

const WayRow kFake = [] {
    WayRow r;
    r.Id = "fake";
    r.Name = "Fake bus";
    r.KeptName = "Fake bus";
    r.Noun = "a fake bus";
    r.Called = "the fake bus";
    r.PortHint = "that is fake:N";
    r.PortHelp = "fake:N, a bus in memory";
    r.ListHelp = "the fake buses";
    r.PortExample = "--port fake:0";
    r.Order = 30;
    r.Fallback = false;
    r.OwnsPort = [](const QString& port) { return port.startsWith(QLatin1String("fake:")); };
    r.DeviceOf = [](const QString&) { return QString(); };
    r.Ports = [](bool) { return std::vector<WayPort>{{{QStringLiteral("fake:0"), QStringLiteral("a bus in memory"), {}, {}, {}},
                                                     QStringLiteral("fake:0; a bus in memory"), true}}; };
    r.NoPorts = nullptr;
    r.Settings = {[] {
        WaySetting s;
        s.Key = "fill";
        s.Option = "--fake-fill";
        s.ValueName = "N";
        s.What = WaySetting::Kind::Number;
        s.Default = "0";
        s.Choices = {};
        s.Min = 0;
        s.Max = 255;
        s.Refused = "%1 takes a whole number from 0 to 255, not '%2'";
        s.Help = "the fake bus's bytes are (n * 7 + N) & 0xFF (default 0)";
        return s;
    }()};
    r.Lacks = {};
    r.Open = [](const WayOpening& o, ConnectOutcome& out) -> std::unique_ptr<OpenedWay> {
        if (o.Port != QLatin1String("fake:0")) {
            out.Failed = ConnectOutcome::Step::Open;
            out.Problem = QStringLiteral("no such fake bus: %1; there is fake:0").arg(o.Port);
            return nullptr;
        }
        return std::make_unique<FakeOpened>(o.Port, kFake.Value(o.Settings, QStringLiteral("fill")).toInt(), o.Stop);
    };
    return r;
}();

}  // namespace

BURNWICK_REGISTER_WAY(kFake);
