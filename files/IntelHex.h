#pragma once

#include "base/Progress.h"
#include "base/ByteImage.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

enum class HexLoadResult {
    Ended,        // the end record was reached
    StartSegment, // a type 3 record: a file for the 8086
    StartLinear,  // a type 5 record: a file for the 80386
    BadType,      // record type 6 or above
    BadLine,      // a line too short for its fields, or not hex where digits are read
    NoEnd,        // the lines ran out before an end record
};

// The message for a load that stopped; nullptr for Ended.
const char* HexLoadFailureText(HexLoadResult r);

// The next line of a text from `pos`, which moves past its line break; false
// at the end. A line ends at CR LF, a lone CR or a lone LF; an empty line
// after the last line break is not counted. Lines are views into the text:
// reading a file costs no more memory than the file.
bool NextLine(const QByteArray& text, qsizetype& pos, QByteArrayView& line);

struct HexLoadStats {
    long Dropped = 0; // data bytes that lay at or beyond the chip's size
    long Covered = 0; // addresses of the chip that data records reached
    // With KeepPlaced, the addresses placed, each once, in the order first
    // reached: what a caller has to look at to see what the load changed.
    bool KeepPlaced = false;
    std::vector<int> Placed;
    // Start-address records (types 3 and 5) carry no data: with this they
    // are passed over instead of ending the load.
    bool SkipStartRecords = false;
    // The line (from 1) the load ended on; past the last line for NoEnd.
    int StopLine = 0;
};

// Places the data records of an Intel HEX text into the image, each byte by
// its two digits (a page keeps them as they stand); bytes at or beyond the
// image's size are dropped. Blank lines are skipped. Bytes placed before a
// stop stay in the image; bytes no record covers keep what they held.
HexLoadResult LoadHexText(const QByteArray& text, ByteImage& image, const ProgressFn& progress,
                          HexLoadStats* stats = nullptr);

// The first line (from 1) the reader would take that is not sound: its
// checksum is wrong, its byte count does not match its length, or something
// other than spaces follows the checksum. 0 when every record up to the end
// record is sound. Lines the reader refuses anyway are left to it.
int FirstCorruptHexLine(const QByteArray& text, bool pastStartRecords = false);

// The image as Intel HEX: 16-byte data records with 16-bit offsets, CR LF
// after each, then ":00000001FF" with no line end. Data digits are the
// image's own (a page's as they stand). The image must hold every byte
// (ByteImage::FirstMissing). Its first byte stands at `baseAddress` (a range
// of a chip keeps the chip's addresses); the two together reach at most
// 0x10000.
QByteArray SaveHexText(const ByteImage& image, const ProgressFn& progress, int baseAddress = 0);
