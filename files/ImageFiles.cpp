#include "files/ImageFiles.h"

#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "files/SRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <qplatformdefs.h>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString NameEnding(const QString& name)
{
    QString e = name.right(3);
    for (QChar& c : e)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return e;
}

FileKind KindByName(const QString& name)
{
    if (NameEnding(name) == QLatin1String("HEX"))
        return FileKind::IntelHex;
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".s28")))
        return FileKind::SRecord24;
    if (lower.endsWith(QLatin1String(".s37")))
        return FileKind::SRecord32;
    if (lower.endsWith(QLatin1String(".s19")) || lower.endsWith(QLatin1String(".srec")) || lower.endsWith(QLatin1String(".mot")))
        return FileKind::SRecord16;
    return FileKind::Binary;
}

namespace {

// Places the bytes of a binary image; those the data does not reach keep what they held.
void LoadBinBytes(const QByteArray& data, ByteImage& image, const ProgressFn& progress)
{
    const int size = image.Size();
    for (int a = 0; a < size && a < data.size(); ++a) {
        image.Set(a, uint8_t(data[a]));
        if (a % 16 == 0 && progress)
            progress(a * 100 / size);
    }
    if (progress)
        progress(100);
}

FileOutcome IoFailure(const char* text, const QString& fileName, const QString& why)
{
    FileOutcome r;
    r.Ok = false;
    r.IoError = true;
    r.Message = Tr8(text).arg(fileName);
    if (!why.isEmpty())
        r.Message += QStringLiteral(" (%1)").arg(why);
    return r;
}

// An image that lacks a byte is not saved: false with r saying why.
bool ImageWhole(const ByteImage& image, FileOutcome& r)
{
    const int bad = image.FirstMissing();
    if (bad < 0)
        return true;
    r.Ok = false;
    r.Message = Tr8(Texts::BadHexPair).arg(Hex4(bad));
    r.BadByte = bad;
    return false;
}

bool WriteImage(QIODevice& f, FileKind kind, const ByteImage& image, const ProgressFn& progress)
{
    const QByteArray data = kind == FileKind::Binary     ? image.Bytes()
                            : kind == FileKind::IntelHex ? SaveHexText(image, progress)
                                                         : SaveSRecordText(image, kind == FileKind::SRecord16   ? 2
                                                                                  : kind == FileKind::SRecord24 ? 3
                                                                                                                : 4,
                                                                           progress);
    return f.write(data) == data.size();
}

// Writes the image into a file opened over what is there (a device, or a
// file written in place).
FileOutcome WriteInto(QFile& f, const QString& shown, FileKind kind, const ByteImage& image, const ProgressFn& progress)
{
    if (!WriteImage(f, kind, image, progress))
        return IoFailure(Texts::CannotWriteFile, shown, f.errorString());
    return FileOutcome{};
}

}  // namespace

FileOutcome LoadImageFile(const QString& fileName, FileKind kind, ByteImage& image, const ProgressFn& progress,
                          const CorruptHexQuestion& loadCorrupt, bool skipStartRecords)
{
    const int chipSize = image.Size();
    // A pipe would block the program, a device could be endless.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return IoFailure(Texts::CannotOpenFile, fileName, QStringLiteral("not a regular file"));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return IoFailure(Texts::CannotOpenFile, fileName, f.errorString());
    if (f.size() > MaxImageFileBytes)
        return IoFailure(Texts::CannotOpenFile, fileName,
                         QStringLiteral("%1 bytes: larger than any chip's image").arg(f.size()));
    FileOutcome r;
    if (kind == FileKind::Binary) {
        const QByteArray data = f.read(chipSize);
        if (f.error() != QFileDevice::NoError)
            return IoFailure(Texts::CannotOpenFile, fileName, f.errorString());
        r.Beyond = f.size() > chipSize ? long(f.size() - chipSize) : 0;
        r.Covered = long(data.size());
        LoadBinBytes(data, image, progress);
        return r;
    }
    const QByteArray text = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return IoFailure(Texts::CannotOpenFile, fileName, f.errorString());
    const bool srec = IsSRecord(kind);
    r.CorruptLine = srec ? FirstCorruptSRecordLine(text, chipSize) : FirstCorruptHexLine(text, skipStartRecords);
    if (r.CorruptLine && !(loadCorrupt && loadCorrupt(r.CorruptLine))) {
        r.Ok = false;
        r.Declined = true;
        r.Message = Tr8(srec ? Texts::SRecordCorrupt : Texts::HexCorrupt).arg(r.CorruptLine);
        return r;
    }
    HexLoadStats stats;
    stats.SkipStartRecords = skipStartRecords;
    r.HexResult = srec ? LoadSRecordText(text, image, progress, &stats) : LoadHexText(text, image, progress, &stats);
    r.Beyond = stats.Dropped;
    r.Covered = stats.Covered;
    if (r.HexResult != HexLoadResult::Ended) {
        r.Ok = false;
        r.Message = Tr8(HexLoadFailureText(r.HexResult));
        r.StopLine = stats.StopLine;
    }
    return r;
}

