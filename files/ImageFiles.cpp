#include "files/ImageFiles.h"

#include "base/Texts.h"

#include <QFile>
#include <QSaveFile>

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

FileOutcome LoadImageFile(const QString& fileName, FileKind kind, HexPage& page, int chipSize,
                          const ProgressFn& progress)
{
    FileOutcome r;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        r.Ok = false;
        r.IoError = true;
        r.Message = QString::fromUtf8(Texts::CannotOpenFile).arg(fileName);
        return r;
    }
    if (kind == FileKind::Binary) {
        r.Beyond = f.size() > chipSize ? long(f.size() - chipSize) : 0;
        LoadBinFile(f, page, chipSize, progress);
        if (f.error() != QFileDevice::NoError) {
            r.Ok = false;
            r.IoError = true;
            r.Message = QString::fromUtf8(Texts::CannotOpenFile).arg(fileName);
        }
        return r;
    }
    const QByteArray text = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.Ok = false;
        r.IoError = true;
        r.Message = QString::fromUtf8(Texts::CannotOpenFile).arg(fileName);
        return r;
    }
    r.HexResult = LoadHexText(SplitLines(text), page, chipSize, progress, &r.Beyond);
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
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        r.Ok = false;
        r.IoError = true;
        r.Message = QString::fromUtf8(Texts::CannotCreateFile).arg(fileName);
        return r;
    }
    const bool written = kind == FileKind::Binary ? SaveBinFile(f, page, chipSize, progress)
                                                  : SaveHexFile(f, page, chipSize, progress);
    if (!written || !f.commit()) {
        f.cancelWriting();
        r.Ok = false;
        r.IoError = true;
        r.Message = QString::fromUtf8(Texts::CannotWriteFile).arg(fileName);
    }
    return r;
}
