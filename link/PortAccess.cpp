#include "link/PortAccess.h"

#include "link/PortList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// "minicom (process 4242)", from what the system knows of the process.
QString Process(long pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    if (name.isEmpty())
        name = QStringLiteral("another program");
    return QStringLiteral("%1 (process %2)").arg(name).arg(pid);
}

bool Alive(long pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// The holder of the lock file where the system keeps them ("LCK..ttyUSB0").
long LockFileHolder(const QString& device)
{
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : QFileInfo(device).fileName();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char* dir : {"/run/lock", "/var/lock"}) {
        QFile f(QStringLiteral("%1/LCK..%2").arg(QLatin1String(dir), name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const long pid = QString::fromLatin1(f.readLine()).trimmed().toLong(&ok);
        if (ok && pid != ::getpid() && Alive(pid))
            return pid;
    }
    return 0;
}

// The holder of a flock on the device, from the kernel's table of locks.
long FlockHolder(const struct stat& st)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    const QString id = QStringLiteral("%1:%2:%3")
                           .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(qulonglong(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // 1: FLOCK ADVISORY WRITE 4242 00:05:1047 0 EOF
        if (f.size() >= 6 && f[1] == QLatin1String("FLOCK") && f[5] == id && f[4].toLong() != ::getpid())
            return f[4].toLong();
    }
    return 0;
}

// A process other than this one with the device open.
long OpenedBy(const QString& device)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const long pid = entry.toLong(&ok);
        if (!ok || pid == ::getpid())
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == target)
                return pid;
    }
    return 0;
}
#endif

}  // namespace

QString PortOpenProblem(const QString& device)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(device);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            return QString();
        QStringList there;
        for (const PortInfo& p : FoundPorts())
            there << p.Device;
        return QStringLiteral("no such port: %1; %2")
            .arg(device, there.isEmpty() ? QStringLiteral("no serial port is found on this machine")
                                         : QStringLiteral("the ports here: %1").arg(there.join(QStringLiteral(", "))));
    }
    if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        const group* g = ::getgrgid(st.st_gid);
        const QString name = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
        // Joining the group helps only where the group may read and write it.
        if ((st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP))
            return QStringLiteral("permission denied on %1: it belongs to the group %2; join it with "
                                  "`sudo usermod -aG %2 $USER` and log in again")
                .arg(device, name);
        return QStringLiteral("permission denied on %1: only its owner may open it").arg(device);
    }
    long holder = LockFileHolder(device);
    if (!holder)
        holder = FlockHolder(st);
    if (!holder) {
        // Held open exclusively (TIOCEXCL) by a program that takes no lock.
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        else if (errno == EBUSY)
            holder = OpenedBy(device);
        if (fd < 0 && errno == EBUSY && !holder)
            return QStringLiteral("%1 is in use by another program").arg(device);
    }
    if (holder)
        return QStringLiteral("%1 is in use by %2").arg(device, Process(holder));
#else
    Q_UNUSED(device);
#endif
    return QString();
}

bool LockPort(int fd)
{
#ifdef Q_OS_UNIX
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
#else
    Q_UNUSED(fd);
    return true;
#endif
}
