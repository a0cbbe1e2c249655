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
    if (!ImageWhole(image, r))
        return r;
    return IoFailure(WriteWholeFile(fileName, FormatOf(kind).Save(image, progress, baseAddress)));
}

FileOutcome SaveImageFileNamed(const QByteArray& name, FileKind kind, const ByteImage& image,
                               const ProgressFn& progress, int baseAddress)
{
    FileOutcome r;
    if (!ImageWhole(image, r))
        return r;
    return IoFailure(WriteWholeFileNamed(name, FormatOf(kind).Save(image, progress, baseAddress)));
}
