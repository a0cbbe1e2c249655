#include "transfer/Ch341Programmer.h"

#include "base/Addresses.h"
#include "transfer/ChipAddressing.h"
#include "transfer/LooseContact.h"
#include "transfer/ReadyPoll.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace {

// "the chip at 0x50"; the X24C01 has no address to name it by.
QString TheChip(const chip& c, int block)
{
    return ChipAddress::HasDevice(c) ? QStringLiteral("the chip at %1").arg(HexDevice(ChipAddress::Device(c, block)))
                                     : QStringLiteral("the %1").arg(QString::fromStdString(c.Name));
}

// One read transaction on its way: the bytes it fetches and where its
// answers stand.
struct ReadBatch {
    int Address = 0, Count = 0, Block = 0;
    std::vector<int> Statuses; // the address bytes' status bytes: the device's first, then the memory address's, the read's
    int Data = 0;
    int Select = -1; // a page register's select: its status byte
};

}  // namespace

Ch341Stream Ch341Programmer::NewStream()
{
    Ch341Stream s;
    if (!clockSet_)
        s.Speed(Ch341Stream::SpeedCode(khz_));
    return s;
}

int Ch341Programmer::AddSelect(Ch341Stream& s, const chip& c, int block)
{
    if (!ChipAddress::HasPages(c))
        return -1;
    // Its don't-care bytes go unchecked: some modules take the page and
    // leave them unacknowledged.
    s.Start();
    const int at = s.SendChecked(uint8_t(ChipAddress::PageSelect(c, block) << 1));
    s.Send(std::vector<uint8_t>{0x00, 0x00});
    s.Stop();
    return at;
}

TransferOutcome Ch341Programmer::BackToPageZero(const chip& c, int address)
{
    Ch341Stream s = NewStream();
    const int at = AddSelect(s, c, 0);
    std::vector<uint8_t> answers;
    Ch341Usb::Error e = Submit(s);
    if (!e)
        e = usb_.Wait(answers);
    if (e)
        return Failed(e, address);
    if (!Ch341Stream::Acknowledged(answers[size_t(at)]))
        return NotAnswering(c, 0, address);
    return {};
}

Ch341Usb::Error Ch341Programmer::Submit(const Ch341Stream& s)
{
    const std::vector<uint8_t> out = s.Out();
    // As long as the bus takes for it and the batches ahead of it, twice over, and a second.
    const int busMs = int((out.size() + size_t(s.Answers())) * 9 / size_t(khz_)) + 1;
    const Ch341Usb::Error e = usb_.Submit(out, s.InTransfers(), 1000 + 2 * busMs * (usb_.Queued() + 1));
    clockSet_ = clockSet_ || e == Ch341Usb::Ok;
    return e;
}

int Ch341Programmer::AddPoll(Ch341Stream& s, const chip& c, int block, unsigned offset)
{
    s.Start();
    if (ChipAddress::HasDevice(c)) {
        const int at = s.SendChecked(ChipAddress::Write(c, block));
        s.Stop();
        return at;
    }
    // The X24C01 takes a read of its word address first; a read must end
    // with a byte not acknowledged, or the chip keeps the data line.
    const int at = s.SendChecked(ChipAddress::Read(c, block, offset));
    s.Read(1);
    s.Stop();
    return at;
}

TransferOutcome Ch341Programmer::Failed(Ch341Usb::Error e, int address)
{
    // The board or its USB link: nothing a loose clip does.
    loss_ = Loss::None;
    const QString libusb = usb_.ErrorText();
    if (e == Ch341Usb::Gone)
        failure_ = QStringLiteral("%1 is gone: was the board unplugged?").arg(board_.Shown());
    else if (e == Ch341Usb::TimedOut)
        failure_ = QStringLiteral("%1 did not answer in time").arg(board_.Shown());
    else if (e == Ch341Usb::Short)
        failure_ = QStringLiteral("%1: %2").arg(board_.Shown(), libusb);
    else if (e == Ch341Usb::Overflow)
        failure_ = QStringLiteral("%1 sent back more than its commands call for (libusb: %2)").arg(board_.Shown(), libusb);
    else if (e == Ch341Usb::Stalled)
        failure_ = QStringLiteral("%1 stalled a USB transfer (libusb: %2)").arg(board_.Shown(), libusb);
    else
        failure_ = QStringLiteral("%1: a USB transfer failed (libusb: %2)").arg(board_.Shown(), libusb);
    usb_.Drain();
    return {TransferResult::SendFailed, address};
}

