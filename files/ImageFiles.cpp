#include "files/ImageFiles.h"

#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "files/SRecord.h"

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

bool WriteImage(QIODevice& f, FileKind kind, const ByteImage& image, const ProgressFn& progress, int baseAddress)
{
    const QByteArray data = kind == FileKind::Binary     ? image.Bytes()
                            : kind == FileKind::IntelHex ? SaveHexText(image, progress, baseAddress)
                                                         : SaveSRecordText(image, kind == FileKind::SRecord16   ? 2
                                                                                  : kind == FileKind::SRecord24 ? 3
                                                                                                                : 4,
                                                                           progress, baseAddress);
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

// Writes the image into a file opened over what is there (a device, or a
// file written in place).
FileOutcome WriteInto(QFile& f, const QString& shown, FileKind kind, const ByteImage& image, const ProgressFn& progress,
                      int baseAddress)
{
    if (!WriteImage(f, kind, image, progress, baseAddress))
        return IoFailure(Texts::CannotWriteFile, shown, f.errorString());
    return FileOutcome{};
}

}  // namespace

namespace {

QString TooLarge(qint64 size)
{
    return QStringLiteral("%1 bytes: larger than any chip's image (at most %2 MiB is read)").arg(size).arg(MaxImageFileBytes >> 20);
}

}  // namespace

QString ImageFileRefused(const QByteArray& name)
{
    QT_STATBUF st;
    if (QT_STAT(name.constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // A pipe would block the program, a device could be endless.
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder, not a regular file");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (qint64(st.st_size) > MaxImageFileBytes)
        return TooLarge(qint64(st.st_size));
    return QString();
}

FileOutcome LoadImageFile(const QString& fileName, FileKind kind, ByteImage& image, const ProgressFn& progress,
                          const CorruptFileQuestion& loadCorrupt, bool skipStartRecords)
{
    const int chipSize = image.Size();
    const QString refused = ImageFileRefused(QFile::encodeName(fileName));
    if (!refused.isEmpty())
        return IoFailure(Texts::CannotOpenFile, fileName, refused);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return IoFailure(Texts::CannotOpenFile, fileName, f.errorString());
    if (f.size() > MaxImageFileBytes)
        return IoFailure(Texts::CannotOpenFile, fileName, TooLarge(f.size()));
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
    LoadStats stats;
    stats.SkipStartRecords = skipStartRecords;
    r.Records = srec ? LoadSRecordText(text, image, progress, &stats) : LoadHexText(text, image, progress, &stats);
    r.Beyond = stats.Dropped;
    r.Covered = stats.Covered;
    if (r.Records != RecordLoadResult::Ended) {
        r.Ok = false;
        r.Message = Tr8(RecordLoadFailureText(r.Records));
        r.StopLine = stats.StopLine;
    }
    return r;
}

FileOutcome SaveImageFile(const QString& fileName, FileKind kind, const ByteImage& image, const ProgressFn& progress,
                          int baseAddress)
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
        return WriteInto(device, fileName, kind, image, progress, baseAddress);
    }
    QSaveFile f(fileName);
    // In a folder the user may not write, a file the user may write is
    // written in place.
    f.setDirectWriteFallback(true);
    // Unbuffered: a failed write is then seen at the write, with its reason,
    // not later in a flush that keeps none.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return IoFailure(Texts::CannotCreateFile, fileName, f.errorString());
    if (!WriteImage(f, kind, image, progress, baseAddress) || !f.commit()) {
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
                         const ProgressFn& progress, int baseAddress)
{
    QFile f;
    if (!f.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return IoFailure(Texts::CannotCreateFile, shown, f.errorString());
    }
    if (truncate && !f.resize(0))
        return IoFailure(Texts::CannotWriteFile, shown, f.errorString());
    return WriteInto(f, shown, kind, image, progress, baseAddress);
}
#endif

}  // namespace

FileOutcome LoadImageFileNamed(const QByteArray& name, FileKind kind, ByteImage& image, const ProgressFn& progress,
                               const CorruptFileQuestion& loadCorrupt, bool skipStartRecords)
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
                               const ProgressFn& progress, int baseAddress)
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
                r = WriteInPlace(fd, false, shown, kind, image, progress, baseAddress);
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
        r = SaveImageFile(partPath, kind, image, progress, baseAddress);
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
                r = WriteInPlace(fd, true, shown, kind, image, progress, baseAddress);
        }
        r.Message.replace(partPath, shown);
        ::close(dirFd);
        return r;
    }
#endif
    return SaveImageFile(shown, kind, image, progress, baseAddress);
}
