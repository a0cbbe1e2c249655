#include "files/ImageFiles.h"

#include "base/Texts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <qplatformdefs.h>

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
    return NameEnding(name) == QLatin1String("HEX") ? FileKind::IntelHex : FileKind::Binary;
}

void LoadBinBytes(const QByteArray& data, HexPage& page, int chipSize, const ProgressFn& progress)
{
    for (int a = 0; a < chipSize; ++a) {
        if (a >= data.size()) {
            if (progress)
                progress(100);
            break;
        }
        page.WriteByte(a, uint8_t(data[a]));
        if (a % 16 == 0 && progress)
            progress(a * 100 / chipSize);
    }
}

QByteArray SaveBinBytes(const HexPage& page, int chipSize, const ProgressFn& progress)
{
    QByteArray out(chipSize, '\0');
    for (int a = 0; a < chipSize; ++a) {
        uint8_t v = 0;
        page.ReadByte(a, v);
        out[a] = char(v);
        if (a % 16 == 0 && progress)
            progress(a * 100 / chipSize);
    }
    return out;
}

QString UnreadableByteText(int n)
{
    return QString::fromUtf8(Texts::BadHexPair).arg(QString::number(n, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

void LoadBinFile(QIODevice& file, HexPage& page, int chipSize, const ProgressFn& progress)
{
    // Bytes beyond the chip are not read.
    LoadBinBytes(file.read(chipSize), page, chipSize, progress);
}

bool SaveBinFile(QIODevice& file, const HexPage& page, int chipSize, const ProgressFn& progress)
{
    const QByteArray data = SaveBinBytes(page, chipSize, progress);
    return file.write(data) == data.size();
}

bool SaveHexFile(QIODevice& file, const HexPage& page, int chipSize, const ProgressFn& progress)
{
    const QByteArray data = SaveHexText(page, chipSize, progress);
    return file.write(data) == data.size();
}

namespace {

FileOutcome IoFailure(const char* text, const QString& fileName, const QString& why)
{
    FileOutcome r;
    r.Ok = false;
    r.IoError = true;
    r.Message = QString::fromUtf8(text).arg(fileName);
    if (!why.isEmpty())
        r.Message += QStringLiteral(" (%1)").arg(why);
    return r;
}

}  // namespace

FileOutcome LoadImageFile(const QString& fileName, FileKind kind, HexPage& page, int chipSize,
                          const ProgressFn& progress, const CorruptHexQuestion& loadCorrupt)
{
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
        LoadBinBytes(data, page, chipSize, progress);
        return r;
    }
    const QByteArray text = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return IoFailure(Texts::CannotOpenFile, fileName, f.errorString());
    r.CorruptLine = FirstCorruptHexLine(text);
    if (r.CorruptLine && !(loadCorrupt && loadCorrupt(r.CorruptLine))) {
        r.Ok = false;
        r.Declined = true;
        r.Message = QString::fromUtf8(Texts::HexCorrupt).arg(r.CorruptLine);
        return r;
    }
    HexLoadStats stats;
    r.HexResult = LoadHexText(text, page, chipSize, progress, &stats);
    r.Beyond = stats.Dropped;
    r.Covered = stats.Covered;
    if (r.HexResult != HexLoadResult::Ended) {
        r.Ok = false;
        r.Message = QString::fromUtf8(HexLoadFailureText(r.HexResult));
    }
    return r;
}

FileOutcome SaveImageFile(const QString& fileName, FileKind kind, const HexPage& page, int chipSize,
                          const ProgressFn& progress)
{
    FileOutcome r;
    const int bad = page.FirstUnreadableByte(chipSize);
    if (bad >= 0) {
        r.Ok = false;
        r.Message = UnreadableByteText(bad);
        return r;
    }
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
        const bool written = kind == FileKind::Binary ? SaveBinFile(device, page, chipSize, progress)
                                                      : SaveHexFile(device, page, chipSize, progress);
        if (!written)
            return IoFailure(Texts::CannotWriteFile, fileName, device.errorString());
        return r;
    }
    QSaveFile f(fileName);
    // In a folder the user may not write, a file the user may write is
    // written in place.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        return IoFailure(Texts::CannotCreateFile, fileName, f.errorString());
    const bool written = kind == FileKind::Binary ? SaveBinFile(f, page, chipSize, progress)
                                                  : SaveHexFile(f, page, chipSize, progress);
    if (!written || !f.commit()) {
        const QString why = f.errorString();
        f.cancelWriting();
        return IoFailure(Texts::CannotWriteFile, fileName, why);
    }
    return r;
}
