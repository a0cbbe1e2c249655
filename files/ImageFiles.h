#pragma once

#include "base/Progress.h"
#include "files/IntelHex.h"
#include "base/ByteImage.h"

#include <QString>

#include <functional>

// The last three characters of a file name, a-z upper-cased ("HEX", "BIN").
QString NameEnding(const QString& name);

// Motorola S-records are written with 16-bit addresses (S1), 24 (S2) or 32
// (S3); all three read alike.
enum class FileKind { Binary, IntelHex, SRecord16, SRecord24, SRecord32 };

// A name ending in HEX (any case) is Intel HEX; .s19, .s28, .s37, .srec and
// .mot are S-records (S1 for .s19, .srec and .mot, S2 for .s28, S3 for
// .s37); anything else is binary.
FileKind KindByName(const QString& name);
inline bool IsSRecord(FileKind k) { return k == FileKind::SRecord16 || k == FileKind::SRecord24 || k == FileKind::SRecord32; }

struct FileOutcome {
    bool Ok = true;
    bool IoError = false;                     // the file could not be opened, created or written
    QString Message;                          // what went wrong, for the error box
    RecordLoadResult Records = RecordLoadResult::Ended; // for an Intel HEX load
    long Beyond = 0;  // bytes of the file that lie beyond the chip (not loaded)
    long Covered = 0; // bytes of the chip the file gives
    int CorruptLine = 0; // the first unsound Intel HEX record (from 1), or 0
    bool Declined = false; // a corrupt file the caller chose not to load
    int BadByte = -1;      // a save refused: the first byte of the image that holds no value
    int StopLine = 0;      // an Intel HEX load that stopped: the line it stopped on
};

// No image file is larger than this: a 65536-byte chip is 184 KB as Intel HEX.
inline constexpr qint64 MaxImageFileBytes = 16 * 1024 * 1024;

// Why a file (named by the system's bytes) is not read as an image: it is
// not there or cannot be looked at (the system's reason), it is a folder or
// something else that is not a regular file, or it is larger than
// MaxImageFileBytes. Empty when it may be read.
QString ImageFileRefused(const QByteArray& name);

// Asked with the first unsound line of an Intel HEX file whether to load it
// anyway; without one such a file is not loaded.
using CorruptFileQuestion = std::function<bool(int line)>;

// Opens a file of either kind into the image: bytes the file does not reach
// keep what they held, bytes beyond the image are not loaded. Only a
// regular file of at most MaxImageFileBytes is read; the image is changed
// only when the file is read.
// With skipStartRecords an Intel HEX file's start-address records (which
// toolchains write at the end, and which carry no data) are passed over.
// Messages are in the installed translation.
FileOutcome LoadImageFile(const QString& fileName, FileKind kind, ByteImage& image, const ProgressFn& progress, const CorruptFileQuestion& loadCorrupt = nullptr,
                          bool skipStartRecords = false);
// Writes the image into a file of either kind; one that lacks a byte is refused. The file is replaced only
// when the whole image has been written: a failed write leaves what was there
// (in a folder the user cannot write, over a file the user can, the file is
// written in place). Something that is not a regular file is never replaced:
// a device is written into, anything else refused. In an Intel HEX or
// S-record file the image's first byte stands at `baseAddress` (a range of a
// chip keeps the chip's addresses); a binary file has no addresses.
FileOutcome SaveImageFile(const QString& fileName, FileKind kind, const ByteImage& image, const ProgressFn& progress,
                          int baseAddress = 0);

// The same with the name as the system's bytes, as a command line gives it.
// Qt carries names as text, and a name whose bytes are not UTF-8 would come
// out as another name; such a file is reached through descriptors instead,
// with the same rules. Messages show the name with U+FFFD for those bytes.
FileOutcome LoadImageFileNamed(const QByteArray& name, FileKind kind, ByteImage& image, const ProgressFn& progress, const CorruptFileQuestion& loadCorrupt = nullptr,
                               bool skipStartRecords = false);
FileOutcome SaveImageFileNamed(const QByteArray& name, FileKind kind, const ByteImage& image,
                               const ProgressFn& progress, int baseAddress = 0);
