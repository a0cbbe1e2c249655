#pragma once

#include "base/Progress.h"
#include "base/ByteImage.h"
#include "files/RecordReader.h"

#include <QByteArray>

// Places the data records of an Intel HEX text into the image, each byte by
// its two digits (a page keeps them as they stand); bytes at or beyond the
// image's size are dropped. Blank lines are skipped. Bytes placed before a
// stop stay in the image; bytes no record covers keep what they held.
RecordLoadResult LoadHexText(const QByteArray& text, ByteImage& image, const ProgressFn& progress,
                             LoadStats* stats = nullptr);

// The first line (from 1) the reader would take that is not sound: its
// checksum is wrong, its byte count does not match its length, or something
// other than spaces follows the checksum. 0 when every record up to the end
// record is sound. Lines the reader refuses anyway are left to it.
int FirstCorruptHexLine(const QByteArray& text, bool pastStartRecords = false);
// The same line, with what is wrong with it.
RecordFault FirstHexFault(const QByteArray& text, bool pastStartRecords = false);

// The image as Intel HEX: 16-byte data records with 16-bit offsets, CR LF
// after each, then ":00000001FF" with no line end. Data digits are the
// image's own (a page's as they stand). The image must hold every byte
// (ByteImage::FirstMissing). Its first byte stands at `baseAddress` (a range
// of a chip keeps the chip's addresses); past 0xFFFF each 64 KiB begins with
// an extended linear address record (type 04), and no record crosses one.
QByteArray SaveHexText(const ByteImage& image, const ProgressFn& progress, int baseAddress = 0);
