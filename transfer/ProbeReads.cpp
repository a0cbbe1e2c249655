#include "transfer/ProbeReads.h"

namespace ProbeReads {

namespace {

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

}  // namespace

// The device addresses a geometry's blocks answer at.
std::vector<int> Devices(Way way, int size, int base)
{
    const int blocks = way == Way::TwoBytes || way == Way::None ? 1 : std::max(1, size / 256);
    std::vector<int> out;
    for (int b = 0; b < blocks; ++b)
        out.push_back(base + (way == Way::Sda ? 2 * b : b));
    return out;
}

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
    // chip's (an SDA25xx's block at 0x51) rather than the 24xx1026's half.
    // Block 0 must hold something within the first bytes a chip of one
    // block would be told by; else neither can be told.
    if (!seesAcknowledge && s.Shift == 0 && s.RollsInBlock && AllBytes(sample, '\xFF')) {
        QByteArray further;
        if (sample.size() < kSample) {
            r = probe.Read(Way::TwoBytes, base, int(sample.size()), kSample - int(sample.size()), further);
            if (r == Reply::Failed)
                return false;
            if (r != Reply::Answered)
                return true;
        }
        if (AllBytes(further, '\xFF'))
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

}  // namespace ProbeReads
