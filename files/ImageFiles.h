#pragma once

#include "base/ByteImage.h"
#include "base/Progress.h"
#include "files/FileFormats.h"
#include "files/SafeFile.h"

#include <QString>

#include <functional>

struct FileOutcome {
    bool Ok = true;
    bool IoError = false;                     // the file could not be opened, created or written
    QString Message;                          // what went wrong, for the error box
    RecordLoadResult Records = RecordLoadResult::Ended; // how the reading of a file of records ended
    long Beyond = 0;  // bytes of the file that lie beyond the chip (not loaded)
    long Covered = 0; // bytes of the chip the file gives
    int CorruptLine = 0; // the first unsound record (line from 1), or 0
    bool Declined = false; // a corrupt file the caller chose not to load
    int BadByte = -1;      // a save refused: the first byte of the image that holds no value
    int StopLine = 0;      // a load of records that stopped: the line it stopped on
};

// Asked with the first damaged record of a file of records whether to load
// it anyway; without one such a file is not loaded. The question to put is
// Texts::FileDamagedQuestion with RecordFaultWords.
using CorruptFileQuestion = std::function<bool(const RecordFault& fault)>;

// Opens a file of any kind into the image: bytes the file does not reach
// keep what they held, bytes beyond the image are not loaded. Only a
// regular file of at most MaxImageFileBytes is read; the image is changed
// only when the file is read.
// With skipStartRecords an Intel HEX file's start-address records (which
// toolchains write at the end, and which carry no data) are passed over.
// Messages are in the installed translation.
FileOutcome LoadImageFile(const QString& fileName, FileKind kind, ByteImage& image, const ProgressFn& progress,
                          const CorruptFileQuestion& loadCorrupt = nullptr, bool skipStartRecords = false);
// Writes the image into a file of any kind (SafeFile's rules); one that lacks
// a byte is refused. In an Intel HEX or S-record file the image's first byte
// stands at `baseAddress` (a range of a chip keeps the chip's addresses); a
// binary file has no addresses.
FileOutcome SaveImageFile(const QString& fileName, FileKind kind, const ByteImage& image, const ProgressFn& progress,
                          int baseAddress = 0);

// The same with the name as the system's bytes, as a command line gives it
// (see SafeFile.h). Messages show the name with U+FFFD for bytes that are
// not UTF-8.
FileOutcome LoadImageFileNamed(const QByteArray& name, FileKind kind, ByteImage& image, const ProgressFn& progress,
                               const CorruptFileQuestion& loadCorrupt = nullptr, bool skipStartRecords = false);
FileOutcome SaveImageFileNamed(const QByteArray& name, FileKind kind, const ByteImage& image,
                               const ProgressFn& progress, int baseAddress = 0);

// The two steps of a load, for a caller that places one file more than once:
// the whole file read (a failure is an IoError), then its bytes placed as
// `kind` reads them.
FileOutcome ReadImageFileNamed(const QByteArray& name, QByteArray& data);
FileOutcome PlaceImageData(const QByteArray& data, FileKind kind, ByteImage& image, const ProgressFn& progress,
                           const CorruptFileQuestion& loadCorrupt = nullptr, bool skipStartRecords = false);
