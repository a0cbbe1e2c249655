// Connecting to a CH341A: which board the port text names, and why one
// cannot be had, in words a user can act on.
#include "transfer/Connection.h"

#include "link/PortHolders.h"
#include "transfer/Ch341Programmer.h"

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

}  // namespace

ConnectOutcome Connection::OpenCh341(const ConnectRequest& r)
{
    ConnectOutcome out;
    out.Failed = ConnectOutcome::Step::Open;
    const std::vector<Ch341Board> all = FoundCh341Boards();
    const std::vector<Ch341Board> boards = FoundCh341Programmers();
    const QString path = Ch341PortPathOf(r.Port);
    const Ch341Board* board = nullptr;
    for (const Ch341Board& b : boards)
        if (path.isEmpty() || b.PortPath == path)
            board = board ? board : &b;
    if (!board) {
        out.Problem = path.isEmpty() || boards.empty()
                          ? NoBoard(all)
                          : QStringLiteral("no CH341A is plugged in at USB port %1; plugged in: %2").arg(path, Names(boards));
        return out;
    }
    if (path.isEmpty() && boards.size() > 1) {
        out.Usage = true;
        out.Problem = QStringLiteral("%1 CH341A boards are plugged in: %2; name the one to use").arg(boards.size()).arg(Names(boards));
        return out;
    }
    // A driver that makes the board an I2C adapter may be serving other
    // programs through it: it is left alone, and the adapter is the way.
    if (!board->I2cAdapter.isEmpty()) {
        out.Usage = true;
        out.Problem = QStringLiteral("%1 is driven by the kernel's %2 driver, which makes it the I2C adapter %3; other "
                                     "programs may be using that adapter, so the board is not taken from it: use --port %3 "
                                     "(Hardware > Linux I2C adapter)")
                          .arg(board->Shown(), board->Driver.isEmpty() ? QStringLiteral("I2C") : board->Driver, board->I2cAdapter);
        return out;
    }
    switch (ch341_.Open(*board)) {
    case Ch341Usb::Ok: break;
    case Ch341Usb::Denied: out.Problem = Denied(*board); return out;
    case Ch341Usb::Busy: out.Problem = Claimed(*board); return out;
    case Ch341Usb::Gone: out.Problem = QStringLiteral("%1 is gone: was it unplugged?").arg(board->Shown()); return out;
    default: out.Reason = ch341_.ErrorText(); return out;
    }
    // Firmware that does not know the request stalls it: it answers all the same.
    uint16_t version = 0;
    const Ch341Usb::Error answer = ch341_.Version(version);
    if (answer != Ch341Usb::Ok && answer != Ch341Usb::Stalled) {
        out.Problem = QStringLiteral("%1 does not answer: %2").arg(board->Shown(), ch341_.ErrorText());
        ch341_.Close();
        return out;
    }
    if (!board->Driver.isEmpty())
        out.Note = QStringLiteral("the kernel's %1 driver is detached from %2 while Burnwick uses it, and gets it back "
                                  "afterwards")
                       .arg(board->Driver, board->Shown());
    board_ = *board;
    khz_ = r.I2cKhz;
    programmer_ = std::make_unique<Ch341Programmer>(ch341_, board_, r.I2cKhz);
    out.Failed = ConnectOutcome::Step::Done;
    return out;
}
