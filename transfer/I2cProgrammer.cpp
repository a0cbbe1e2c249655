#include "transfer/I2cProgrammer.h"

#include "base/Addresses.h"
#include "transfer/ChipAddressing.h"
#include "transfer/LooseContact.h"
#include "transfer/ReadyPoll.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// A length the adapter will not carry in one message: it says so before
// anything goes on the bus.
bool LengthRefused(int error) { return error == EINVAL || error == EOPNOTSUPP; }

}  // namespace

TransferOutcome I2cProgrammer::Fail(int error, int address, uint8_t device)
{
    if (error == EPERM || error == EACCES) {
        // The adapter's driver itself refuses: a PC whose firmware set its
        // SPD write disable, so the bus takes no write at 0x50-0x57.
        loss_ = Loss::None;
        failure_ = QStringLiteral("%1 refuses writes to %2: the PC's SPD write disable is set (its firmware locks the "
                                  "memory modules' SPD), so nothing can be written there through it")
                       .arg(a_.Shown(), HexDevice(device));
        return {TransferResult::WriteProtected, address};
    }
    if (I2cAdapter::NotAnswering(error)) {
        // The kernel does not say which byte went unacknowledged.
        loss_ = Loss::Address;
        failure_ = QStringLiteral("no chip answers at %1 on %2").arg(HexDevice(device), a_.Shown());
        return {TransferResult::NoAnswer, address};
    }
    if (error == ENODEV || error == ENOENT || error == ESHUTDOWN) {
        loss_ = Loss::None;
        failure_ = QStringLiteral("%1 is gone: was the adapter unplugged?").arg(a_.Shown());
    } else {
        // Lost arbitration, a protocol error: the bus, not the adapter.
        loss_ = LengthRefused(error) ? Loss::None : Loss::Data;
        failure_ = QStringLiteral("%1 failed a transfer to %2: %3 (errno %4)")
                       .arg(a_.Shown(), HexDevice(device), QString::fromLocal8Bit(std::strerror(error)))
                       .arg(error);
    }
    return {TransferResult::SendFailed, address};
}

int I2cProgrammer::ReadCall(uint8_t device, const std::vector<uint8_t>& address, int count, std::vector<uint8_t>& out, bool one)
{
    for (;;) {
        // A length not yet taken is tried alone; once taken, the reads are
        // chained, each a repeated start that goes on where the last ended.
        // A number of them refused is sought between the most taken and the
        // fewest refused: the kernel refuses it before anything is sent.
        const int first = std::min(count, maxRead_);
        const int most = I2cAdapter::MaxMessages - (address.empty() ? 0 : 1);
        const int reads = first > tookRead_ || one ? 1
                          : !refusedReads_ ? most
                          : refusedReads_ - tookReads_ > 1 ? (tookReads_ + refusedReads_) / 2 : std::max(1, tookReads_);
        std::vector<I2cAdapter::Message> call;
        if (!address.empty())
            call.push_back({device, false, address});
        int planned = 0;
        for (int k = 0; k < reads && planned < count; ++k) {
            const int n = std::min(maxRead_, count - planned);
            call.push_back({device, true, std::vector<uint8_t>(size_t(n))});
            planned += n;
        }
        const int made = int(call.size()) - (address.empty() ? 0 : 1);
        const int error = a_.Transfer(call);
        if (LengthRefused(error) && made > 1) {
            refusedReads_ = refusedReads_ ? std::min(refusedReads_, made) : made;
            continue;
        }
        if (LengthRefused(error) && planned > 1) {
            readRefused_ = true;
            maxRead_ = std::max(1, planned / 2);
            continue;
        }
        if (error)
            return error;
        tookRead_ = std::max(tookRead_, first);
        tookReads_ = std::max(tookReads_, made);
        tookMessages_ = std::max(tookMessages_, int(call.size()));
        out.clear();
        for (size_t k = address.empty() ? 0 : 1; k < call.size(); ++k)
            out.insert(out.end(), call[k].Data.begin(), call[k].Data.end());
        return 0;
    }
}

