#pragma once

#include "base/Progress.h"
#include "view/HexPage.h"

#include <QByteArray>
#include <QList>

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

// The lines of a text: a line ends at CR LF, a lone CR or a lone LF; an empty
// line after the last line break is not counted.
QList<QByteArray> SplitLines(const QByteArray& text);

// Places the data records of an Intel HEX text into the page. Digits go into
// the hex pairs as they stand (lower case stays lower case); bytes at or
// beyond chipSize are dropped. Blank lines are skipped. Bytes placed before a
// stop stay in the page; bytes no record covers keep what they held.
// `dropped`, if given, counts the data bytes that lay at or beyond chipSize.
HexLoadResult LoadHexText(const QList<QByteArray>& lines, HexPage& page, int chipSize, const ProgressFn& progress,
                          long* dropped = nullptr);

// The page as Intel HEX: 16-byte data records with 16-bit offsets, CR LF
// after each, then ":00000001FF" with no line end. Data digits are copied
// from the page as they stand. The page must read whole
// (HexPage::FirstUnreadableByte).
QByteArray SaveHexText(const HexPage& page, int chipSize, const ProgressFn& progress);
