#include "link/PortAccess.h"

#include "link/PortHolders.h"
#include "link/PortList.h"

#include <QFile>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The holder of a flock on the device, from the kernel's table of locks.
long FlockHolder(const struct stat& st, const QString& proc)
{
    QFile locks(proc + QStringLiteral("/locks"));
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
#endif

}  // namespace

QString PortOpenProblem(const QString& device, const PortPlaces& places)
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
    const QString locked = CheckLockFiles(device, places, false).Problem;
    if (!locked.isEmpty())
        return locked;
    long holder = FlockHolder(st, places.Proc);
    if (!holder) {
        // Held open exclusively (TIOCEXCL) by a program that takes no lock.
        // The simulator holds a pseudo-terminal's slave too: there the
        // descriptors cannot tell the holder.
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        else if (errno == EBUSY && !IsPseudoTerminal(st))
            holder = OpenedBy(st, places.Proc);
        if (fd < 0 && errno == EBUSY && !holder)
            return QStringLiteral("%1 is in use by another program").arg(device);
    }
    if (holder)
        return QStringLiteral("%1 is in use by %2").arg(device, ProcessText(holder, places.Proc));
#else
    Q_UNUSED(device);
    Q_UNUSED(places);
#endif
    return QString();
}

PortCheck CheckPortBeforeOpen(const QString& device, const PortPlaces& places)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(device);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || ::access(path.constData(), R_OK | W_OK) != 0)
        return {};
    // Another program with the line open, whether it took a lock or not: two
    // programs must not share it. TIOCEXCL keeps out those that come later,
    // but not root, nor those that came before.
    if (S_ISCHR(st.st_mode) && !IsPseudoTerminal(st)) {
        if (const long pid = OpenedBy(st, places.Proc))
            return {QStringLiteral("%1 is in use by %2").arg(device, ProcessText(pid, places.Proc)), {}};
    }
    return CheckLockFiles(device, places, true);
#else
    Q_UNUSED(device);
    Q_UNUSED(places);
    return {};
#endif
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
