#include "transfer/ChipTransfer.h"

#include "base/Texts.h"
#include "base/Translation.h"
#include "transfer/GatewayProgrammer.h"
#include "transfer/LooseContact.h"

#include <algorithm>
#include <vector>

const char* TransferFailureText(TransferResult r)
{
    switch (r) {
    case TransferResult::Done: return nullptr;
    case TransferResult::SendFailed: return Texts::SendError;
    case TransferResult::ReplyMissing:
    case TransferResult::ReplyUnexpected:
    case TransferResult::LineError:
    case TransferResult::NoAnswer:
    case TransferResult::Unstable: return Texts::ReceiveError;
    case TransferResult::WriteProtected: return Texts::SendError;
    case TransferResult::Interrupted: return Texts::TransferInterrupted;
    }
    return nullptr;
}

QString TransferCause(TransferResult r, const QString& lineText)
{
    switch (r) {
    case TransferResult::ReplyUnexpected: return Tr8(Texts::CauseStray);
    case TransferResult::LineError: return Tr8(Texts::CauseLineError);
    case TransferResult::SendFailed:
    case TransferResult::ReplyMissing:
    case TransferResult::NoAnswer:
    case TransferResult::Unstable:
    case TransferResult::WriteProtected: return lineText;
    default: return QString();
    }
}


namespace {

// Sends the memory address bytes of a transfer. With two bytes, the byte
// write puts an extra millisecond between them.
bool SendMemoryAddress(Gateway& g, const chip& c, unsigned address, bool extraPause)
{
    const std::vector<uint8_t> bytes = ChipAddress::MemoryAddress(c, address);
    for (size_t k = 0; k < bytes.size(); ++k) {
        if (k > 0 && extraPause)
            g.PauseMs(1);
        if (!g.Command(Cmd::SendByte, bytes[k]))
            return false;
    }
    return true;
}

TransferOutcome Fail(TransferResult r, int address) { return TransferOutcome{r, address}; }

}  // namespace

bool SelectPage(Gateway& g, const chip& c, int block)
{
    if (!ChipAddress::HasPages(c))
        return true;
    return g.Command(Cmd::Start) && g.Command(Cmd::SendByte, uint8_t(ChipAddress::PageSelect(c, block) << 1))
        && g.Command(Cmd::SendByte, 0x00) && g.Command(Cmd::Stop);
}

