// burnwick-cli sum: the checksums of image files.
#include "cli/Commands.h"
#include "cli/Messages.h"

#include "base/ByteImage.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "files/ImageFiles.h"

#include <QFile>
#include <qplatformdefs.h>

#include <cstdio>

namespace {

// The image a file gives: a binary file as it is; an Intel HEX file as an
// image of the chip's size with --chip, else up to the last byte a record
// writes; FF where no record writes. False with the message printed.
bool ImageOfFile(const Options& o, const QByteArray& name, QByteArray& image)
{
    const QString file = QFile::decodeName(name);
    const FileKind kind = KindByName(file);
    if (kind == FileKind::Binary) {
        QFile f(file);
        QT_STATBUF st;
        if (QT_STAT(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxImageFileBytes || !f.open(QIODevice::ReadOnly)) {
            Err(QStringLiteral("burnwick-cli: %1: %2").arg(file, Tr8(Texts::CannotOpenFile).arg(file)));
            return false;
        }
        image = f.readAll();
        return true;
    }
    const int size = o.ChipGiven ? o.Chip->Row.Size : 65536;
    // Loaded over FF and over 00: the bytes a record writes are the same in both.
    BufferImage ff(size, 0xFF), zero(size, 0x00);
    for (BufferImage* b : {&ff, &zero}) {
        const FileOutcome r = LoadImageFileNamed(name, kind, *b, nullptr, [&](int) { return o.IgnoreChecksums; }, true);
        if (!r.Ok) {
            Err(QStringLiteral("burnwick-cli: %1: %2").arg(file, r.Message));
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
    for (const QByteArray& name : o.Files) {
        QByteArray image;
        if (!ImageOfFile(o, name, image))
            return kUsage;
        std::printf("%s: %lld bytes, %s\n", QFile::decodeName(name).toUtf8().constData(), (long long)image.size(),
                    Checksums(image).toUtf8().constData());
    }
    return kDone;
}
