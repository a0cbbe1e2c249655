// The CH341A USB programmer through libusb: which board the port text
// names, its clock, and why one cannot be had, in words a user can act on.
#include "ways/Way.h"

#include "link/Ch341Boards.h"
#include "link/Ch341Usb.h"
#include "link/PortHolders.h"
#include "transfer/Ch341Programmer.h"
#include "transfer/ChipLimits.h"

#include <QFile>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QString Names(const std::vector<Ch341Board>& boards)
{
    QStringList names;
    for (const Ch341Board& b : boards)
        names << b.Name();
    return names.join(QStringLiteral(", "));
}

// None in programmer mode: what there is instead.
QString NoBoard(const std::vector<Ch341Board>& all)
{
    for (const Ch341Board& b : all)
        if (b.SerialMode)
            return QStringLiteral("no CH341A is plugged in in programmer mode; the CH341 at USB port %1%2 is in serial mode "
                                  "(USB 1a86:5523): set its jumper to programmer mode (I2C/SPI) and plug it in again")
                .arg(b.PortPath, b.Tty.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(b.Tty));
    return QStringLiteral("no CH341A is plugged in (no USB device 1a86:5512): plug it in with its jumper on programmer "
                          "mode (I2C/SPI)");
}

QString Denied(const Ch341Board& b)
{
    return QStringLiteral("permission denied on %1 (%2): the package's udev rule gives the board to the user logged in "
                          "at the machine; from a checkout, install it as the README says (packaging/udev/"
                          "60-burnwick-ch341a.rules into /etc/udev/rules.d, then sudo udevadm control --reload-rules and "
                          "sudo udevadm trigger) and plug the board in again")
        .arg(b.Node(), b.Shown());
}

QString Claimed(const Ch341Board& b)
{
    long holder = 0;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(b.Node()).constData(), &st) == 0)
        holder = OpenedBy(st, QStringLiteral("/proc"));
#endif
    return QStringLiteral("%1 is claimed by %2: close it and try again")
        .arg(b.Shown(), holder ? ProcessText(holder, QStringLiteral("/proc")) : QStringLiteral("another program"));
}


class Ch341Opened : public OpenedWay {
public:
    Ch341Opened(const Ch341Board& board, int khz, const volatile std::sig_atomic_t* stop)
        : board_(board), khz_(khz), programmer_(usb_, board_, khz, stop)
    {
    }

    bool IsOpen() const override { return usb_.IsOpen(); }
    ChipProgrammer& Programmer() override { return programmer_; }
    QString Shown() const override { return board_.Shown(); }
    QString Refusal(const chip& c, bool write, const QString& granted) const override
    {
        (void)write;
        (void)granted;
        return ChipLimits::ClockRefusal(c, khz_);
    }

    Ch341Usb& Usb() { return usb_; }

private:
    Ch341Usb usb_;
    Ch341Board board_;
    int khz_;
    Ch341Programmer programmer_;
};

std::unique_ptr<OpenedWay> OpenCh341(const WayOpening& o, ConnectOutcome& out);

const WayRow kCh341 = [] {
    WayRow r;
    r.Id = "ch341a";
    r.Name = "CH341A (USB)";
    r.KeptName = "CH341A";
    r.Noun = "a CH341A";
    r.Called = "the CH341A";
    r.PortHint = "that is ch341a, or ch341a:PORT-PATH where there are several";
    r.PortHelp = "ch341a, the CH341A USB programmer plugged in (with several, ch341a:PORT-PATH as ports lists "
                "them: ch341a:1-1.2)";
    r.ListHelp = "the CH341A boards (name, USB bus and port)";
    r.PortExample = "--port ch341a";
    r.Order = 20;
    r.Fallback = false;
    r.OwnsPort = [](const QString& port) { return IsCh341PortText(port); };
    r.DeviceOf = [](const QString&) { return QString(); };
    // a USB board, found when connecting
    r.Ports = [](bool) {
        std::vector<WayPort> ports;
        for (const Ch341Board& b : FoundCh341Boards()) {
            if (b.SerialMode) {
                const QString tty = b.Tty.isEmpty() ? QStringLiteral("usb:") + b.PortPath : b.Tty;
                ports.push_back({{tty, QString(), {}, {}, {}},
                                 QStringLiteral("%1; CH341 in serial mode (USB 1a86:5523), bus %2 port %3: set its jumper to "
                                                "programmer mode (I2C/SPI) to reach a chip with it")
                                     .arg(tty)
                                     .arg(b.Bus)
                                     .arg(b.PortPath),
                                 false});
                continue;
            }
            QString line = QStringLiteral("%1; %2").arg(b.Name(), b.Description());
            if (!b.I2cAdapter.isEmpty())
                line += QStringLiteral("; driven by %1 as %2: use --port %2").arg(b.Driver, b.I2cAdapter);
            else if (!b.Driver.isEmpty())
                line += QStringLiteral("; held by the kernel's %1 driver, detached while Burnwick uses it").arg(b.Driver);
            ports.push_back({{b.Name(), b.Description(), {}, {}, {}}, line, true});
        }
        return ports;
    };
    r.NoPorts = nullptr;
    r.Settings = {
        [] {
            WaySetting s;
            s.Key = "khz";
            s.Option = "--i2c-khz";
            s.ValueName = "KHZ";
            s.What = WaySetting::Kind::Number;
            s.Default = "100";
            s.Choices = {QStringLiteral("20"), QStringLiteral("100"), QStringLiteral("400"), QStringLiteral("750")};
            s.Refused = "%1 takes 20, 100, 400 or 750, not '%2'";
            s.Help = "the CH341A's I2C clock: 20, 100, 400 or 750 (default 100, which every chip of the list "
              "takes)";
            return s;
        }(),
    };
    r.Lacks = {};
    r.Open = OpenCh341;
    return r;
}();