FileOutcome SaveImageFile(const QString& fileName, FileKind kind, const ByteImage& image, const ProgressFn& progress)
{
    FileOutcome r;
    if (!ImageWhole(image, r))
        return r;
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        // A device takes the image as it is written; nothing else that is
        // not a regular file (a folder, a pipe) is written to, or replaced.
        QT_STATBUF st;
        if (QT_STAT(QFile::encodeName(fileName).constData(), &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)))
            return IoFailure(Texts::CannotCreateFile, fileName, QStringLiteral("not a regular file"));
        QFile device(fileName);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return IoFailure(Texts::CannotCreateFile, fileName, device.errorString());
        return WriteInto(device, fileName, kind, image, progress);
    }
    QSaveFile f(fileName);
    // In a folder the user may not write, a file the user may write is
    // written in place.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        return IoFailure(Texts::CannotCreateFile, fileName, f.errorString());
    if (!WriteImage(f, kind, image, progress) || !f.commit()) {
        const QString why = f.errorString();
        f.cancelWriting();
        return IoFailure(Texts::CannotWriteFile, fileName, why);
    }
    return r;
}

namespace {

// The name as Qt shows it, and whether that text names the same file.
QString Shown(const QByteArray& name, bool* exact)
{
    const QString shown = QFile::decodeName(name);
    *exact = QFile::encodeName(shown) == name;
    return shown;
}

#ifdef Q_OS_LINUX
QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Writes the image into an open descriptor (taken over), from its start.
FileOutcome WriteInPlace(int fd, bool truncate, const QString& shown, FileKind kind, const ByteImage& image,
                         const ProgressFn& progress)
{
    QFile f;
    if (!f.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return IoFailure(Texts::CannotCreateFile, shown, f.errorString());
    }
    if (truncate && !f.resize(0))
        return IoFailure(Texts::CannotWriteFile, shown, f.errorString());
    return WriteInto(f, shown, kind, image, progress);
}
#endif

}  // namespace

FileOutcome LoadImageFileNamed(const QByteArray& name, FileKind kind, ByteImage& image, const ProgressFn& progress,
                               const CorruptHexQuestion& loadCorrupt, bool skipStartRecords)
{
    bool exact = false;
    const QString shown = Shown(name, &exact);
#ifdef Q_OS_LINUX
    if (!exact) {
        // Not blocking on a pipe: the load refuses what is not a regular file.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return IoFailure(Texts::CannotOpenFile, shown, SystemReason());
        const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
        FileOutcome r = LoadImageFile(path, kind, image, progress, loadCorrupt, skipStartRecords);
        ::close(fd);
        r.Message.replace(path, shown);
        return r;
    }
#endif
    return LoadImageFile(shown, kind, image, progress, loadCorrupt, skipStartRecords);
}

FileOutcome SaveImageFileNamed(const QByteArray& name, FileKind kind, const ByteImage& image,
                               const ProgressFn& progress)
{
    bool exact = false;
    const QString shown = Shown(name, &exact);
#ifdef Q_OS_LINUX
    if (!exact) {
        FileOutcome refused;
        if (!ImageWhole(image, refused))
            return refused;
        const int slash = name.lastIndexOf('/');
        const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
        const QByteArray base = name.mid(slash + 1);
        const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            return IoFailure(Texts::CannotCreateFile, shown, SystemReason());
        struct stat st {};
        const bool exists = ::fstatat(dirFd, base.constData(), &st, 0) == 0;
        FileOutcome r;
        if (exists && !S_ISREG(st.st_mode)) {
            // A device is written into; nothing else is written to, or replaced.
            const int fd = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? ::openat(dirFd, base.constData(), O_WRONLY | O_CLOEXEC) : -1;
            if (fd >= 0)
                r = WriteInPlace(fd, false, shown, kind, image, progress);
            else
                r = IoFailure(Texts::CannotCreateFile, shown,
                              S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? SystemReason() : QStringLiteral("not a regular file"));
            ::close(dirFd);
            return r;
        }
        // The whole image goes into a new file beside it, under a name Qt
        // can carry, which then takes the file's name.
        const QByteArray part = ".burnwick-" + QByteArray::number(qint64(::getpid())) + ".part";
        const QString partPath = QStringLiteral("/proc/self/fd/%1/").arg(dirFd) + QString::fromLatin1(part);
        r = SaveImageFile(partPath, kind, image, progress);
        if (r.Ok) {
            if (exists)
                ::fchmodat(dirFd, part.constData(), st.st_mode & 07777, 0);
            if (::renameat(dirFd, part.constData(), dirFd, base.constData()) != 0) {
                r = IoFailure(Texts::CannotWriteFile, shown, SystemReason());
                ::unlinkat(dirFd, part.constData(), 0);
            }
        } else if (exists && r.IoError) {
            // In a folder the user may not write, a file the user may write
            // is written in place.
            const int fd = ::openat(dirFd, base.constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0)
                r = WriteInPlace(fd, true, shown, kind, image, progress);
        }
        r.Message.replace(partPath, shown);
        ::close(dirFd);
        return r;
    }
#endif
    return SaveImageFile(shown, kind, image, progress);
}