namespace {

// How long the end of a read listens for a byte nobody asked for: a stray
// byte ahead of a reply leaves the true last reply still to come, at most a
// round trip later. The slowest reply of the read shows how long a round
// trip takes on this line (a USB adapter's latency timer, 1 ms or 16 ms);
// the listen is a few times that, and never shorter than kMinListenMs.
constexpr int kMinListenMs = 5;
int StrayListenMs(const Gateway& g) { return std::max(kMinListenMs, int((3 * g.SlowestReplyUs() + 999) / 1000)); }

// With several read commands in flight, a reply lost on the way makes the
// replies after it land one place early, and only the count shows it. So
// the commands go out in stretches of this many bytes, each taken whole
// before the next is sent: a lost reply costs at most its stretch.
constexpr int kStretch = 1024;

// The line's own error count, where the port keeps one.
struct LineErrors {
    explicit LineErrors(Gateway& g) : g_(g), known_(g.LineErrorCount(count_)) {}
    // False when the line has counted an error since the last look.
    bool Clean()
    {
        uint64_t now = 0;
        if (!known_ || !g_.LineErrorCount(now))
            return true;
        const bool clean = now == count_;
        count_ = now;
        return clean;
    }
    bool Known() const { return known_; }

private:
    Gateway& g_;
    uint64_t count_ = 0;
    bool known_;
};

// Reads the `count` bytes of one block after its read address, the
// commands 23 ... 23 24, keeping up to the gateway's window of them in
// flight. `before` holds what the image had there, to put back what may
// have landed in the wrong place. On an interrupt no more reads are asked
// for than one last (24) that ends the chip's read; the replies under way
// are taken, and the outcome is Interrupted with the bytes read so far.
TransferOutcome ReadBlock(Gateway& g, ByteImage& image, const ProgressFn& progress, int base, int count,
                          const uint8_t* before)
{
    const int window = g.DelayMs() > 0 ? 1 : std::clamp(g.ReadWindow, 1, Gateway::MaxReadWindow);
    LineErrors errors(g);
    int end = count; // brought forward by an interrupt
    int sent = 0;
    int got = 0;
    int sure = 0; // every byte below this one is known to be in its place
    auto putBack = [&](int from) {
        for (int j = from; j < got; ++j)
            image.Set(base + j, before[j]);
    };
    while (got < end) {
        if (sent < end && g.Interrupted())
            end = sent + 1;
        const int stretchEnd = std::min(end, (got / kStretch + 1) * kStretch);
        while (sent < stretchEnd && sent - got < window) {
            if (!g.Command(sent == end - 1 ? Cmd::ReadLast : Cmd::ReadMore)) {
                putBack(sure);
                return Fail(TransferResult::SendFailed, base + sure);
            }
            ++sent;
        }
        if (!g.ReadReply()) {
            putBack(sure);
            return Fail(TransferResult::ReplyMissing, base + sure);
        }
        if (g.Replied() > sent - got)
            return Fail(TransferResult::ReplyUnexpected, base); // the caller puts the bytes back
        for (int i = 0; i < g.Replied(); ++i) {
            const int n = base + got++;
            if (progress)
                progress(n);
            image.Set(n, g.Reply(i));
        }
        // Each read command is one byte; those answered have left the line.
        g.NoteUnanswered(sent - got);
        // A stretch is taken whole; one at a time, each reply is. Where the
        // line counts its errors, a stray byte and a lost reply that cancel
        // in the count still leave their trace there.
        if (got == sent && (window == 1 || got == stretchEnd)) {
            if (!errors.Clean()) {
                putBack(sure);
                return Fail(TransferResult::LineError, base + sure);
            }
            sure = got;
        }
    }
    if (end < count)
        return Fail(TransferResult::Interrupted, base + end);
    return {};
}

// Reads bytes [start, end) block by block: for each block a dummy write
// sets the chip's address counter, then the bytes are read in one go.
TransferOutcome ReadSpan(Gateway& g, const chip& c, ByteImage& image, int start, int end, const ProgressFn& progress)
{
    const int blockSize = ChipAddress::BlockSize(c);
    // What the image held there, to put back if a stray byte shifted the bytes.
    std::vector<uint8_t> before(static_cast<size_t>(end - start));
    for (int n = start; n < end; ++n)
        image.Get(n, before[size_t(n - start)]);
    auto putBackAll = [&] {
        for (int n = start; n < end; ++n)
            image.Set(n, before[size_t(n - start)]);
    };
    g.ResetSlowestReply();
    for (int b = start / blockSize; b * blockSize < end; ++b) {
        const int from = std::max(start, b * blockSize);
        const int to = std::min(end, (b + 1) * blockSize);
        const unsigned offset = unsigned(from - b * blockSize);
        if (g.Interrupted())
            return Fail(TransferResult::Interrupted, from);
        if (!SelectPage(g, c, b))
            return Fail(TransferResult::SendFailed, from);
        if (ChipAddress::HasDevice(c)) {
            // Dummy write: sets the chip's address counter.
            if (!g.Command(Cmd::Start) || !g.Command(Cmd::SendByte, ChipAddress::Write(c, b))
                || !SendMemoryAddress(g, c, offset, true))
                return Fail(TransferResult::SendFailed, from);
        }
        if (!g.Command(Cmd::Start) || !g.Command(Cmd::SendByte, ChipAddress::Read(c, b, offset)))
            return Fail(TransferResult::SendFailed, from);
        TransferOutcome r = ReadBlock(g, image, progress, from, to - from, before.data() + (from - start));
        const bool ended = r.Result == TransferResult::Done || r.Result == TransferResult::Interrupted;
        if (ended && !g.Command(Cmd::Stop))
            r = Fail(TransferResult::SendFailed, to);
        if (r.Result == TransferResult::ReplyUnexpected) {
            // The bytes before this block may be shifted too.
            putBackAll();
            return Fail(TransferResult::ReplyUnexpected, start);
        }
        if (r.Result == TransferResult::Interrupted)
            g.Flush();
        if (r.Result != TransferResult::Done)
            return r;
    }
    // A page register is left on page 0, as the machine's own firmware expects it.
    if ((end - 1) / blockSize > 0 && !SelectPage(g, c, 0))
        return Fail(TransferResult::SendFailed, end);
    // Nothing may be left over. A stray byte anywhere leaves one byte too
    // many in the stream: the true last reply of its block follows it, and
    // every reply after that lands one place late, to the very end, where
    // one listen finds it. It costs one wait a read, not one a block.
    if (g.ReadWithin(StrayListenMs(g)) > 0) {
        putBackAll();
        return Fail(TransferResult::ReplyUnexpected, start);
    }
    // Done only once the last stop is out.
    if (!g.Flush())
        return Fail(TransferResult::SendFailed, end);
    return {};
}

}  // namespace

TransferOutcome ReadRaw(Gateway& g, uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out, bool listen)
{
    BufferImage bytes(count);
    std::vector<uint8_t> before(size_t(count), 0xFF);
    g.ResetSlowestReply();
    // The address bytes, where there are any, are followed by a repeated
    // start, never by a stop: no write cycle can begin.
    if (!address.empty()) {
        if (!g.Command(Cmd::Start) || !g.Command(Cmd::SendByte, uint8_t(device << 1)))
            return Fail(TransferResult::SendFailed, 0);
        for (const uint8_t a : address)
            if (!g.Command(Cmd::SendByte, a))
                return Fail(TransferResult::SendFailed, 0);
    }
    if (!g.Command(Cmd::Start) || !g.Command(Cmd::SendByte, uint8_t((device << 1) | 1)))
        return Fail(TransferResult::SendFailed, 0);
    TransferOutcome r = ReadBlock(g, bytes, nullptr, 0, count, before.data());
    if ((r.Result == TransferResult::Done || r.Result == TransferResult::Interrupted) && !g.Command(Cmd::Stop))
        r = Fail(TransferResult::SendFailed, count);
    if (r.Result != TransferResult::Done)
        return r;
    if (listen && g.ReadWithin(StrayListenMs(g)) > 0)
        return Fail(TransferResult::ReplyUnexpected, 0);
    if (!g.Flush())
        return Fail(TransferResult::SendFailed, count);
    out = bytes.Data();
    return {};
}

