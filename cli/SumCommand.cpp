// burnwick-cli sum: the checksums of image files.
#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Messages.h"

#include "base/ByteImage.h"
#include "files/ImageFiles.h"

#include <QFile>

#include <cstdio>

namespace {

// The image a file gives: a binary file as it is; an Intel HEX or S-record
// file as an image of the chip's size with --chip, else up to the last byte a
// record writes; FF where no record writes. False with the message printed.
bool ImageOfFile(const Options& o, const QByteArray& name, QByteArray& image)
{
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
    for (BufferImage* b : {&ff, &zero}) {
        const FileOutcome r = PlaceImageData(data, kind, *b, nullptr, [&](int) { return o.IgnoreChecksums; }, true);
        if (!r.Ok) {
            Err(QStringLiteral("burnwick-cli: ") + LoadFailure(file, r));
            return false;
        }
        if (r.Beyond > 0 && !o.ChipGiven) {
            Err(QStringLiteral("burnwick-cli: %1 has records past 64 KiB; --chip says how much of it is the image").arg(file));
            return false;
        }
    }
    int end = size;
    if (!o.ChipGiven) {
        while (end > 0 && ff.Data()[end - 1] != zero.Data()[end - 1])
            --end;
    }
    image = ff.Data().left(end);
    return true;
}

}  // namespace

int Sum(const Options& o)
{
    // Each file is summed or refused on its own: one that cannot be read
    // does not hide the others.
    bool failed = false;
    for (const QByteArray& name : o.Files) {
        QByteArray image;
        if (!ImageOfFile(o, name, image)) {
            failed = true;
            continue;
        }
        Out(QStringLiteral("%1: %2 bytes, %3").arg(Visible(QFile::decodeName(name)), QString::number(image.size()), Checksums(image)));
        std::fflush(stdout);
    }
    return failed ? kUsage : kDone;
}
