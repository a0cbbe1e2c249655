#include "transfer/ChipProbe.h"

#include "chips/FramId.h"
#include "transfer/ChipAddressing.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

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
constexpr int kFurther = 256; // how far block 0 of a 24xx1026 is looked into

struct Scheme {
    Way Addressing;
    std::vector<int> Sizes; // ascending
};
const Scheme kSchemes[] = {
    {Way::OneByte, {128, 256, 512, 1024, 2048}},
    {Way::Sda, {128, 256, 512, 1024}},
    {Way::TwoBytes, {2048, 4096, 8192, 16384, 32768, 65536}},
    {Way::None, {128}},
};

// The device addresses a geometry's blocks answer at.
std::vector<int> Devices(Way way, int size, int base)
{
    const int blocks = way == Way::TwoBytes || way == Way::None ? 1 : std::max(1, size / 256);
    std::vector<int> out;
    for (int b = 0; b < blocks; ++b)
        out.push_back(base + (way == Way::Sda ? 2 * b : b));
    return out;
}

bool RowFits(const CatalogueRow& r, const ProbeGeometry& g)
{
    const chip& c = r.Row;
    if (c.Size != g.Size)
        return false;
    if (g.Blocks > 1) {
        if (c.AddrBytes != 2 || c.Blocks != g.Blocks || c.Bus.BlockShift != g.BlockShift || c.Bus.RollsInBlock != g.RollsInBlock)
            return false;
        const std::vector<int> possible = ChipAddress::Possible(c);
        return std::find(possible.begin(), possible.end(), g.Device) != possible.end();
    }
    if (g.Way == Way::None)
        return !ChipAddress::HasDevice(c);
    if (!ChipAddress::HasDevice(c) || c.AddrBytes != g.AddressBytes() || (c.Bus.BlockShift == 1) != (g.Way == Way::Sda))
        return false;
    // Of the makers' rows only those addressed as the geometry is: blocks of
    // 256 at the next addresses (or every other one), or one block with two
    // address bytes; not halves or blocks above 64 KiB elsewhere in the
    // device address, nor a page register.
    if (ChipAddress::HasPages(c) || ChipAddress::BlockSize(c) != (g.Way == Way::TwoBytes ? c.Size : std::min(c.Size, 256)))
        return false;
    const std::vector<int> possible = ChipAddress::Possible(c);
    return std::find(possible.begin(), possible.end(), g.Device) != possible.end();
}

bool AllBytes(const QByteArray& b, char v) { return std::all_of(b.begin(), b.end(), [v](char x) { return x == v; }); }

// Whether the stretch at `at` is not (nearly) a run of one value.
bool Varied(const QByteArray& sample, int at)
{
    int counts[256] = {};
    for (char b : sample.mid(at, kWindow))
        ++counts[uint8_t(b)];
    return kWindow - *std::max_element(std::begin(counts), std::end(counts)) >= kTelling;
}

bool Tells(const QByteArray& sample, int at)
{
    if (!Varied(sample, at))
        return false;
    const QByteArray w = sample.mid(at, kWindow);
    for (int other = 0; other + kWindow <= sample.size(); ++other)
        if (other != at && sample.mid(other, kWindow) == w)
            return false;
    return true;
}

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

// Whether the memory goes on past `size`, where its first bytes came back
// there (`window`, read at `at`) and a larger size of the way remains: false
// where the way to the chip failed. With blocks of 256 bytes at further
// device addresses, the block after the end is read straight: a chip of
// `size` has no such block, a larger one holds the window there again.
// Else its last bytes are read again where a chip of `size` aliases them:
// a larger one holds other bytes there unless it holds two whole copies.
bool Past(Prober& probe, Way way, int base, int size, int at, const QByteArray& window, const std::function<bool(int)>& answers,
          bool& goesOn)
{
    goesOn = false;
    QByteArray a, b;
    Reply r = Reply::Answered;
    if ((way == Way::OneByte || way == Way::Sda) && size >= 256) {
        if (!answers(base + (way == Way::Sda ? 2 : 1) * (size / 256)))
            return true;
        r = probe.Read(way, base, size + at, kWindow, a);
        goesOn = r == Reply::Answered && a == window;
    } else if (way != Way::None) {
        r = probe.Read(way, base, size - kWindow, kWindow, a);
        if (r == Reply::Answered)
            r = probe.Read(way, base, 2 * size - kWindow, kWindow, b);
        goesOn = r == Reply::Answered && a != b;
    }
    return r != Reply::Failed;
}

