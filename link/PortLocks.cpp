#include "link/PortLocks.h"

#include "link/PortHolders.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#include <unistd.h>
#endif

namespace {

constexpr long MaxPid = 1L << 22; // Linux's PID_MAX_LIMIT

bool AllDigits(const QByteArray& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Alive(long pid)
{
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

// The lock file's name as QSerialPort makes it: "/dev/ttyUSB0" gives
// "LCK..ttyUSB0", "/dev/pts/5" "LCK..pts_5".
QString LockName(const QString& device)
{
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    return QStringLiteral("LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
}

// Whether a QLockFile's holder runs on this machine, as QLockFile judges it.
bool ThisMachine(const LockFileContent& c)
{
    const QByteArray ours = QSysInfo::machineUniqueId();
    if (!c.HostId.isEmpty() && !ours.isEmpty())
        return c.HostId == ours;
    return c.Host.isEmpty() || c.Host == QSysInfo::machineHostName();
}

QString RemoveIt(const QString& path, bool sudo)
{
    return QStringLiteral("if no program uses the port, remove it: %1rm %2")
        .arg(sudo ? QStringLiteral("sudo ") : QString(), path);
}

// The verdict on one lock file of the device.
PortCheck Judge(const QString& device, const QString& path, const PortPlaces& places, bool takeOver)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("%1 is locked by %2, a lock file that cannot be read (%3); %4")
                    .arg(device, path, f.errorString(), RemoveIt(path, true)),
                {}};
    const LockFileContent c = ReadLockFile(f.read(4096));
    f.close();
    if (!c.Pid)
        return {QStringLiteral("%1 is locked by %2, a lock file that %3; %4")
                    .arg(device, path, c.Why, RemoveIt(path, false)),
                {}};
    if (!ThisMachine(c))
        return {QStringLiteral("%1 is locked by %2 (process %3) on the machine %4, in %5; %6")
                    .arg(device, c.Program.isEmpty() ? QStringLiteral("a program") : c.Program, QString::number(c.Pid),
                         c.Host, path, RemoveIt(path, false)),
                {}};
    // A lock from before the machine started is stale whatever its number.
    // Otherwise the number alone counts, as lockdev and minicom judge it: a
    // number given to another program since reads as that program's (QLockFile
    // compares the executable's name with the lock's, which misjudges any
    // program that calls itself otherwise, this one's window too).
    const bool rebooted = !c.BootId.isEmpty() && c.BootId != QSysInfo::bootUniqueId();
    if (!rebooted && Alive(c.Pid))
        return {QStringLiteral("%1 is in use by %2").arg(device, ProcessText(c.Pid, places.Proc, c.Program)), {}};
    const QString stale = QStringLiteral("a stale lock file %1 of process %2, which is gone").arg(path, QString::number(c.Pid));
    if (!takeOver)
        return {QStringLiteral("%1 is locked by %2; %3").arg(device, stale, RemoveIt(path, false)), {}};
    if (!f.remove())
        return {QStringLiteral("%1 is locked by %2, and it could not be removed (%3); %4")
                    .arg(device, stale, f.errorString(), RemoveIt(path, true)),
                {}};
    return {{}, stale + QStringLiteral(", was removed")};
}

}  // namespace

LockFileContent ReadLockFile(const QByteArray& bytes)
{
    LockFileContent c;
    if (bytes.isEmpty()) {
        c.Why = QStringLiteral("is empty");
        return c;
    }
    // The binary form: the machine's int. Four characters of text read so
    // make a number far above any process number.
    if (bytes.size() == int(sizeof(int32_t))) {
        int32_t pid = 0;
        std::memcpy(&pid, bytes.constData(), sizeof pid);
        if (pid > 0 && pid <= MaxPid) {
            c.Pid = pid;
            return c;
        }
    }
    const QList<QByteArray> lines = bytes.split('\n');
    const QList<QByteArray> words = lines[0].simplified().split(' ');
    const long pid = AllDigits(words[0]) && words[0].size() <= 8 ? words[0].toLong() : 0;
    if (pid <= 0 || pid > MaxPid) {
        c.Why = QStringLiteral("holds no process number");
        return c;
    }
    c.Pid = pid;
    if (words.size() > 1) {
        c.Program = QString::fromLocal8Bit(words[1]); // "     4242 minicom root"
    } else if (lines.size() > 1 && !lines[1].isEmpty()) {
        c.Program = QString::fromUtf8(lines[1]); // QLockFile's
        c.Host = QString::fromUtf8(lines.value(2));
        c.HostId = lines.value(3);
        c.BootId = lines.value(4);
    }
    return c;
}

PortCheck CheckLockFiles(const QString& device, const PortPlaces& places, bool takeOver)
{
    // The device as named, and as what a link to it names: another program
    // locks "LCK..ttyUSB0" for /dev/serial/by-id/usb-FTDI...
    QStringList names{LockName(device)};
    const QString real = QFileInfo(device).canonicalFilePath();
    if (!real.isEmpty() && !names.contains(LockName(real)))
        names << LockName(real);
    PortCheck r;
    QStringList seen;
    for (const QString& listed : places.LockDirs) {
        // /var/lock is often /run/lock: each directory once, by its real name.
        const QString dir = QFileInfo(listed).canonicalFilePath();
        if (dir.isEmpty() || seen.contains(dir))
            continue;
        seen << dir;
        for (const QString& name : names) {
            const QString path = dir + QLatin1Char('/') + name;
            if (!QFileInfo::exists(path))
                continue;
            const PortCheck one = Judge(device, path, places, takeOver);
            if (!one.Problem.isEmpty())
                return one;
            r.Note += (r.Note.isEmpty() ? QString() : QStringLiteral("; ")) + one.Note;
        }
    }
    return r;
}

QString LockRefusedText(const QString& device, const PortPlaces& places)
{
    QStringList dirs;
    for (const QString& listed : places.LockDirs) {
        const QFileInfo dir(listed);
        if (dir.isDir() && dir.isWritable())
            return QStringLiteral("%1 could not be locked: another program may have taken it meanwhile; try again").arg(device);
        if (dir.isDir())
            dirs << listed;
    }
    return QStringLiteral("%1 could not be locked: no lock directory may be written here (%2)")
        .arg(device, dirs.join(QStringLiteral(", ")));
}
