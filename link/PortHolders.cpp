#include "link/PortHolders.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

bool IsPseudoTerminal(const struct stat& device)
{
#ifdef Q_OS_UNIX
    if (!S_ISCHR(device.st_mode))
        return false;
    const unsigned m = major(device.st_rdev);
    // Slaves: Unix98 136-143, BSD 3; masters: 128-135, BSD 2, /dev/ptmx (5, 2).
    return (m >= 128 && m <= 143) || m == 2 || m == 3 || device.st_rdev == makedev(5, 2);
#else
    Q_UNUSED(device);
    return false;
#endif
}

long OpenedBy(const struct stat& device, const QString& proc)
{
#ifdef Q_OS_UNIX
    const QDir table(proc);
    for (const QString& entry : table.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const long pid = entry.toLong(&ok);
        if (!ok || pid <= 0 || pid == long(::getpid()))
            continue;
        const QString fdDir = QStringLiteral("%1/%2/fd").arg(proc, entry);
        // Another user's descriptors cannot be listed, except by root.
        for (const QString& fd : QDir(fdDir).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            const QByteArray link = QFile::encodeName(fdDir + QLatin1Char('/') + fd);
            // Pipes and sockets ("pipe:[36123]") are no device.
            char target[2];
            if (::readlink(link.constData(), target, sizeof target) < 1 || target[0] != '/')
                continue;
            struct stat st {};
            if (::stat(link.constData(), &st) == 0 && S_ISCHR(st.st_mode)
                && st.st_rdev == device.st_rdev)
                return pid;
        }
    }
#else
    Q_UNUSED(device);
    Q_UNUSED(proc);
#endif
    return 0;
}

QString ProcessText(long pid, const QString& proc, const QString& named)
{
    QFile comm(QStringLiteral("%1/%2/comm").arg(proc, QString::number(pid)));
    QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    if (name.isEmpty())
        name = named;
    if (name.isEmpty())
        name = QStringLiteral("another program");
    return QStringLiteral("%1 (process %2)").arg(name, QString::number(pid));
}