std::unique_ptr<OpenedWay> OpenCh341(const WayOpening& o, ConnectOutcome& out)
{
    out.Failed = ConnectOutcome::Step::Open;
    const std::vector<Ch341Board> all = FoundCh341Boards();
    const std::vector<Ch341Board> boards = FoundCh341Programmers();
    const QString path = Ch341PortPathOf(o.Port);
    const Ch341Board* board = nullptr;
    for (const Ch341Board& b : boards)
        if (path.isEmpty() || b.PortPath == path)
            board = board ? board : &b;
    if (!board) {
        out.Problem = path.isEmpty() || boards.empty()
                          ? NoBoard(all)
                          : QStringLiteral("no CH341A is plugged in at USB port %1; plugged in: %2").arg(path, Names(boards));
        return nullptr;
    }
    if (path.isEmpty() && boards.size() > 1) {
        out.Usage = true;
        out.Problem = QStringLiteral("%1 CH341A boards are plugged in: %2; name the one to use").arg(boards.size()).arg(Names(boards));
        return nullptr;
    }
    // A driver that makes the board an I2C adapter may be serving other
    // programs through it: it is left alone, and the adapter is the way.
    if (!board->I2cAdapter.isEmpty()) {
        out.Usage = true;
        out.Problem = QStringLiteral("%1 is driven by the kernel's %2 driver, which makes it the I2C adapter %3; other "
                                     "programs may be using that adapter, so the board is not taken from it: use --port %3 "
                                     "(Hardware > Linux I2C adapter)")
                          .arg(board->Shown(), board->Driver.isEmpty() ? QStringLiteral("I2C") : board->Driver, board->I2cAdapter);
        return nullptr;
    }
    const int khz = kCh341.Value(o.Settings, QStringLiteral("khz")).toInt();
    auto way = std::make_unique<Ch341Opened>(*board, khz, o.Stop);
    Ch341Usb& usb = way->Usb();
    switch (usb.Open(*board)) {
    case Ch341Usb::Ok: break;
    case Ch341Usb::Denied: out.Problem = Denied(*board); return nullptr;
    case Ch341Usb::Busy: out.Problem = Claimed(*board); return nullptr;
    case Ch341Usb::Gone: out.Problem = QStringLiteral("%1 is gone: was it unplugged?").arg(board->Shown()); return nullptr;
    default: out.Reason = usb.ErrorText(); return nullptr;
    }
    // Firmware that does not know the request stalls it: it answers all the same.
    uint16_t version = 0;
    const Ch341Usb::Error answer = usb.Version(version);
    if (answer != Ch341Usb::Ok && answer != Ch341Usb::Stalled) {
        out.Problem = QStringLiteral("%1 does not answer: %2").arg(board->Shown(), usb.ErrorText());
        return nullptr;
    }
    if (!board->Driver.isEmpty())
        out.Note = QStringLiteral("the kernel's %1 driver is detached from %2 while Burnwick uses it, and gets it back "
                                  "afterwards")
                       .arg(board->Driver, board->Shown());
    out.Failed = ConnectOutcome::Step::Done;
    return way;
}

}  // namespace

BURNWICK_REGISTER_WAY(kCh341);