bool I2cProgrammer::SmbusTwoBytes(const chip& c) const { return !a_.PlainI2c() && c.AddrBytes == 2; }

int I2cProgrammer::SmbusPointer(uint8_t device, unsigned offset)
{
    // To a chip of two address bytes these are its address and no data: no write cycle starts.
    return a_.SmbusWriteByte(device, uint8_t(offset >> 8), uint8_t(offset));
}

TransferOutcome I2cProgrammer::Read(const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress)
{
    const int blockSize = ChipAddress::BlockSize(c);
    int pointer = -1; // where a chip of two address bytes on SMBus reads next; -1: not set
    int oneUntil = -1; // reads go one a call up to here
    int page = -1; // the page register's choice, where the chip has one
    for (int n = start; n < start + count;) {
        if (Interrupted())
            return {TransferResult::Interrupted, n};
        const int block = ChipAddress::BlockOf(c, n);
        const uint8_t device = ChipAddress::Device(c, block);
        if (ChipAddress::HasPages(c) && page != block) {
            if (const int e = SelectPage(c, block))
                return Fail(e, n, ChipAddress::PageSelect(c, block));
            page = block;
        }
        const unsigned offset = unsigned(n - block * blockSize);
        // Each block is a chip of its own on the bus: a read stays inside it.
        int chunk = std::min({start + count, (block + 1) * blockSize}) - n;
        int error = 0;
        if (a_.PlainI2c()) {
            std::vector<uint8_t> got;
            error = ReadCall(device, ChipAddress::MemoryAddress(c, offset), chunk, got, n < oneUntil);
            if (error && n >= oneUntil && chunk > maxRead_) {
                // A chain that failed keeps none of its bytes and names no
                // place: its part again one read a call, up to the one that fails.
                oneUntil = n + std::min(chunk, maxRead_ * (I2cAdapter::MaxMessages - 1));
                continue;
            }
            chunk = int(got.size());
            if (!error)
                for (int k = 0; k < chunk; ++k)
                    image.Set(n + k, got[size_t(k)]);
        } else if (SmbusTwoBytes(c)) {
            chunk = 1;
            uint8_t b = 0;
            error = pointer == n ? 0 : SmbusPointer(device, offset);
            pointer = -1;
            if (!error)
                error = a_.SmbusReceive(device, b);
            if (!error) {
                image.Set(n, b);
                pointer = n + 1 < (block + 1) * blockSize ? n + 1 : -1;
            }
        } else {
            uint8_t bytes[32];
            chunk = a_.SmbusI2cBlock() ? std::min(chunk, 32) : 1;
            error = a_.SmbusI2cBlock() ? a_.SmbusReadBlock(device, uint8_t(offset), chunk, bytes)
                                       : a_.SmbusReadByte(device, uint8_t(offset), bytes[0]);
            if (!error)
                for (int k = 0; k < chunk; ++k)
                    image.Set(n + k, bytes[k]);
        }
        if (error)
            return Fail(error, n, device);
        NoteAnswered(block);
        if (progress)
            for (int k = 0; k < chunk; ++k)
                progress(n + k);
        n += chunk;
    }
    if (page > 0)
        if (const int e = SelectPage(c, 0))
            return Fail(e, start + count, ChipAddress::PageSelect(c, 0));
    return {};
}

namespace {

// The address bytes of the cell `ahead` past `address`, as wide.
std::vector<uint8_t> Ahead(const std::vector<uint8_t>& address, int ahead)
{
    unsigned v = 0;
    for (uint8_t b : address)
        v = v << 8 | b;
    v += unsigned(ahead);
    std::vector<uint8_t> out(address.size());
    for (size_t k = out.size(); k-- > 0; v >>= 8)
        out[k] = uint8_t(v);
    return out;
}

}  // namespace

