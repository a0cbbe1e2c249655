#pragma once

#include "base/ByteImage.h"
#include "cli/Options.h"
#include "files/ImageFiles.h"

#include <QByteArray>

// What a load that failed says: an open that failed names the file and the
// reason; a load that stopped, the line it stopped on.
QString LoadFailure(const QString& file, const FileOutcome& r);

// Loads FILE into the image (all FF to start with: a blank chip, or a
// range); false with the message printed. `whole`: a file short of the
// image is refused unless --pad. `covered`, when given, is set to the
// bytes of the image the file gives.
bool LoadFile(const Options& o, const QByteArray& name, BufferImage& image, bool whole, long* covered = nullptr);

// The bytes a command works on, [start, end): the whole chip, or --range
// (named on standard error).
// False (with the message printed) for a range past the chip's end.
bool RangeOf(const Options& o, int& start, int& end);
bool WholeChip(const Options& o);

// The chip-sized image a write or a verify takes: the file as the chip's
// bytes, or, with a range, its bytes at the range's addresses (FF elsewhere).
// With a range, an Intel HEX or S-record file's records stand at the chip's
// addresses (as SaveRange writes them); a binary file holds just the range,
// or with --at-image the whole chip.
bool LoadImageFor(const Options& o, const QByteArray& name, int start, int end, BufferImage& image);

// Saves the chip's bytes [start, end) into FILE; an Intel HEX or S-record
// file keeps their addresses, so it writes back to the same place.
FileOutcome SaveRange(const QByteArray& name, const QByteArray& chip, int start, int end);

// Whether a file can be written there: its folder must be there and
// writable, or the file itself writable in place. Else the message, ending
// with what was not done.
bool OutputWritable(const QByteArray& name, const char* consequence = "nothing was read");

// A backup is never written over anything, and must be possible before the
// chip is touched.
bool BackupPossible(const QByteArray& name);

// The image a file gives on its own: a binary file as it is; an Intel HEX or
// S-record file as an image of the chip's size with --chip, else up to the
// last byte a record writes; FF where no record writes. False with the
// message printed. `whole`, where asked, says whether the file gives every
// byte of the image (records may leave gaps).
bool ImageOfFile(const Options& o, const QByteArray& name, QByteArray& image, bool* whole = nullptr);
