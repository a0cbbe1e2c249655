/*
 * Wraps a HexPage in a PageImage of the wanted size and passes it to the function of the same name
 * that takes an image or bytes. The argument type alone picks the overload, so these wrappers do
 * not call themselves. Outcomes and progress callbacks pass through unchanged.
 */
#pragma once

// The core's transfers and file routines work on byte images; these run
// them on a hex page, through the page's adapter, as the window does.
#include "files/ImageFiles.h"
#include "files/IntelHex.h"
#include "transfer/ChipVerify.h"
#include "view/PageImage.h"

inline TransferOutcome ReadChip(Gateway& g, const chip& c, HexPage& page, const ProgressFn& progress)
{
    // The chip's size bounds the image, whatever the page itself could hold.
    PageImage image(page, c.Size);
    return ReadChip(g, c, image, progress);
}

inline TransferOutcome WriteChip(Gateway& g, const chip& c, bool pageWrite, const HexPage& page, const ProgressFn& progress)
{
    // The temporary PageImage lives until the full expression ends, so its bytes outlast the whole
    // write.
    return WriteChip(g, c, pageWrite, PageImage(page, c.Size).Bytes(), progress);
}

inline VerifyOutcome VerifyChip(Gateway& g, const chip& c, const HexPage& want, const ProgressFn& progress)
{
    return VerifyChip(g, c, PageImage(want, c.Size).Bytes(), progress);
}

inline RecordLoadResult LoadHexText(const QByteArray& text, HexPage& page, int size, const ProgressFn& progress,
                                 LoadStats* stats = nullptr)
{
    // No chip is given here: the caller's size sets the image's length.
    PageImage image(page, size);
    return LoadHexText(text, image, progress, stats);
}

inline QByteArray SaveHexText(const HexPage& page, int size, const ProgressFn& progress)
{
    return SaveHexText(PageImage(page, size), progress);
}

// A null loadCorrupt is passed on as it is; the image routine decides what that means.
inline FileOutcome LoadImageFile(const QString& name, FileKind kind, HexPage& page, int size, const ProgressFn& progress,
                                 const CorruptFileQuestion& loadCorrupt = nullptr, bool skipStartRecords = false)
{
    PageImage image(page, size);
    return LoadImageFile(name, kind, image, progress, loadCorrupt, skipStartRecords);
}

inline FileOutcome SaveImageFile(const QString& name, FileKind kind, const HexPage& page, int size, const ProgressFn& progress)
{
    return SaveImageFile(name, kind, PageImage(page, size), progress);
}

// Takes the name as raw bytes instead of a QString, and has no skipStartRecords to pass on.
inline FileOutcome LoadImageFileNamed(const QByteArray& name, FileKind kind, HexPage& page, int size,
                                      const ProgressFn& progress, const CorruptFileQuestion& loadCorrupt = nullptr)
{
    PageImage image(page, size);
    return LoadImageFileNamed(name, kind, image, progress, loadCorrupt);
}

inline FileOutcome SaveImageFileNamed(const QByteArray& name, FileKind kind, const HexPage& page, int size,
                                      const ProgressFn& progress)
{
    return SaveImageFileNamed(name, kind, PageImage(page, size), progress);
}
