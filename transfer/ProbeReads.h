#pragma once

// The reads that find how the chip on the bus is addressed and how large it
// is, for the probe: under each way of addressing, and under the block
// schemes of the chips above 64 KiB. Only the probe uses them.
#include "transfer/ChipProbe.h"

#include <QByteArray>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace ProbeReads {

using Way = ProbeGeometry::Addressing;

// The first bytes read under each way, the contents a roll-over must bring
// back: 32, and 32 more where those hold no stretch that tells.
constexpr int kSample = 64;
// A stretch of the sample that tells one place from another: 16 bytes, of
// which at least 4 differ from the stretch's commonest value (not a run of FF
// or 00, which a sparse or zeroed chip holds at many places), and which
// stand nowhere else in the sample.
constexpr int kWindow = 16;
constexpr int kTelling = 4;
// A read across the end starts two bytes before it. Read with two address
// bytes, a chip of one takes the second as data and reads on from the next
// cell of its page: from one byte before the end it would give the sample
// (read the same way, from cell 1) straight back, as if it rolled over.
constexpr int kLead = 2;
// Reads go in pieces of at most 32 bytes, as SMBus makes them and as some
// adapters take no more; only a read across an end, which must be one,
// is longer, and only where the first stretch that tells stands late.
constexpr int kPiece = 32;

struct Scheme {
    Way Addressing;
    std::vector<int> Sizes; // ascending
};
inline const Scheme kSchemes[] = {
    {Way::OneByte, {128, 256, 512, 1024, 2048}},
    {Way::Sda, {128, 256, 512, 1024}},
    {Way::TwoBytes, {2048, 4096, 8192, 16384, 32768, 65536}},
    {Way::None, {128}},
};

// The device addresses a geometry's blocks answer at.
std::vector<int> Devices(Way way, int size, int base);

inline bool AllBytes(const QByteArray& b, char v) { return std::all_of(b.begin(), b.end(), [v](char x) { return x == v; }); }

enum class Reply { Answered, Silent, Failed };

class Prober {
public:
    Prober(ChipProgrammer& p, ProbeReport& report) : p_(p), r_(report), longest_(p.SmbusOnly().isEmpty() ? 0 : kPiece) {}

    // A read at image address `a` as the geometry would address it, in
    // pieces unless `whole`.
    Reply Read(Way way, int base, int a, int n, QByteArray& out, bool whole = false)
    {
        out.clear();
        while (out.size() < n) {
            const int piece = whole ? n - int(out.size()) : std::min(kPiece, n - int(out.size()));
            QByteArray got;
            const Reply r = ReadOnce(way, base, a + int(out.size()), piece, got);
            if (r != Reply::Answered)
                return r;
            out += got;
        }
        read_ = true;
        // Where no acknowledge is seen, a read of FF may have met no chip.
        if (!AllBytes(out, '\xFF') || p_.SeesAcknowledge())
            for (char b : out)
                seenValue_ = seenValue_ < 0 || seenValue_ == uint8_t(b) ? uint8_t(b) : 256;
        return Reply::Answered;
    }

    // A current-address read of one byte at `device`: whether it answered.
    Reply Current(int device)
    {
        bool answered = false;
        QByteArray out;
        const TransferOutcome t = p_.ProbeRead(uint8_t(device), {}, 1, out, answered);
        if (t.Result != TransferResult::Done) {
            r_.Failure = t;
            return Reply::Failed;
        }
        r_.BytesRead += answered ? 1 : 0;
        return answered ? Reply::Answered : Reply::Silent;
    }

    // The longest read the adapter makes; 0 for any.
    int Longest() const { return longest_; }
    // The one value every read gave (-1 for none read, 256 for more than
    // one); where no acknowledge is seen, of the reads not all FF.
    int OneValue() const { return seenValue_ < 0 && read_ ? 0xFF : seenValue_; }
    // The device addresses some byte other than FF came from.
    const std::set<int>& Holding() const { return holding_; }

private:
    Reply ReadOnce(Way way, int base, int a, int n, QByteArray& out)
    {
        int device = base;
        std::vector<uint8_t> address;
        switch (way) {
        case Way::OneByte: device = base + a / 256; address = {uint8_t(a % 256)}; break;
        case Way::Sda: device = base + 2 * (a / 256); address = {uint8_t(a % 256)}; break;
        case Way::TwoBytes: address = {uint8_t(a >> 8), uint8_t(a)}; break;
        case Way::None: device = a % 128; break; // the word address goes first, shifted, with the read bit
        }
        bool answered = false;
        const TransferOutcome t = p_.ProbeRead(uint8_t(device), address, n, out, answered);
        if (t.Result != TransferResult::Done) {
            r_.Failure = t;
            return Reply::Failed;
        }
        r_.BytesRead += answered ? n : 0;
        if (answered && way != Way::None && !AllBytes(out, '\xFF'))
            holding_.insert(device);
        return answered ? Reply::Answered : Reply::Silent;
    }

    ChipProgrammer& p_;
    ProbeReport& r_;
    const int longest_;
    int seenValue_ = -1;
    bool read_ = false;
    std::set<int> holding_;
};

// One way of addressing and size that what was read allows.
struct Candidate {
    ProbeGeometry Geometry;
    bool Telling = false;   // a stretch that tells came back at its end, and the contents do not repeat inside it
    bool OwnBytes = true;   // its own reads gave a byte other than FF
    bool Unread = false;    // the chip answers there, but the adapter cannot make the reads that tell
};

// What the reads under one way say.
struct WayFinding {
    std::vector<Candidate> Fits;
    bool Unreadable = false;  // the chip answers its address, but not the reads that tell
    bool Repeats = false;     // the sample or the size found holds its own contents again
    bool NoWindow = false;    // the sample holds nothing but runs of one value
    bool Failed = false;
};


WayFinding TryWay(Prober& probe, Way way, int base, const std::vector<int>& sizes, const std::function<bool(int)>& answers,
                  bool seesAcknowledge);

// The chips of two address bytes whose blocks the device address chooses,
// as the catalogue has them: the AT24CM01/M24M01 (bit 0) and AT24CM02 (bits
// 0 and 1), whose reads roll over at the chip's end; the 24xx1026 (bit 0),
// the 24xx1025 and the 24xx515 (bit 2), whose reads roll over in their block.
struct BlockScheme {
    int Blocks, Shift, BlockSize;
    bool RollsInBlock;
};
inline const BlockScheme kBlockSchemes[] = {
    {2, 0, 65536, false},
    {4, 0, 65536, false},
    {2, 0, 65536, true},
    {2, 2, 65536, true},
    {2, 2, 32768, true},
};

// Whether what was read fits the scheme at `base`: every block's address
// answers (where that is seen; else its first bytes are not all FF), and the
// sample comes back across the end (of the chip, or of block 0). One that
// rolls over in its block reads as a chip of one block there, and two chips
// of one block at those addresses as it does: never sure. Failed where the
// way to the chip did.
bool TryBlocks(Prober& probe, const BlockScheme& s, int base, const std::function<bool(int)>& answers, bool seesAcknowledge,
               QByteArray& sample, std::map<int, QByteArray>& seconds, std::vector<Candidate>& fits);

}  // namespace ProbeReads
