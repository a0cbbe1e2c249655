#include "files/ImageFiles.h"

#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"

namespace {

FileOutcome IoFailure(const QString& message)
{
    FileOutcome r;
    r.Ok = message.isEmpty();
    r.IoError = !r.Ok;
    r.Message = message;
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

// An image whose addresses the format cannot hold is not saved: false with
// r saying why and what to use instead.
bool FormatHolds(FileKind kind, const ByteImage& image, int baseAddress, FileOutcome& r)
{
    const FileFormat& f = FormatOf(kind);
    const int64_t end = int64_t(baseAddress) + image.Size();
    if (f.AddressLimit == 0 || end <= f.AddressLimit)
        return true;
    const FileKind wider = end <= 0x1000000 ? FileKind::SRecord24 : FileKind::SRecord32;
    const auto hex = [](int64_t n) { return QString::number(n, 16).toUpper().rightJustified(4, QLatin1Char('0')); };
    const QString what = kind == FileKind::IntelHex ? QStringLiteral("Intel HEX")
                                                    : QStringLiteral("S%1 (%2)").arg(int(kind) - int(FileKind::SRecord16) + 1)
                                                          .arg(QString::fromLatin1(f.Endings[0]).toLower());
    r.Ok = false;
    r.Message = Tr8(Texts::FormatTooNarrow).arg(hex(end - 1), what, hex(f.AddressLimit - 1),
                                                 QString::fromLatin1(FormatOf(wider).Endings[0]).toLower());
    return false;
}

}  // namespace

FileOutcome PlaceImageData(const QByteArray& data, FileKind kind, ByteImage& image, const ProgressFn& progress,
                           const CorruptFileQuestion& loadCorrupt, bool skipStartRecords)
{
    const FileFormat& format = FormatOf(kind);
    FileOutcome r;
    if (format.FirstFault) {
        const RecordFault fault = format.FirstFault(data, image.Size(), skipStartRecords);
        r.CorruptLine = fault.Line;
        if (r.CorruptLine && !(loadCorrupt && loadCorrupt(fault))) {
            r.Ok = false;
            r.Declined = true;
            r.Message = Tr8(Texts::FileDamaged).arg(RecordFaultWords(fault));
            return r;
        }
    }
    LoadStats stats;
    stats.SkipStartRecords = skipStartRecords;
    r.Records = format.Load(data, image, progress, &stats);
    r.Beyond = stats.Dropped;
    r.Covered = stats.Covered;
    if (r.Records != RecordLoadResult::Ended) {
        r.Ok = false;
        r.Message = Tr8(RecordLoadFailureText(r.Records));
        r.StopLine = stats.StopLine;
    }
    return r;
}

FileOutcome LoadImageFile(const QString& fileName, FileKind kind, ByteImage& image, const ProgressFn& progress,
                          const CorruptFileQuestion& loadCorrupt, bool skipStartRecords)
{
    QByteArray data;
    const FileOutcome read = IoFailure(ReadWholeFile(fileName, data));
    return read.Ok ? PlaceImageData(data, kind, image, progress, loadCorrupt, skipStartRecords) : read;
}

FileOutcome ReadImageFileNamed(const QByteArray& name, QByteArray& data) { return IoFailure(ReadWholeFileNamed(name, data)); }

FileOutcome LoadImageFileNamed(const QByteArray& name, FileKind kind, ByteImage& image, const ProgressFn& progress,
                               const CorruptFileQuestion& loadCorrupt, bool skipStartRecords)
{
    QByteArray data;
    const FileOutcome read = ReadImageFileNamed(name, data);
    return read.Ok ? PlaceImageData(data, kind, image, progress, loadCorrupt, skipStartRecords) : read;
}

FileOutcome SaveImageFile(const QString& fileName, FileKind kind, const ByteImage& image, const ProgressFn& progress,
                          int baseAddress)
{
    FileOutcome r;
    if (!ImageWhole(image, r) || !FormatHolds(kind, image, baseAddress, r))
        return r;
    return IoFailure(WriteWholeFile(fileName, FormatOf(kind).Save(image, progress, baseAddress)));
}

FileOutcome SaveImageFileNamed(const QByteArray& name, FileKind kind, const ByteImage& image,
                               const ProgressFn& progress, int baseAddress)
{
    FileOutcome r;
    if (!ImageWhole(image, r) || !FormatHolds(kind, image, baseAddress, r))
        return r;
    return IoFailure(WriteWholeFileNamed(name, FormatOf(kind).Save(image, progress, baseAddress)));
}