TransferOutcome Ch341Programmer::Lost(const chip& c, int block, int address, bool firstData)
{
    NoteAnswered(block);
    loss_ = firstData ? Loss::Refused : Loss::Data;
    failure_ = QStringLiteral("%1 on %2 took its address, then %3 of the transfer at %4 was not acknowledged")
                   .arg(TheChip(c, block), board_.Shown(), firstData ? QStringLiteral("the first data byte") : QStringLiteral("a byte"))
                   .arg(QStringLiteral("0x%1").arg(address, 4, 16, QLatin1Char('0')));
    usb_.Drain();
    return {firstData ? TransferResult::NoAnswer : TransferResult::SendFailed, address};
}

void Ch341Programmer::Settle(const chip& c, int address, bool afterWrite)
{
    std::this_thread::sleep_for(std::chrono::microseconds(LooseContact::GapUs));
    if (!afterWrite)
        return;
    // A part of the page may have been taken: the chip writes it first.
    const int block = ChipAddress::BlockOf(c, address);
    const unsigned offset = unsigned(address - block * ChipAddress::BlockSize(c));
    std::vector<uint8_t> answers;
    PollUntilReady(c, true, 0, [&] {
        Ch341Stream s = NewStream();
        const int poll = AddPoll(s, c, block, offset);
        if (Submit(s) || usb_.Wait(answers))
            return PollAnswer::Failed;
        return Ch341Stream::Acknowledged(answers[size_t(poll)]) ? PollAnswer::Ready : PollAnswer::Busy;
    });
}

TransferOutcome Ch341Programmer::NotAnswering(const chip& c, int block, int address)
{
    loss_ = Loss::Address;
    failure_ = ChipAddress::HasDevice(c)
                   ? QStringLiteral("no chip answers at %1 on %2").arg(HexDevice(ChipAddress::Device(c, block)), board_.Shown())
                   : QStringLiteral("no %1 answers on %2").arg(QString::fromStdString(c.Name), board_.Shown());
    usb_.Drain();
    return {TransferResult::NoAnswer, address};
}

TransferOutcome Ch341Programmer::Read(const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress)
{
    const int blockSize = ChipAddress::BlockSize(c);
    const int end = start + count;
    std::deque<ReadBatch> queued;
    std::vector<uint8_t> answers;
    int next = start;
    for (;;) {
        // Keep the board busy: the next transactions wait on it while one runs.
        while (int(queued.size()) < InFlight && next < end && !Interrupted()) {
            ReadBatch r;
            r.Address = next;
            r.Block = ChipAddress::BlockOf(c, next);
            const unsigned offset = unsigned(next - r.Block * blockSize);
            // Each block is a chip of its own on the bus: a read stays inside it.
            r.Count = std::min({ReadChunk, end - next, (r.Block + 1) * blockSize - next});
            Ch341Stream s = NewStream();
            r.Select = AddSelect(s, c, r.Block);
            s.Start();
            if (ChipAddress::HasDevice(c)) {
                r.Statuses.push_back(s.SendChecked(ChipAddress::Write(c, r.Block)));
                // Each checked: a memory address the chip lost would read from elsewhere.
                for (const uint8_t a : ChipAddress::MemoryAddress(c, offset))
                    r.Statuses.push_back(s.SendChecked(a));
                s.Start();
            }
            r.Statuses.push_back(s.SendChecked(ChipAddress::Read(c, r.Block, offset)));
            r.Data = s.Read(r.Count);
            s.Stop();
            if (const Ch341Usb::Error e = Submit(s))
                return Failed(e, queued.empty() ? next : queued.front().Address);
            queued.push_back(r);
            next += r.Count;
        }
        if (queued.empty())
            break;
        const ReadBatch r = queued.front();
        if (const Ch341Usb::Error e = usb_.Wait(answers))
            return Failed(e, r.Address);
        queued.pop_front();
        if (r.Select >= 0 && !Ch341Stream::Acknowledged(answers[size_t(r.Select)]))
            return NotAnswering(c, r.Block, r.Address);
        for (size_t k = 0; k < r.Statuses.size(); ++k)
            if (!Ch341Stream::Acknowledged(answers[size_t(r.Statuses[k])]))
                return k == 0 ? NotAnswering(c, r.Block, r.Address) : Lost(c, r.Block, r.Address, false);
        NoteAnswered(r.Block);
        for (int k = 0; k < r.Count; ++k)
            image.Set(r.Address + k, answers[size_t(r.Data + k)]);
        if (progress)
            for (int k = 0; k < r.Count; ++k)
                progress(r.Address + k);
    }
    if (next < end)
        return {TransferResult::Interrupted, next};
    if (ChipAddress::HasPages(c) && ChipAddress::BlockOf(c, end - 1) > 0)
        return BackToPageZero(c, end);
    return {};
}