// What the reads under one way say.
struct WayFinding {
    std::vector<Candidate> Fits;
    bool Unreadable = false;  // the chip answers its address, but not the reads that tell
    bool Repeats = false;     // the sample or the size found holds its own contents again
    bool NoWindow = false;    // the sample holds nothing but runs of one value
    bool Failed = false;
};

WayFinding TryWay(Prober& probe, Way way, int base, const std::vector<int>& sizes, const std::function<bool(int)>& answers,
                  bool seesAcknowledge)
{
    WayFinding f;
    auto devicesAnswer = [&](int size) {
        if (way == Way::None)
            return true; // the X24C01's first byte is its word address: no device address to have answered
        const std::vector<int> d = Devices(way, size, base);
        return std::all_of(d.begin(), d.end(), answers);
    };
    auto add = [&](int size, bool telling, bool ownBytes) { f.Fits.push_back({{way, size, base, {}}, telling, ownBytes, false}); };
    auto unreadable = [&] {
        f.Unreadable = true;
        for (int size : sizes)
            if (devicesAnswer(size))
                f.Fits.push_back({{way, size, base, {}}, false, false, true});
    };

    QByteArray sample;
    Reply r = probe.Read(way, base, 0, kPiece, sample);
    if (r == Reply::Failed) {
        f.Failed = true;
        return f;
    }
    if (r == Reply::Silent) {
        if (seesAcknowledge && way != Way::None && answers(base))
            unreadable();
        return f;
    }
    int at = -1;
    auto find = [&] {
        const int lastAt = std::min(int(sample.size()) - kWindow, probe.Longest() ? probe.Longest() - kLead - kWindow : kSample);
        for (int k = 0; k <= lastAt && at < 0; ++k)
            if (Tells(sample, k))
                at = k;
    };
    find();
    if (at < 0) {
        QByteArray more;
        r = probe.Read(way, base, kPiece, kSample - kPiece, more);
        if (r == Reply::Failed) {
            f.Failed = true;
            return f;
        }
        sample += more;
        find();
    }
    const int length = at >= 0 ? at + kWindow : kWindow;
    bool varied = false;
    for (int k = 0; k + kWindow <= sample.size() && at < 0 && !varied; ++k)
        varied = Varied(sample, k);
    f.NoWindow = at < 0 && !varied;
    f.Repeats = at < 0 && varied;
    const bool sampleFF = AllBytes(sample, '\xFF');
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        if (!devicesAnswer(size))
            continue;
        // Read on from just before the end: where the memory ends there, the
        // counter rolls over and the sample follows.
        QByteArray across;
        const Reply a = probe.Read(way, base, size - kLead, kLead + length, across, true);
        if (a == Reply::Failed) {
            f.Failed = true;
            return f;
        }
        if (a == Reply::Silent || across.mid(kLead) != sample.left(length)) {
            // Not this size, nor a smaller one whose memory the read went
            // through (there it would have rolled over too): with two
            // address bytes every smaller one, with blocks only those that
            // have the block read.
            const int block = (size - kLead) / 256;
            f.Fits.erase(std::remove_if(f.Fits.begin(), f.Fits.end(),
                                        [&](const Candidate& c) {
                                            return way == Way::TwoBytes || way == Way::None || block < std::max(1, c.Geometry.Size / 256);
                                        }),
                         f.Fits.end());
            continue;
        }
        if (at < 0) {
            add(size, false, !(sampleFF && AllBytes(across, '\xFF')));
            continue;
        }
        // The stretch is back: the size, unless the contents repeat inside
        // it, so that a larger chip full of the pattern reads alike (the
        // way's largest size has none larger).
        QByteArray half;
        const Reply h = probe.Read(way, base, at + size / 2, kWindow, half);
        if (h == Reply::Failed) {
            f.Failed = true;
            return f;
        }
        if (h == Reply::Answered && half == sample.mid(at, kWindow) && i + 1 < sizes.size()) {
            f.Repeats = true;
            for (size_t j = i; j < sizes.size(); ++j)
                if (devicesAnswer(sizes[j]))
                    add(sizes[j], false, !sampleFF);
            break;
        }
        // A record the chip holds twice, at its start and here, reads as a
        // roll-over too: the memory past the end must be the memory again
        // further on, or not be there at all.
        bool goesOn = false;
        if (i + 1 < sizes.size() && !Past(probe, way, base, size, at, sample.mid(at, kWindow), answers, goesOn)) {
            f.Failed = true;
            return f;
        }
        if (goesOn)
            continue;
        add(size, true, true);
        break;
    }
    return f;
}