TransferOutcome I2cProgrammer::ProbeRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                                         bool& answered)
{
    answered = false;
    out.clear();
    // Address 0 is the bus's general call: nothing is read from it here.
    if (device == 0 || Interrupted())
        return {Interrupted() ? TransferResult::Interrupted : TransferResult::Done, 0};
    int error = 0;
    std::vector<uint8_t> got(static_cast<size_t>(count));
    if (a_.PlainI2c()) {
        got.clear();
        std::vector<uint8_t> piece;
        while (!error && int(got.size()) < count) {
            // Where the reads are not chained, each call sets the address again.
            error = ReadCall(device, got.empty() || address.empty() ? address : Ahead(address, int(got.size())),
                             count - int(got.size()), piece);
            got.insert(got.end(), piece.begin(), piece.end());
        }
    } else if (address.size() == 1 && a_.SmbusI2cBlock() && count <= 32) {
        error = a_.SmbusReadBlock(device, address[0], count, got.data());
    } else if (address.empty() && count == 1 && a_.SmbusReceiveByte()) {
        error = a_.SmbusReceive(device, got[0]);
    } else {
        // Two address bytes would be set by a write with a stop after it, which
        // a chip of one takes as a byte to write: never to find out what a chip is.
        return {TransferResult::Done, 0}; // the adapter cannot make this read: nothing answered it
    }
    if (I2cAdapter::NotAnswering(error))
        return {TransferResult::Done, 0};
    if (error)
        return Fail(error, 0, device);
    answered = true;
    out = QByteArray(reinterpret_cast<const char*>(got.data()), count);
    return {};
}

QString I2cProgrammer::Limits() const
{
    if (!a_.PlainI2c())
        return QStringLiteral("%1: SMBus only: reads of %2 a call").arg(a_.Shown(), a_.SmbusI2cBlock() ? QStringLiteral("up to 32 bytes") : QStringLiteral("one byte"));
    if (!tookRead_)
        return QString();
    const QString length = readRefused_ ? QStringLiteral("reads of at most %1 bytes a message").arg(tookRead_)
                                        : QStringLiteral("reads of %1 bytes a message or more").arg(tookRead_);
    const QString calls = refusedReads_ && tookReads_ <= 1 ? QStringLiteral("one message or a write then a read a call")
                          : refusedReads_ ? QStringLiteral("at most %1 messages a call").arg(tookMessages_)
                                          : QStringLiteral("%1 messages a call").arg(tookMessages_);
    return QStringLiteral("%1: %2, %3").arg(a_.Shown(), length, calls);
}

QString I2cProgrammer::MeasureLimits(uint8_t device, int& bytesRead)
{
    bytesRead = 0;
    if (!a_.PlainI2c())
        return Limits();
    // Current-address reads only: nothing is written. The longest read is
    // sought up to 256 bytes (a probe's reads are shorter), exactly; then
    // the messages a call, with reads of one byte.
    std::vector<uint8_t> got;
    int error = ReadCall(device, {}, 256, got);
    bytesRead += int(got.size());
    if (!error && readRefused_) {
        int low = tookRead_, high = std::min(256, 2 * maxRead_);
        while (high - low > 1) {
            const int mid = (low + high) / 2;
            std::vector<I2cAdapter::Message> call{{device, true, std::vector<uint8_t>(size_t(mid))}};
            const int e = a_.Transfer(call);
            if (e && !LengthRefused(e))
                break;
            (e ? high : low) = mid;
            bytesRead += e ? 0 : mid;
        }
        maxRead_ = tookRead_ = std::max(tookRead_, low);
    }
    const int keep = maxRead_;
    maxRead_ = 1;
    while (!error && (!refusedReads_ ? tookReads_ < I2cAdapter::MaxMessages : refusedReads_ - tookReads_ > 1)) {
        error = ReadCall(device, {}, I2cAdapter::MaxMessages, got);
        bytesRead += error ? 0 : int(got.size());
    }
    maxRead_ = keep;
    return Limits();
}

