#pragma once

#include "base/ByteImage.h"
#include "base/Progress.h"
#include "files/RecordReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Motorola S-records are written with 16-bit addresses (S1), 24 (S2) or 32
// (S3), or with the fewest of those, at least 16, that the image's addresses
// need (SRecord); all read alike.
enum class FileKind { Binary, IntelHex, SRecord16, SRecord24, SRecord32, SRecord };

// What the program knows of one kind of image file: one row of a table, so
// that choosing, loading, saving and checking a file never switch on the
// kind.
struct FileFormat {
    FileKind Kind;
    // The kinds one Save As choice covers share it ("S-record" for all three widths).
    const char* Family;
    // The name endings that select the kind, in upper case (a name's a-z
    // are upper-cased to compare); nullptr after the last.
    const char* Endings[4];
    // What Save As adds to a name that has none of the family's endings.
    const char* SaveEnding;
    // Records carry their own addresses (a binary file is the image as it is).
    bool Addressed;
    // Places a whole file's bytes into the image; stats are always given.
    RecordLoadResult (*Load)(const QByteArray& data, ByteImage& image, const ProgressFn& progress, LoadStats* stats);
    // The image as the file's bytes; its first byte stands at baseAddress.
    QByteArray (*Save)(const ByteImage& image, const ProgressFn& progress, int baseAddress);
    // One past the highest address its records can hold (0: no addresses,
    // any size); an image reaching further is refused, never wrapped.
    int64_t AddressLimit;
    // The first damaged record of a file (its line from 1, or 0, and what
    // is wrong); nullptr where there are no lines.
    RecordFault (*FirstFault)(const QByteArray& data, int chipSize, bool pastStartRecords);
};

const FileFormat& FormatOf(FileKind kind);

// The last three characters of a file name, a-z upper-cased ("HEX", "BIN").
QString NameEnding(const QString& name);

// A name ending in HEX (any case) is Intel HEX; .s19, .s28, .s37, .srec and
// .mot are S-records (S1 for .s19, S2 for .s28, S3 for .s37; .srec and .mot
// S1 while the addresses fit 16 bits, then S2, then S3); anything else is
// binary.
FileKind KindByName(const QString& name);

// The choices of the file dialogs, in their order: each family of formats
// with the extensions that name it, then all images, then all files.
struct FileChoice {
    const char* Title;
    // Lower case, without their dots; empty for all files.
    QStringList Extensions;
    // The family Save As writes with this choice; false for the choices of
    // all images and all files, where the name says the kind.
    bool Family;
    FileKind Kind;
};
const std::vector<FileChoice>& FileChoices();
// A choice as a dialog's name filter: "Intel HEX (*.hex *.ihx)".
QString FileFilter(const FileChoice& choice);
QStringList FileFilters();
// The choice of all images, where Open starts (0-based).
int AllImagesChoice();
// The choice Save As starts on: binary images.
int FirstSaveChoice();

// Whether the name's extension is one of the file choices' (.bin, .hex,
// .ihx, .s19, .s28, .s37, .srec, .mot, in any case).
bool HasKnownExtension(const QString& name);

// The kind Save As writes a name typed with the dialog's `choice` (0-based)
// as: a name with a known extension is written in that format, whatever the
// choice; any other gets the chosen family's ending and kind, unless it
// already ends as that family's names do ("imagehex" for Intel HEX); with
// all images or all files, it is written as Open would read it.
FileKind KindForSave(QString& name, int choice);
