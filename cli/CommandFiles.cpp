// The files and ranges of burnwick-cli's commands.
#include "cli/CommandFiles.h"

#include "cli/Messages.h"

#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "files/FileFormats.h"
#include "files/ImageFiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString LoadFailure(const QString& file, const FileOutcome& r)
{
    if (r.IoError)
        return r.Message;
    // A file that runs out before its end record has no line to name.
    if (r.StopLine > 0 && r.Records != RecordLoadResult::Ended && r.Records != RecordLoadResult::NoEnd)
        return Tr8(Texts::LoadStopped).arg(file).arg(r.StopLine).arg(r.Message);
    return QStringLiteral("%1: %2%3")
        .arg(file, r.Message, r.Declined ? QStringLiteral(" (--ignore-checksums takes it as it is)") : QString());
}

// Loads FILE into a blank (all FF) image of the chip's size; false with the message printed.
bool LoadFile(const Options& o, const QByteArray& name, BufferImage& image, bool whole, long* covered)
{
    const chip& c = o.Chip->Row;
    const int size = image.Size();
    const QString of = size == c.Size ? QStringLiteral("the ") + QString::fromStdString(c.Name) : QStringLiteral("the range");
    const QString file = QFile::decodeName(name);
    const FileOutcome r = LoadImageFileNamed(name, KindByName(file), image, nullptr,
                                             [&](const RecordFault&) { return o.IgnoreChecksums; }, true);
    if (!r.Ok) {
        Err(QStringLiteral("burnwick-cli: ") + LoadFailure(file, r));
        return false;
    }
    if (r.Beyond > 0 && !o.Truncate) {
        Err(QStringLiteral("burnwick-cli: %1 holds %2 bytes beyond the %3 bytes of %4; "
                           "--truncate takes its first %3 bytes")
                .arg(file)
                .arg(r.Beyond)
                .arg(size)
                .arg(of));
        return false;
    }
    if (whole && r.Covered < size && !o.Pad) {
        Err(QStringLiteral("burnwick-cli: %1 gives %2 of the %3 bytes of %4; --pad makes the rest FF")
                .arg(file)
                .arg(r.Covered)
                .arg(size)
                .arg(of));
        return false;
    }
    if (covered)
        *covered = qMin<long>(r.Covered, size);
    return true;
}

// The bytes a command works on: the whole chip, or --range, which it names.
// False (with the message printed) for a range past the chip's end.
bool RangeOf(const Options& o, int& start, int& end)
{
    const chip& c = o.Chip->Row;
    if (o.RangeEnd < 0) {
        start = 0;
        end = c.Size;
        return true;
    }
    if (o.RangeEnd > c.Size) {
        Err(QStringLiteral("burnwick-cli: the range %1-%2 lies past the end of the %3 (%4 bytes, up to %5)")
                .arg(Hex0x(int(qMin<long long>(o.RangeStart, 0x7FFFFFFF))), Hex0x(int(qMin<long long>(o.RangeEnd - 1, 0x7FFFFFFF))),
                     QString::fromStdString(c.Name))
                .arg(c.Size)
                .arg(Hex0x(c.Size - 1)));
        return false;
    }
    start = int(o.RangeStart);
    end = int(o.RangeEnd);
    // Said every time: the bytes worked on should never be a guess.
    Err(QStringLiteral("burnwick-cli: range %1-%2, %3").arg(Hex0x(start), Hex0x(end - 1), Counted(end - start, "byte", "bytes")));
    return true;
}

bool WholeChip(const Options& o) { return o.RangeEnd < 0; }

