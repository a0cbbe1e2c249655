#pragma once

#include "base/Progress.h"
#include "base/ByteImage.h"
#include "files/RecordReader.h"

#include <QByteArray>

// Motorola S-records (S19, S28, S37), read with the same results and counts
// as Intel HEX (RecordLoadResult, LoadStats).

// Places the data records (S1, S2, S3) into the image; S0 headers and S5/S6
// counts are passed over; an S7, S8 or S9 record ends the file, and so does
// its last line (the end record is optional). A line that is not a record
// stops the load (BadLine), so does S4 (BadType). Bytes at or beyond the
// image's size are dropped.
RecordLoadResult LoadSRecordText(const QByteArray& text, ByteImage& image, const ProgressFn& progress,
                                 LoadStats* stats = nullptr);

// The first line (from 1) that is not sound: its checksum or byte count does
// not add up, it holds something other than hex digits, something follows
// the checksum, its data lies past `chipSize`, it is a count (S5, S6) that
// is not the number of data records before it, or it follows the end
// record. 0 when every line is sound. Lines the reader refuses anyway (S4,
// a line that is not a record) are left to it.
int FirstCorruptSRecordLine(const QByteArray& text, int chipSize);
// The same line, with what is wrong with it.
RecordFault FirstSRecordFault(const QByteArray& text, int chipSize);

// The image as S-records: an S0 header, 32 data bytes a record with
// addresses of `addressBytes` (2: S1, 3: S2, 4: S3), the count record and
// the end record that goes with the data records. The image's first byte
// stands at `baseAddress`.
QByteArray SaveSRecordText(const ByteImage& image, int addressBytes, const ProgressFn& progress, int baseAddress = 0);
