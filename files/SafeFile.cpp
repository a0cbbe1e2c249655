#include "files/SafeFile.h"

#include "base/Texts.h"
#include "base/Translation.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <qplatformdefs.h>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString Failure(const char* text, const QString& fileName, const QString& why)
{
    QString message = Tr8(text).arg(fileName);
    if (!why.isEmpty())
        message += QStringLiteral(" (%1)").arg(why);
    return message;
}

QString TooLarge(qint64 size)
{
    return QStringLiteral("%1 bytes: larger than any chip's image (at most %2 MiB is read)").arg(size).arg(MaxImageFileBytes >> 20);
}

QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Writes all of data into a file opened over what is there (a device, a
// file written in place, or a new file).
bool WriteAll(QIODevice& f, const QByteArray& data)
{
    // A write that fills the disk takes what fits and returns short, with no
    // error; only the next one fails with the system's reason ("No space left
    // on device"), which the message must carry.
    for (qsizetype done = 0; done < data.size();) {
        const qint64 n = f.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += qsizetype(n);
    }
    return true;
}

QString WriteInto(QFile& f, const QString& shown, const QByteArray& data)
{
    return WriteAll(f, data) ? QString() : Failure(Texts::CannotWriteFile, shown, f.errorString());
}

// The name as Qt shows it, and whether that text names the same file.
QString Shown(const QByteArray& name, bool* exact)
{
    const QString shown = QFile::decodeName(name);
    *exact = QFile::encodeName(shown) == name;
    return shown;
}

#ifdef Q_OS_LINUX
// Writes into an open descriptor (taken over), from its start.
QString WriteInPlace(int fd, bool truncate, const QString& shown, const QByteArray& data)
{
    QFile f;
    if (!f.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Failure(Texts::CannotCreateFile, shown, f.errorString());
    }
    if (truncate && !f.resize(0))
        return Failure(Texts::CannotWriteFile, shown, f.errorString());
    return WriteInto(f, shown, data);
}
#endif

}  // namespace

QString ImageFileRefused(const QByteArray& name)
{
    QT_STATBUF st;
    if (QT_STAT(name.constData(), &st) != 0)
        return SystemReason();
    // A pipe would block the program, a device could be endless.
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder, not a regular file");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (qint64(st.st_size) > MaxImageFileBytes)
        return TooLarge(qint64(st.st_size));
    return QString();
}

QString ReadWholeFile(const QString& fileName, QByteArray& data)
{
    const QString refused = ImageFileRefused(QFile::encodeName(fileName));
    if (!refused.isEmpty())
        return Failure(Texts::CannotOpenFile, fileName, refused);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return Failure(Texts::CannotOpenFile, fileName, f.errorString());
    // It may have grown since it was looked at.
    if (f.size() > MaxImageFileBytes)
        return Failure(Texts::CannotOpenFile, fileName, TooLarge(f.size()));
    data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Failure(Texts::CannotOpenFile, fileName, f.errorString());
    return QString();
}

QString ReadWholeFileNamed(const QByteArray& name, QByteArray& data)
{
    bool exact = false;
    const QString shown = Shown(name, &exact);
#ifdef Q_OS_LINUX
    if (!exact) {
        // Not blocking on a pipe: what is not a regular file is refused.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return Failure(Texts::CannotOpenFile, shown, SystemReason());
        const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
        QString message = ReadWholeFile(path, data);
        ::close(fd);
        return message.replace(path, shown);
    }
#endif
    return ReadWholeFile(shown, data);
}

QString WriteWholeFile(const QString& fileName, const QByteArray& data)
{
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        // A device takes the bytes as they are written; nothing else that is
        // not a regular file (a folder, a pipe) is written to, or replaced.
        QT_STATBUF st;
        if (QT_STAT(QFile::encodeName(fileName).constData(), &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)))
            return Failure(Texts::CannotCreateFile, fileName, QStringLiteral("not a regular file"));
        QFile device(fileName);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return Failure(Texts::CannotCreateFile, fileName, device.errorString());
        return WriteInto(device, fileName, data);
    }
    QSaveFile f(fileName);
    // In a folder the user may not write, a file the user may write is
    // written in place.
    f.setDirectWriteFallback(true);
    // Unbuffered: a failed write is then seen at the write, with its reason,
    // not later in a flush that keeps none.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failure(Texts::CannotCreateFile, fileName, f.errorString());
    if (!WriteAll(f, data) || !f.commit()) {
        const QString why = f.errorString();
        f.cancelWriting();
        return Failure(Texts::CannotWriteFile, fileName, why);
    }
    return QString();
}

QString WriteWholeFileNamed(const QByteArray& name, const QByteArray& data)
{
    bool exact = false;
    const QString shown = Shown(name, &exact);
#ifdef Q_OS_LINUX
    if (!exact) {
        const int slash = name.lastIndexOf('/');
        const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
        const QByteArray base = name.mid(slash + 1);
        const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            return Failure(Texts::CannotCreateFile, shown, SystemReason());
        struct stat st {};
        const bool exists = ::fstatat(dirFd, base.constData(), &st, 0) == 0;
        QString message;
        if (exists && !S_ISREG(st.st_mode)) {
            // A device is written into; nothing else is written to, or replaced.
            const bool device = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
            const int fd = device ? ::openat(dirFd, base.constData(), O_WRONLY | O_CLOEXEC) : -1;
            if (fd >= 0)
                message = WriteInPlace(fd, false, shown, data);
            else
                message = Failure(Texts::CannotCreateFile, shown, device ? SystemReason() : QStringLiteral("not a regular file"));
            ::close(dirFd);
            return message;
        }
        // The whole file goes into a new one beside it, under a name Qt can
        // carry, which then takes the file's name.
        const QByteArray part = ".burnwick-" + QByteArray::number(qint64(::getpid())) + ".part";
        const QString partPath = QStringLiteral("/proc/self/fd/%1/").arg(dirFd) + QString::fromLatin1(part);
        message = WriteWholeFile(partPath, data);
        if (message.isEmpty()) {
            if (exists)
                ::fchmodat(dirFd, part.constData(), st.st_mode & 07777, 0);
            if (::renameat(dirFd, part.constData(), dirFd, base.constData()) != 0) {
                message = Failure(Texts::CannotWriteFile, shown, SystemReason());
                ::unlinkat(dirFd, part.constData(), 0);
            }
        } else if (exists) {
            // In a folder the user may not write, a file the user may write
            // is written in place.
            const int fd = ::openat(dirFd, base.constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0)
                message = WriteInPlace(fd, true, shown, data);
        }
        message.replace(partPath, shown);
        ::close(dirFd);
        return message;
    }
#endif
    return WriteWholeFile(shown, data);
}