TransferOutcome ReadRawSeries(Gateway& g, const std::vector<RawRead>& reads, std::vector<QByteArray>& out)
{
    out.assign(reads.size(), QByteArray());
    int total = 0;
    for (const RawRead& r : reads)
        total += r.Count;
    if (g.DelayMs() > 0 || total > std::clamp(g.ReadWindow, 1, Gateway::MaxReadWindow)) {
        for (size_t k = 0; k < reads.size(); ++k) {
            const TransferOutcome t = ReadRaw(g, reads[k].Device, reads[k].Address, reads[k].Count, out[k], false);
            if (t.Result != TransferResult::Done)
                return t;
        }
        return {};
    }
    g.ResetSlowestReply();
    LineErrors errors(g);
    // An interrupt refuses a start; what was sent is let go.
    auto refused = [&g] {
        const bool stopped = g.Interrupted();
        g.Flush();
        return Fail(stopped ? TransferResult::Interrupted : TransferResult::SendFailed, 0);
    };
    // Every read's commands, each after a repeated start, never a stop after a written byte.
    for (const RawRead& r : reads) {
        if (!r.Address.empty()) {
            if (!g.Command(Cmd::Start) || !g.Command(Cmd::SendByte, uint8_t(r.Device << 1)))
                return refused();
            for (const uint8_t a : r.Address)
                if (!g.Command(Cmd::SendByte, a))
                    return refused();
        }
        if (!g.Command(Cmd::Start) || !g.Command(Cmd::SendByte, uint8_t((r.Device << 1) | 1)))
            return refused();
        for (int n = 0; n < r.Count; ++n)
            if (!g.Command(n == r.Count - 1 ? Cmd::ReadLast : Cmd::ReadMore))
                return refused();
        if (!g.Command(Cmd::Stop))
            return refused();
    }
    QByteArray all;
    while (all.size() < total) {
        if (!g.ReadReply())
            return Fail(TransferResult::ReplyMissing, 0);
        if (g.Replied() > total - int(all.size()))
            return Fail(TransferResult::ReplyUnexpected, 0);
        for (int i = 0; i < g.Replied(); ++i)
            all.append(char(g.Reply(i)));
        g.NoteUnanswered(total - int(all.size()));
    }
    if (!errors.Clean())
        return Fail(TransferResult::LineError, 0);
    if (!g.Flush())
        return Fail(TransferResult::SendFailed, total);
    int at = 0;
    for (size_t k = 0; k < reads.size(); ++k) {
        out[k] = all.mid(at, reads[k].Count);
        at += reads[k].Count;
    }
    return {};
}

TransferOutcome ReadChip(Gateway& g, const chip& c, ByteImage& image, const ProgressFn& progress)
{
    return ReadRange(g, c, image, 0, c.Size, progress);
}

TransferOutcome ReadRange(Gateway& g, const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress)
{
    TransferOutcome r = ReadSpan(g, c, image, start, start + count, progress);
    // An interrupt refuses a block's start.
    if (r.Result == TransferResult::SendFailed && g.Interrupted())
        r.Result = TransferResult::Interrupted;
    return r;
}

TransferOutcome WriteChip(Gateway& g, const chip& c, bool pageWrite, const QByteArray& image, const ProgressFn& progress,
                          const std::vector<bool>& only)
{
    GatewayProgrammer p(g, g.Interrupt);
    return WriteChip(p, c, pageWrite, image, progress, only);
}

TransferOutcome ReadChip(ChipProgrammer& p, const chip& c, ByteImage& image, const ProgressFn& progress)
{
    return ReadRange(p, c, image, 0, c.Size, progress);
}

TransferOutcome ReadRange(ChipProgrammer& p, const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress)
{
    return ReadRetried(p, c, image, start, count, progress);
}

TransferOutcome WriteChip(ChipProgrammer& p, const chip& c, bool pageWrite, const QByteArray& image, const ProgressFn& progress,
                          const std::vector<bool>& only)
{
    const int unit = pageWrite ? std::max<int>(c.PageSize, 1) : 1;
    std::vector<int> units;
    for (int k = 0; k < c.Size / unit; ++k)
        if (only.empty() || only[size_t(k)])
            units.push_back(k);
    return WriteUnitsRetried(p, c, pageWrite, unit, units, image, progress);
}