// The chips of two address bytes whose blocks the device address chooses,
// as the catalogue has them: the AT24CM01/M24M01 (bit 0) and AT24CM02 (bits
// 0 and 1), whose reads roll over at the chip's end; the 24xx1026 (bit 0),
// the 24xx1025 and the 24xx515 (bit 2), whose reads roll over in their block.
struct BlockScheme {
    int Blocks, Shift, BlockSize;
    bool RollsInBlock;
};
const BlockScheme kBlockSchemes[] = {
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
               QByteArray& sample, std::map<int, QByteArray>& seconds, std::vector<Candidate>& fits)
{
    if ((base - 0x50) & ((s.Blocks - 1) << s.Shift))
        return true;
    for (int b = 0; b < s.Blocks; ++b)
        if (!answers(base + (b << s.Shift)))
            return true;
    Reply r = Reply::Answered;
    if (sample.isEmpty() && (r = probe.Read(Way::TwoBytes, base, 0, kPiece, sample)) != Reply::Answered) {
        sample.clear();
        return r != Reply::Failed;
    }
    int at = -1;
    for (int k = 0; k + kWindow <= sample.size() && at < 0; ++k)
        if (Tells(sample, k))
            at = k;
    // Where no acknowledge is seen, a read across the chip's end that gives
    // FF or a run may have met no chip at the last block.
    if (!seesAcknowledge && at < 0 && !s.RollsInBlock)
        return true;
    // A block bit 0 that rolls in its block: where no acknowledge is seen and
    // block 0 begins with nothing but FF, the next address up may be another
    // chip's (an SDA25xx's block at 0x51) rather than the 24xx1026's half;
    // block 0 must hold something further on.
    if (!seesAcknowledge && s.Shift == 0 && s.RollsInBlock && AllBytes(sample, '\xFF')) {
        QByteArray further;
        r = probe.Read(Way::TwoBytes, base, 0, kFurther, further);
        if (r == Reply::Failed)
            return false;
        if (r != Reply::Answered || AllBytes(further, '\xFF'))
            return true;
    }
    // Block 1 holds bytes of its own: else a chip of one block that
    // ignores the bits, or, where no acknowledge is seen, none there. The
    // schemes of one bit share the read.
    const int device = base + (1 << s.Shift);
    if (!seconds.count(device)) {
        QByteArray got;
        r = probe.Read(Way::TwoBytes, device, std::max(at, 0), kWindow, got);
        if (r == Reply::Failed)
            return false;
        seconds[device] = r == Reply::Answered ? got : QByteArray();
    }
    const QByteArray second = seconds[device];
    if (second.isEmpty() || (!seesAcknowledge && AllBytes(second, '\xFF')))
        return true;
    const bool own = second != sample.mid(std::max(at, 0), kWindow);
    const int length = at >= 0 ? at + kWindow : kWindow;
    const int last = base + ((s.RollsInBlock ? 0 : s.Blocks - 1) << s.Shift);
    QByteArray across;
    r = probe.Read(Way::TwoBytes, last, s.BlockSize - kLead, kLead + length, across, true);
    if (r != Reply::Answered || across.mid(kLead) != sample.left(length))
        return r != Reply::Failed;
    ProbeGeometry g{Way::TwoBytes, s.Blocks * s.BlockSize, base, {}};
    g.Blocks = s.Blocks;
    g.BlockShift = s.Shift;
    g.RollsInBlock = s.RollsInBlock;
    fits.push_back({g, at >= 0 && own && !s.RollsInBlock, true, false});
    return true;
}

}  // namespace