int I2cProgrammer::Poll(uint8_t device)
{
    // A one-byte read: some adapters refuse the zero-length message a
    // write-only poll would be.
    if (a_.PlainI2c()) {
        std::vector<I2cAdapter::Message> call{{device, true, std::vector<uint8_t>(1)}};
        return a_.Transfer(call);
    }
    uint8_t b = 0;
    return a_.SmbusReceiveByte() ? a_.SmbusReceive(device, b) : a_.SmbusReadByte(device, 0, b);
}

bool I2cProgrammer::TakesAddress(const chip& c, uint8_t device, unsigned offset)
{
    uint8_t b = 0;
    if (!a_.PlainI2c())
        return a_.SmbusReadByte(device, uint8_t(offset), b) == 0;
    std::vector<I2cAdapter::Message> call{{device, false, ChipAddress::MemoryAddress(c, offset)}, {device, true, std::vector<uint8_t>(1)}};
    return a_.Transfer(call) == 0;
}

void I2cProgrammer::Settle(const chip& c, int address, bool afterWrite)
{
    std::this_thread::sleep_for(std::chrono::microseconds(LooseContact::GapUs));
    if (!afterWrite)
        return;
    // A part of the page may have been taken: the chip writes it first.
    const uint8_t device = ChipAddress::Device(c, ChipAddress::BlockOf(c, address));
    PollUntilReady(c, true, PollGapUs, [&] { return Poll(device) == 0 ? PollAnswer::Ready : PollAnswer::Busy; });
}

TransferOutcome I2cProgrammer::WaitReady(const chip& c, uint8_t device, bool page, int address)
{
    int error = 0;
    const PollAnswer a = PollUntilReady(c, page, PollGapUs, [&] {
        error = Poll(device);
        return !error ? PollAnswer::Ready : I2cAdapter::NotAnswering(error) ? PollAnswer::Busy : PollAnswer::Failed;
    });
    if (a == PollAnswer::Ready)
        return {};
    if (a == PollAnswer::Failed)
        return Fail(error, address, device);
    // Its write cycle never ends: no failure of the bus to try again.
    loss_ = Loss::None;
    failure_ = QStringLiteral("the chip at %1 on %2 never ended its write cycle: it did not answer again within %3 ms of a write")
                   .arg(HexDevice(device), a_.Shown())
                   .arg(PollLimitMs(c, page));
    return {TransferResult::NoAnswer, address};
}

TransferOutcome I2cProgrammer::WriteUnit(const chip& c, int address, int count, bool page, const QByteArray& image,
                                         const ProgressFn& progress)
{
    const int block = ChipAddress::BlockOf(c, address);
    if (ChipAddress::HasPages(c)) {
        const int quarter = address / ChipAddress::ProtectBlock;
        if (protected_ >> quarter & 1) {
            loss_ = Loss::None;
            failure_ = QStringLiteral("block %1 of the %2 (0x%3-0x%4) is write-protected (RSWP): the module takes no byte there")
                           .arg(quarter)
                           .arg(QString::fromStdString(c.Name))
                           .arg(quarter * ChipAddress::ProtectBlock, 3, 16, QLatin1Char('0'))
                           .arg((quarter + 1) * ChipAddress::ProtectBlock - 1, 3, 16, QLatin1Char('0'));
            return {TransferResult::WriteProtected, address};
        }
        if (const int e = SelectPage(c, block))
            return Fail(e, address, ChipAddress::PageSelect(c, block));
    }
    const TransferOutcome written = WritePieces(c, address, count, page, image, progress);
    // Back on page 0 after each write there: a write can end anywhere.
    if (ChipAddress::HasPages(c) && block > 0)
        if (const int e = SelectPage(c, 0); e && written.Result == TransferResult::Done)
            return Fail(e, address + count, ChipAddress::PageSelect(c, 0));
    return written;
}