TransferOutcome Ch341Programmer::ProbeRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                                          bool& answered)
{
    answered = false;
    out.clear();
    if (Interrupted())
        return {TransferResult::Interrupted, 0};
    // One transaction: the address written, a repeated start, the read. The
    // stop comes after a read, never after a written byte, so no write cycle
    // can begin. Device 0 is no general call here: the board sends the
    // byte as it is, the X24C01's word address 0 with the read bit.
    Ch341Stream s = NewStream();
    std::vector<int> statuses;
    s.Start();
    if (!address.empty()) {
        statuses.push_back(s.SendChecked(uint8_t(device << 1)));
        s.Send(address);
        s.Start();
    }
    statuses.push_back(s.SendChecked(uint8_t(device << 1 | 1)));
    const int data = s.Read(count);
    s.Stop();
    std::vector<uint8_t> answers;
    Ch341Usb::Error e = Submit(s);
    if (!e)
        e = usb_.Wait(answers);
    if (e)
        return Failed(e, 0);
    for (int at : statuses)
        if (!Ch341Stream::Acknowledged(answers[size_t(at)]))
            return {};
    answered = true;
    out = QByteArray(reinterpret_cast<const char*>(answers.data()) + data, count);
    return {};
}

TransferOutcome Ch341Programmer::WriteUnit(const chip& c, int address, int count, bool page, const QByteArray& image,
                                           const ProgressFn& progress)
{
    const int block = ChipAddress::BlockOf(c, address);
    const unsigned offset = unsigned(address - block * ChipAddress::BlockSize(c));
    // The write and, straight after its stop, the first poll: most often
    // the chip is still writing, and the poll's answer comes with the
    // write's. Every byte goes with its acknowledge coming back: a byte the
    // chip lost, or data it refuses, shows.
    Ch341Stream s = NewStream();
    const int pageSelect = AddSelect(s, c, block);
    s.Start();
    int selected = 0;
    std::vector<int> memory;
    if (ChipAddress::HasDevice(c)) {
        selected = s.SendChecked(ChipAddress::Write(c, block));
        for (const uint8_t a : ChipAddress::MemoryAddress(c, offset))
            memory.push_back(s.SendChecked(a));
    } else {
        selected = s.SendChecked(ChipAddress::X24C01Write(offset));
    }
    std::vector<int> data;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(image.constData()) + address;
    if (HasWriteCycle(c, page) || count < 3) {
        for (int k = 0; k < count; ++k)
            data.push_back(s.SendChecked(bytes[k]));
    } else {
        // FRAM takes each byte as it comes, with no write cycle to wait out,
        // and a status byte per byte would cost more than the data: the
        // first is checked (data refused), the last (a chip that stopped
        // answering on the way), the rest go as one run; a wrong bit among
        // them is the read-back's to find.
        data.push_back(s.SendChecked(bytes[0]));
        s.Send(bytes + 1, count - 2);
        data.push_back(s.SendChecked(bytes[count - 1]));
    }
    s.Stop();
    // FRAM has no write cycle: nothing to poll, the next write goes at once.
    int poll = HasWriteCycle(c, page) ? AddPoll(s, c, block, offset) : -1;
    std::vector<uint8_t> answers;
    Ch341Usb::Error e = Submit(s);
    if (!e)
        e = usb_.Wait(answers);
    if (e)
        return Failed(e, address);
    if ((pageSelect >= 0 && !Ch341Stream::Acknowledged(answers[size_t(pageSelect)]))
        || !Ch341Stream::Acknowledged(answers[size_t(selected)]))
        return NotAnswering(c, block, address);
    for (const int at : memory)
        if (!Ch341Stream::Acknowledged(answers[size_t(at)]))
            return Lost(c, block, address, false);
    for (size_t k = 0; k < data.size(); ++k)
        if (!Ch341Stream::Acknowledged(answers[size_t(data[k])]))
            return Lost(c, block, address, k == 0);
    NoteAnswered(block);
    if (progress)
        for (int k = 0; k < count; ++k)
            progress(address + k);
    bool first = true;
    const PollAnswer ready = PollUntilReady(c, page, 0, [&] {
        if (!first) {
            Ch341Stream again;
            poll = AddPoll(again, c, block, offset);
            e = Submit(again);
            if (!e)
                e = usb_.Wait(answers);
            if (e)
                return PollAnswer::Failed;
        }
        first = false;
        return Ch341Stream::Acknowledged(answers[size_t(poll)]) ? PollAnswer::Ready : PollAnswer::Busy;
    });
    if (ready == PollAnswer::Failed)
        return Failed(e, address);
    if (ready == PollAnswer::Busy) {
        loss_ = Loss::None;
        failure_ = QStringLiteral("%1 on %2 never ended its write cycle: it did not answer again within %3 ms of a write")
                       .arg(TheChip(c, block), board_.Shown())
                       .arg(PollLimitMs(c, page));
        // Every byte of it was taken: the write stops after it.
        return {TransferResult::NoAnswer, address + count};
    }
    // Back on page 0 after each write there: a write can end anywhere.
    if (ChipAddress::HasPages(c) && block > 0)
        return BackToPageZero(c, address + count);
    return {};
}
