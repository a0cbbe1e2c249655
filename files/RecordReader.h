#pragma once

#include "base/HexDigits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// What is shared by the files made of text records (Intel HEX, S-records):
// how a load ends, what it counts, and a reader that walks the lines and
// reads their hex digits and checksums, so each format only says where its
// fields stand.

enum class RecordLoadResult {
    Ended,        // the end record was reached (or, for S-records, the last line)
    StartSegment, // an Intel HEX type 3 record: a file for the 8086
    StartLinear,  // an Intel HEX type 5 record: a file for the 80386
    BadType,      // a record type the program does not read
    BadLine,      // a line too short for its fields, or not hex where digits are read
    NoEnd,        // the lines ran out before an end record
};

// The message for a load that stopped; nullptr for Ended.
const char* RecordLoadFailureText(RecordLoadResult r);

// The first damaged record of a file of records: its line (from 1; 0 when
// every record is sound) and what is wrong with it, with the two values
// that show it.
struct RecordFault {
    enum class Kind {
        None,
        Length,     // Found: the line's characters; Wanted: those its byte count calls for
        NotHex,     // Found: the character (from 1) that is not a hex digit
        Checksum,   // Found: the checksum written; Wanted: the one the record's bytes make
        PastEnd,    // Found: the record's first address past the chip; Wanted: the chip's last address
        Count,      // Found: the count the record gives; Wanted: the data records before it
        AfterEnd,   // a record after the end record
        Unreadable, // a record whose fields cannot be taken apart
    };
    Kind What = Kind::None;
    int Line = 0;
    qint64 Found = 0, Wanted = 0;
};

// The fault in words, in the installed translation: "line 3: the checksum
// is 00, the record's bytes make 78".
QString RecordFaultWords(const RecordFault& f);

struct LoadStats {
    long Dropped = 0; // data bytes that lay at or beyond the chip's size
    long Covered = 0; // addresses of the chip that data records reached
    // With KeepPlaced, the addresses placed, each once, in the order first
    // reached: what a caller has to look at to see what the load changed.
    bool KeepPlaced = false;
    std::vector<int> Placed;
    // Start-address records (Intel HEX types 3 and 5) carry no data: with
    // this they are passed over instead of ending the load.
    bool SkipStartRecords = false;
    // The line (from 1) the load ended on; past the last line when the
    // lines ran out.
    int StopLine = 0;
};

// The next line of a text from `pos`, which moves past its line break; false
// at the end. A line ends at CR LF, a lone CR or a lone LF; an empty line
// after the last line break is not counted. Lines are views into the text:
// reading a file costs no more memory than the file.
bool NextLine(const QByteArray& text, qsizetype& pos, QByteArrayView& line);

// Walks a text line by line; on the current line reads fields of hex digits
// where a format says they stand, and the sum its checksum is made from.
class RecordReader {
public:
    explicit RecordReader(const QByteArray& text) : text_(text) {}

    // Moves to the next line; false when there is none.
    bool Next()
    {
        if (!NextLine(text_, pos_, line_))
            return false;
        ++number_;
        return true;
    }
    int Number() const { return number_; }      // of the current line, from 1
    qsizetype Position() const { return pos_; } // past the current line
    qsizetype TextSize() const { return text_.size(); }
    QByteArrayView Line() const { return line_; }

    // Nothing but spaces and tabs.
    bool Blank() const
    {
        for (char c : line_)
            if (c != ' ' && c != '\t')
                return false;
        return true;
    }
    // The length of the line without the spaces and tabs after its last field.
    qsizetype TrimmedSize() const
    {
        qsizetype end = line_.size();
        while (end > 0 && (line_[end - 1] == ' ' || line_[end - 1] == '\t'))
            --end;
        return end;
    }
    // The value of `digits` hex digits (at most 8) from index `at`; -1 when
    // the line is too short or holds something else there.
    long Field(qsizetype at, int digits) const
    {
        if (at < 0 || line_.size() < at + digits)
            return -1;
        long v = 0;
        for (int i = 0; i < digits; ++i) {
            const int d = HexDigitValue(line_[at + i]);
            if (d < 0)
                return -1;
            v = v * 16 + d;
        }
        return v;
    }
    // The first character (from 1) in [from, to) that is not a hex digit, or 0.
    int FirstNotHex(qsizetype from, qsizetype to) const
    {
        for (qsizetype i = from; i < to && i < line_.size(); ++i)
            if (HexDigitValue(line_[i]) < 0)
                return int(i + 1);
        return 0;
    }
    // The byte of the two digits at `at`, or -1.
    int Byte(qsizetype at) const { return at < 0 || line_.size() < at + 2 ? -1 : HexPairValue(line_[at], line_[at + 1]); }
    // The sum (modulo 256) of `count` bytes written from `at`: what a
    // record's checksum is made from. -1 when one is not two hex digits.
    int Sum(qsizetype at, int count) const
    {
        unsigned sum = 0;
        for (int k = 0; k < count; ++k) {
            const int b = Byte(at + 2 * qsizetype(k));
            if (b < 0)
                return -1;
            sum += unsigned(b);
        }
        return int(sum & 0xFF);
    }

private:
    const QByteArray& text_;
    qsizetype pos_ = 0;
    QByteArrayView line_;
    int number_ = 0;
};

// Appends the two digits of a byte, and adds it to a record's sum.
inline void AppendHexByte(QByteArray& out, unsigned v, unsigned& sum)
{
    out.append(HexDigitChar(int(v >> 4)));
    out.append(HexDigitChar(int(v)));
    sum += v & 0xFF;
}
// Appends two digits as they stand (a page's), and adds their byte to the sum.
inline void AppendHexDigits(QByteArray& out, char hi, char lo, unsigned& sum)
{
    out.append(hi);
    out.append(lo);
    sum += unsigned(HexPairValue(hi, lo)) & 0xFF;
}