TransferOutcome I2cProgrammer::WritePieces(const chip& c, int address, int count, bool page, const QByteArray& image,
                                           const ProgressFn& progress)
{
    const int block = ChipAddress::BlockOf(c, address);
    const uint8_t device = ChipAddress::Device(c, block);
    const unsigned offset = unsigned(address - block * ChipAddress::BlockSize(c));
    for (int done = 0; done < count;) {
        const std::vector<uint8_t> memory = ChipAddress::MemoryAddress(c, offset + unsigned(done));
        int piece = count - done;
        int error = 0;
        if (a_.PlainI2c()) {
            // An adapter that takes fewer bytes a message gets the page in
            // pieces, each inside the page and with its own write cycle.
            piece = std::min(piece, std::max(1, maxWrite_ - int(memory.size())));
            std::vector<I2cAdapter::Message> call{{device, false, memory}};
            call[0].Data.insert(call[0].Data.end(), image.begin() + address + done, image.begin() + address + done + piece);
            error = a_.Transfer(call);
            if (LengthRefused(error) && piece > 1) {
                maxWrite_ = std::max(int(memory.size()) + 1, int(call[0].Data.size()) / 2);
                continue;
            }
        } else if (SmbusTwoBytes(c)) {
            // The high byte as the command, the low byte first in the block:
            // 31 bytes of data at most, in pieces that divide the page.
            int most = std::max(1, int(c.PageSize));
            while (most > 31)
                most /= 2;
            piece = std::min(piece, most);
            std::vector<uint8_t> block{memory[1]};
            block.insert(block.end(), image.begin() + address + done, image.begin() + address + done + piece);
            error = a_.SmbusWriteBlock(device, memory[0], block.data(), int(block.size()));
        } else if (a_.SmbusI2cBlock() && piece > 1) {
            piece = std::min(piece, 32);
            error = a_.SmbusWriteBlock(device, memory[0], reinterpret_cast<const uint8_t*>(image.constData()) + address + done, piece);
        } else {
            piece = 1;
            error = a_.SmbusWriteByte(device, memory[0], uint8_t(image[address + done]));
        }
        if (error) {
            const TransferOutcome failed = Fail(error, address + done, device);
            // One that takes the address and the memory address in a read
            // refused the data: write protection, or a contact that failed
            // just then; which one, a second place tells.
            if (failed.Result == TransferResult::NoAnswer && TakesAddress(c, device, offset + unsigned(done))) {
                NoteAnswered(block);
                loss_ = Loss::Refused;
                failure_ = QStringLiteral("the chip at %1 on %2 answers but refused the data at 0x%3")
                               .arg(HexDevice(device), a_.Shown())
                               .arg(address + done, 4, 16, QLatin1Char('0'));
                // A module's SPD has no write-protect pin, and its protected
                // blocks are known before: on a PC's own SMBus the controller
                // refuses, where its firmware set SPD write disable.
                if (a_.IsPcSmbus() && ChipAddress::HasPages(c)) {
                    loss_ = Loss::None;
                    failure_ = QStringLiteral("%1 refuses every write at 0x50-0x57: a PC's SPD write disable, set by its "
                                              "firmware, leaves the memory modules' SPD read-only there (the module "
                                              "answered its reads; nothing was written)")
                                   .arg(a_.Shown());
                    return {TransferResult::WriteProtected, address + done};
                }
            }
            return failed;
        }
        NoteAnswered(block);
        if (progress)
            for (int k = 0; k < piece; ++k)
                progress(address + done + k);
        // Taken whole: a chip that then never ends its write cycle stops the
        // write after this piece.
        const TransferOutcome ready = WaitReady(c, device, page, address + done + piece);
        if (ready.Result != TransferResult::Done)
            return ready;
        done += piece;
    }
    return {};
}