QString ProbeGeometry::Text() const
{
    if (Blocks > 1) {
        QStringList at;
        for (int b = 0; b < Blocks; ++b)
            at << QStringLiteral("0x%1").arg(Device + (b << BlockShift), 2, 16, QLatin1Char('0'));
        return QStringLiteral("%1 bytes, 2 address bytes, in blocks of %2 at %3").arg(Size).arg(Size / Blocks).arg(at.join(QStringLiteral(", ")));
    }
    if (Way == Addressing::None)
        return QStringLiteral("%1 bytes, no device address (the word address first)").arg(Size);
    return QStringLiteral("%1 bytes, %2 address byte%3, at 0x%4%5")
        .arg(Size)
        .arg(AddressBytes())
        .arg(AddressBytes() == 1 ? QString() : QStringLiteral("s"))
        .arg(Device, 2, 16, QLatin1Char('0'))
        .arg(Way == Addressing::Sda ? QStringLiteral(" (blocks at every other address)") : QString());
}

namespace {

ProbeReport ProbeBus(ChipProgrammer& p, int device)
{
    ProbeReport report;
    report.SeesAcknowledge = p.SeesAcknowledge();
    if (device >= 0)
        device = report.Asked = ChipAddress::SevenBit(device);
    Prober probe(p, report);
    // Which addresses answer, where that can be seen: a current-address
    // read of one byte sends nothing in the write direction. Which byte it
    // gives (which block, which cell) is not promised: it only shows that
    // the address answers.
    std::vector<int> answering;
    if (report.SeesAcknowledge) {
        std::vector<int> tried;
        for (int a = 0x50; a <= 0x57; ++a)
            tried.push_back(a);
        if (device >= 0 && (device < 0x50 || device > 0x57))
            tried.push_back(device);
        for (int a : tried) {
            const Reply r = probe.Current(a);
            if (r == Reply::Failed) {
                report.What = ProbeReport::Verdict::Failed;
                return report;
            }
            if (r == Reply::Answered)
                answering.push_back(a);
        }
        report.Answering = answering;
        // What the adapter takes, found by current-address reads where a chip answers.
        if (!answering.empty()) {
            int measured = 0;
            report.Limits = p.MeasureLimits(uint8_t(device >= 0 && std::count(answering.begin(), answering.end(), device) ? device : answering[0]), measured);
            report.BytesRead += measured;
        }
        if (answering.empty() || (device >= 0 && std::find(answering.begin(), answering.end(), device) == answering.end())) {
            report.What = ProbeReport::Verdict::Nothing;
            return report;
        }
    }
    auto answers = [&](int a) { return !report.SeesAcknowledge || std::find(answering.begin(), answering.end(), a) != answering.end(); };
    const bool evenAnswers = std::any_of(answering.begin(), answering.end(), [](int a) { return a % 2 == 0; });

    std::vector<Candidate> fits;
    bool unreadable = false, repeats = false, noWindow = false, oneByteUnreadable = false;
    for (const Scheme& scheme : kSchemes) {
        // The device of block 0: the one given, the family's own, or the
        // lowest that answers. A chip of the SDA25xx never answers at an even address.
        int base = scheme.Addressing == Way::Sda ? 0x51 : 0x50;
        if (scheme.Addressing == Way::None) {
            if (device >= 0 || !p.SendsAnyFirstByte())
                continue; // no device address to give, and none an adapter could address
            base = 0;
        } else if (device >= 0) {
            base = device;
        } else if (report.SeesAcknowledge) {
            if (scheme.Addressing == Way::Sda && evenAnswers)
                continue;
            const auto first = std::find_if(answering.begin(), answering.end(),
                                            [&](int a) { return scheme.Addressing != Way::Sda || a % 2 == 1; });
            if (first == answering.end())
                continue;
            base = *first;
        }
        const WayFinding f = TryWay(probe, scheme.Addressing, base, scheme.Sizes, answers, report.SeesAcknowledge);
        if (f.Failed) {
            report.What = ProbeReport::Verdict::Failed;
            return report;
        }
        if (!f.Fits.empty()) {
            unreadable = unreadable || f.Unreadable;
            oneByteUnreadable = oneByteUnreadable || (f.Unreadable && scheme.Addressing != Way::TwoBytes);
            repeats = repeats || f.Repeats;
            noWindow = noWindow || f.NoWindow;
        }
        fits.insert(fits.end(), f.Fits.begin(), f.Fits.end());
    }
    // Two address bytes reach no further than 64 KiB: the larger chips'
    // blocks, where the way can read with two.
    if (p.SmbusOnly().isEmpty()) {
        int base = device >= 0 ? device : 0x50;
        if (device < 0 && report.SeesAcknowledge)
            base = answering.front();
        QByteArray sample;
        std::map<int, QByteArray> seconds;
        for (const BlockScheme& s : kBlockSchemes)
            if (!TryBlocks(probe, s, base, answers, report.SeesAcknowledge, sample, seconds, fits)) {
                report.What = ProbeReport::Verdict::Failed;
                return report;
            }
    }
    // Where no acknowledge is seen, a geometry that read nothing but FF met
    // no chip where another is found by contents that tell, or once bytes
    // of a chip were read at none of its addresses. One the adapter cannot
    // read is left out where another is found by contents that tell: a chip
    // read in a way it is not addressed reads on from wherever its counter
    // stands, and gives no stretch back.
    const bool found = std::any_of(fits.begin(), fits.end(), [](const Candidate& c) { return c.Telling; });
    const std::set<int>& holding = probe.Holding();
    fits.erase(std::remove_if(fits.begin(), fits.end(),
                              [&](const Candidate& c) {
                                  if (c.Unread)
                                      return found;
                                  if (report.SeesAcknowledge || c.OwnBytes || holding.empty())
                                      return false;
                                  if (found)
                                      return true;
                                  // The X24C01 takes any first byte: the bytes read at any address may be its.
                                  const ProbeGeometry& g = c.Geometry;
                                  if (g.Way == Way::None)
                                      return false;
                                  const std::vector<int> d = Devices(g.Way, g.Size, g.Device);
                                  return std::none_of(d.begin(), d.end(), [&](int a) { return holding.count(a) > 0; });
                              }),
               fits.end());
    // A chip of one block is addressed alike whether its family puts
    // further blocks at the next addresses or at every other one: one
    // geometry, the chips of both.
    std::vector<bool> telling;
    for (const Candidate& c : fits) {
        ProbeGeometry g = c.Geometry;
        for (const CatalogueRow* row : ChipCatalogue::All())
            if (RowFits(*row, g))
                g.Chips.push_back(row);
        auto same = std::find_if(report.Fits.begin(), report.Fits.end(), [&](const ProbeGeometry& f) {
            return f.Size == g.Size && f.AddressBytes() == g.AddressBytes() && f.Way != Way::None && g.Way != Way::None
                && f.Blocks == 1 && g.Blocks == 1 && Devices(f.Way, f.Size, f.Device) == Devices(g.Way, g.Size, g.Device);
        });
        if (same == report.Fits.end()) {
            report.Fits.push_back(g);
            telling.push_back(c.Telling);
            continue;
        }
        telling[size_t(same - report.Fits.begin())] = telling[size_t(same - report.Fits.begin())] && c.Telling;
        same->Chips.insert(same->Chips.end(), g.Chips.begin(), g.Chips.end());
        if (g.Way != Way::Sda)
            same->Way = g.Way;
    }
    if (report.Fits.size() == 1 && telling[0]) {
        report.What = ProbeReport::Verdict::Certain;
        return report;
    }
    report.What = ProbeReport::Verdict::CannotTell;
    // Only the rows a chip on the clip can be of.
    report.Fits.erase(std::remove_if(report.Fits.begin(), report.Fits.end(), [](const ProbeGeometry& g) { return g.Chips.empty(); }),
                      report.Fits.end());
    const int value = probe.OneValue();
    QStringList why;
    if (report.Fits.empty())
        why << QStringLiteral("what was read fits no chip of the catalogue");
    else if (value == 0xFF)
        why << (report.SeesAcknowledge ? QStringLiteral("every byte reads FF: the chip is blank")
                                       : QStringLiteral("every byte reads FF: a blank chip, or no chip at all (the gateway "
                                                        "cannot see an acknowledge)"));
    else if (value >= 0 && value < 256)
        why << QStringLiteral("every byte read is %1: nothing tells one size from another")
                   .arg(QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    else if (repeats)
        why << QStringLiteral("the contents repeat, so more than one size reads alike");
    else if (noWindow)
        why << QStringLiteral("the first %1 bytes hold no stretch that tells one place from another (runs of one value)").arg(kSample);
    else if (!unreadable)
        why << QStringLiteral("more than one way of addressing reads alike");
    if (unreadable) {
        const QString smbus = p.SmbusOnly();
        if (smbus.isEmpty())
            why << QStringLiteral("the chip answers its address but not the reads that tell its size");
        else if (oneByteUnreadable)
            why << QStringLiteral("%1 has SMBus transfers only, without block reads: no size can be read there").arg(smbus);
        else
            why << QStringLiteral("%1 has SMBus transfers only, where two address bytes are set by a write that a chip "
                                  "of one would take as data: a chip of two address bytes cannot be sized there (chosen, it "
                                  "is read byte by byte)")
                       .arg(smbus);
    }
    report.Why = why.join(QStringLiteral("; "));
    return report;
}

// An FRAM answers its Device ID at the reserved address with its own
// address byte written there; an EEPROM, and an FRAM without one, do not
// (the gateway then reads FF, no maker's ID).
QString FramAt(ChipProgrammer& p, int device)
{
    QByteArray got;
    bool answered = false;
    const TransferOutcome t = p.ProbeRead(FramId::Reserved, {uint8_t(device << 1)}, 3, got, answered);
    if (t.Result != TransferResult::Done || !answered || got.size() != 3)
        return QString();
    FramId::Decoded d;
    if (!FramId::Decode({uint8_t(got[0]), uint8_t(got[1]), uint8_t(got[2])}, d))
        return QString();
    return QString::fromStdString(FramId::Text(d));
}

}  // namespace

ProbeReport ProbeChip(ChipProgrammer& p, int device)
{
    ProbeReport report = ProbeBus(p, device);
    if (report.What != ProbeReport::Verdict::Certain && report.What != ProbeReport::Verdict::CannotTell)
        return report;
    std::vector<int> devices = report.Answering;
    if (devices.empty())
        devices.push_back(report.Asked >= 0 ? report.Asked : 0x50);
    for (int d : devices)
        if (d > 0 && d < FramId::Reserved)
            if (const QString f = FramAt(p, d); !f.isEmpty()) {
                report.Fram = f;
                break;
            }
    return report;
}

QStringList DescribeProbe(const ProbeReport& report)
{
    QStringList lines;
    QStringList answering;
    for (int a : report.Answering)
        answering << QStringLiteral("0x%1").arg(a, 2, 16, QLatin1Char('0'));
    lines << (report.SeesAcknowledge ? QStringLiteral("answering: %1").arg(answering.join(QStringLiteral(", ")))
                                     : QStringLiteral("answering: cannot be seen through the gateway"));
    for (const ProbeGeometry& g : report.Fits) {
        QStringList chips;
        for (const CatalogueRow* r : g.Chips)
            chips << QString::fromStdString(r->Row.Name);
        lines << QStringLiteral("geometry: %1").arg(g.Text());
        lines << QStringLiteral("chips: %1").arg(chips.isEmpty() ? QStringLiteral("none of the catalogue") : chips.join(QStringLiteral(", ")));
        const QString differ = WritesDiffer(g.Chips);
        if (!differ.isEmpty())
            lines << QStringLiteral("writes differ: %1").arg(differ);
    }
    if (!report.Limits.isEmpty())
        lines << QStringLiteral("adapter: %1").arg(report.Limits);
    if (!report.Fram.isEmpty())
        lines << report.Fram;
    return lines;
}

QString WritesDiffer(const std::vector<const CatalogueRow*>& chips)
{
    if (chips.size() < 2)
        return QString();
    bool same = true;
    for (const CatalogueRow* r : chips)
        same = same && r->Row.PageSize == chips[0]->Row.PageSize && r->Row.PageWrite == chips[0]->Row.PageWrite
            && r->Row.Bus.PageCycleMs == chips[0]->Row.Bus.PageCycleMs && r->Row.Bus.ByteCycleMs == chips[0]->Row.Bus.ByteCycleMs;
    if (same)
        return QString();
    QStringList parts;
    for (const CatalogueRow* r : chips) {
        const chip& c = r->Row;
        parts << (c.PageWrite ? QStringLiteral("the %1 writes pages of %2 bytes, each in up to %3 ms")
                                    .arg(QString::fromStdString(c.Name))
                                    .arg(c.PageSize)
                                    .arg(c.Bus.PageCycleMs)
                              : QStringLiteral("the %1 writes byte by byte, each in up to %2 ms")
                                    .arg(QString::fromStdString(c.Name))
                                    .arg(c.Bus.ByteCycleMs));
    }
    return parts.join(QStringLiteral("; "));
}