// The image a write or a verify takes: the file as the chip's bytes, or,
// with a range, its bytes at the range's addresses (FF elsewhere). An Intel
// HEX or S-record file carries its own addresses: its records stand at the
// chip's, as read --range saves them, and only those in the range count.
bool LoadImageFor(const Options& o, const QByteArray& name, int start, int end, BufferImage& image)
{
    if (WholeChip(o))
        return LoadFile(o, name, image, true);
    const QString file = QFile::decodeName(name);
    if (FormatOf(KindByName(file)).Addressed) {
        if (!LoadFile(o, name, image, false))
            return false;
        // A byte a record writes is the same loaded over FF and over 00.
        BufferImage zero(image.Size(), 0x00);
        LoadImageFileNamed(name, KindByName(file), zero, nullptr, [](const RecordFault&) { return true; }, true);
        int covered = 0;
        for (int n = start; n < end; ++n)
            covered += image.Data()[n] == zero.Data()[n];
        if (covered < end - start && !o.Pad) {
            Err(QStringLiteral("burnwick-cli: %1 gives %2 of the %3 bytes of the range %4-%5 (its records stand at the "
                               "chip's addresses); --pad makes the rest FF")
                    .arg(file)
                    .arg(covered)
                    .arg(end - start)
                    .arg(Hex0x(start), Hex0x(end - 1)));
            return false;
        }
        return true;
    }
    if (o.AtImage)
        return LoadFile(o, name, image, true);
    BufferImage part(end - start);
    if (!LoadFile(o, name, part, true))
        return false;
    image.Data().replace(start, end - start, part.Data());
    return true;
}

FileOutcome SaveRange(const QByteArray& name, const QByteArray& chip, int start, int end)
{
    return SaveImageFileNamed(name, KindByName(QFile::decodeName(name)), BufferImage(chip.mid(start, end - start)), nullptr, start);
}

// A file that could not be saved after a whole read would waste it: its
// folder must be there and writable, or the file itself writable in place.
bool OutputWritable(const QByteArray& name, const char* consequence)
{
    const int slash = name.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    const QString shown = QFile::decodeName(name);
    if (::access(dir.constData(), F_OK) != 0) {
        Err(QStringLiteral("burnwick-cli: %1: the folder %2 does not exist; %3")
                .arg(shown, QFile::decodeName(dir), QLatin1String(consequence)));
        return false;
    }
    if (::access(dir.constData(), W_OK | X_OK) != 0) {
        const int e = errno;
        if (::access(name.constData(), W_OK) != 0) {
            Err(QStringLiteral("burnwick-cli: %1: cannot write in %2 (%3); %4")
                    .arg(shown, QFile::decodeName(dir), QString::fromLocal8Bit(std::strerror(e)), QLatin1String(consequence)));
            return false;
        }
    }
    return true;
}

// A backup is never written over anything, and must be possible before the chip is touched.
bool BackupPossible(const QByteArray& name)
{
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        Err(QStringLiteral("burnwick-cli: %1 exists: a backup never replaces a file; nothing was written")
                .arg(QFile::decodeName(name)));
        return false;
    }
    return OutputWritable(name, "nothing was written");
}

bool ImageOfFile(const Options& o, const QByteArray& name, QByteArray& image, bool* whole)
{
    if (whole)
        *whole = true;
    const QString file = QFile::decodeName(name);
    const FileKind kind = KindByName(file);
    // A folder, a pipe or a file too large is refused with its reason.
    QByteArray data;
    const FileOutcome read = ReadImageFileNamed(name, data);
    if (!read.Ok) {
        Err(QStringLiteral("burnwick-cli: ") + LoadFailure(file, read));
        return false;
    }
    if (!FormatOf(kind).Addressed) {
        image = data;
        return true;
    }
    const int size = o.ChipGiven ? o.Chip->Row.Size : 65536;
    // Placed over FF and over 00: the bytes a record writes are the same in both.
    BufferImage ff(size, 0xFF), zero(size, 0x00);
    long covered = 0;
    for (BufferImage* b : {&ff, &zero}) {
        const FileOutcome r = PlaceImageData(data, kind, *b, nullptr, [&](const RecordFault&) { return o.IgnoreChecksums; }, true);
        if (!r.Ok) {
            Err(QStringLiteral("burnwick-cli: ") + LoadFailure(file, r));
            return false;
        }
        if (r.Beyond > 0 && !o.ChipGiven) {
            Err(QStringLiteral("burnwick-cli: %1 has records past 64 KiB; --chip says how much of it is the image").arg(file));
            return false;
        }
        covered = r.Covered;
    }
    int end = size;
    if (!o.ChipGiven) {
        while (end > 0 && ff.Data()[end - 1] != zero.Data()[end - 1])
            --end;
    }
    image = ff.Data().left(end);
    if (whole)
        *whole = covered >= end;
    return true;
}
