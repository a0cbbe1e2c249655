#include "sim/Eeprom.h"

#include "chips/FramId.h"

// The chip as its row describes it: block 0's address, where the block
// number goes in the address, and whether it has a device address at all.
// Chip Select's rows wait 11 ms (32 for the PCF85xx's page), the program's
// margin over the 10 ms their parts take; the makers' rows give their data
// sheets' own longest cycle, and a part stays within it (here 60 % of it:
// a margin for a busy machine that hands the bytes on late).
Eeprom::Eeprom(const chip& c)
    : Address(c.Bus.Address), Memory(size_t(c.Size), 0xFF),
      WriteCycleUs(c.Bus.ByteCycleMs >= 11 ? 10000 : uint64_t(c.Bus.ByteCycleMs) * 600), chip_(c)
{
    // What the factory wrote: a sample serial number and node address, as
    // the data sheets show them; an identification page comes blank.
    static const uint8_t kSerial[16] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18,
                                        0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F, 0x90};
    static const uint8_t kEui[8] = {0x00, 0x04, 0xA3, 0x12, 0x34, 0x56, 0x78, 0x90};
    for (const FactoryArea& a : c.Factory.Areas) {
        if (a.Kind == FactoryKind::None)
            continue;
        const uint8_t* sample = a.Kind == FactoryKind::Serial ? kSerial : a.Kind == FactoryKind::IdPage ? nullptr : kEui;
        if (a.Device && Extra.empty())
            Extra.assign(256, 0xFF);
        for (uint32_t k = 0; sample && k < a.Length; ++k) {
            if (a.Device)
                Extra[(a.Word + k) % 256] = sample[k];
            else if (a.Word + k < Memory.size())
                Memory[a.Word + k] = sample[k];
        }
    }
    if (const CatalogueRow* row = ChipCatalogue::FindByName(c.Name))
        HasDeviceId = FramId::Of(*row, DeviceId);
}

int Eeprom::ExtraAddress() const
{
    for (const FactoryArea& a : chip_.Factory.Areas)
        if (a.Device)
            return a.Device | (Address & chip_.Bus.Pins);
    return -1;
}

// A serial number's word address must begin with 10 (A7 A6 of one byte,
// A11 A10 of two); with another prefix the chip reads out undefined bytes.
bool Eeprom::ExtraPrefixFits(uint32_t word) const
{
    for (const FactoryArea& a : chip_.Factory.Areas)
        if (a.Device && a.Kind == FactoryKind::Serial) {
            const uint32_t mask = a.AddrBytes == 2 ? 0x0C00 : 0xC0;
            return (word & mask) == (a.Word & mask);
        }
    return true;
}

int Eeprom::ExtraWordBytes() const
{
    for (const FactoryArea& a : chip_.Factory.Areas)
        if (a.Device)
            return a.AddrBytes;
    return 1;
}

// The EE1004's protection status addresses of blocks 0 to 3 (RPS0-RPS3;
// a write there is SWP0-SWP3, which takes a high voltage on SA0 we do not
// model) and the one that clears them all (CWP).
namespace {
constexpr uint8_t kRps[4] = {0x31, 0x34, 0x35, 0x30};
constexpr uint8_t kCwp = 0x33;
}  // namespace

bool Eeprom::Protected(uint32_t address) const { return chip_.Bus.PageSelect0 && Rswp[(address / 128) % 4]; }

bool Eeprom::PageCommand(uint8_t b, bool& ack)
{
    if (!chip_.Bus.PageSelect0)
        return false;
    const uint8_t a = b >> 1;
    const bool read = b & 1;
    if (a == chip_.Bus.PageSelect0 || a == chip_.Bus.PageSelect1) {
        // A write chooses the page; a read at the first (RPA) acknowledges
        // on page 0 only. The bytes after it are don't-care.
        if (!read)
            page_ = a == chip_.Bus.PageSelect1 ? 1 : 0;
        ack = !read || (a == chip_.Bus.PageSelect0 && page_ == 0);
        phase_ = ack ? Phase::Command : Phase::Ignored;
        return true;
    }
    for (int k = 0; k < 4; ++k)
        if (a == kRps[k]) {
            ack = read ? !Rswp[size_t(k)] : false;
            phase_ = ack ? Phase::Command : Phase::Ignored;
            return true;
        }
    if (a == kCwp && !read) {
        Rswp = {};
        ack = true;
        phase_ = Phase::Command;
        return true;
    }
    return false;
}

void Eeprom::Start()
{
    // A repeated start abandons a write that has not been stopped.
    pending_.clear();
    idArmed_ = phase_ == Phase::IdArmed;
    phase_ = Present ? Phase::DeviceAddress : Phase::Idle;
    readFault_ = false;
}

void Eeprom::Lose()
{
    pending_.clear();
    if (phase_ != Phase::Idle && phase_ != Phase::IgnoredBusy)
        phase_ = Phase::Ignored;
}

bool Eeprom::TakeReadFault()
{
    const bool f = readFault_;
    readFault_ = false;
    return f;
}

bool Eeprom::SelectDevice(uint8_t d, bool& read)
{
    read = (d & 1) != 0;
    extra_ = !Extra.empty() && int(d >> 1) == ExtraAddress();
    if (extra_)
        return true;
    // The SDA25xx keep bit 0 of the 7-bit address high: their blocks are
    // every other address. Chips of two address bytes above 64 KiB (and the
    // 24xx515) take their high address bits as block bits in the same way.
    const int step = 1 << chip_.Bus.BlockShift;
    const int offset = int(d >> 1) - int(Address);
    if (chip_.Bus.PageSelect0) { // one address; the page register picks the block
        if (offset != 0)
            return false;
        blockBase_ = uint32_t(page_) * BlockSize();
        return true;
    }
    if (offset < 0 || offset % step != 0 || offset / step >= chip_.Blocks)
        return false;
    blockBase_ = uint32_t(offset / step) * BlockSize();
    return true;
}

bool Eeprom::Byte(uint8_t b, uint64_t nowUs)
{
    const uint32_t size = uint32_t(chip_.Size);
    switch (phase_) {
    case Phase::Idle:
    case Phase::Reading:
        ++NackedBytes;
        return false;
    case Phase::Ignored:
    case Phase::IdReading:
        ++NackedBytes;
        return false;
    case Phase::Command:
        return true;
    case Phase::IdAddress: {
        // The ID's second byte: this chip's own address, any block.
        bool read = false;
        const bool mine = SelectDevice(uint8_t(b & 0xFE), read);
        phase_ = mine ? Phase::IdArmed : Phase::Ignored;
        return mine;
    }
    case Phase::IdArmed:
        phase_ = Phase::Ignored; // more bytes than the ID's command has
        return false;
    case Phase::IgnoredBusy:
        ++LostBytes;
        return false;
    case Phase::DeviceAddress: {
        if (chip_.Bus.Address == 0) { // the X24C01: the word address comes first
            if (Busy(nowUs)) {
                phase_ = Phase::IgnoredBusy;
                return false;
            }
            counter_ = uint32_t(b >> 1) % size;
            phase_ = (b & 1) ? Phase::Reading : Phase::Data;
            return true;
        }
        if (HasDeviceId && b == (FramId::Reserved << 1)) {
            phase_ = Phase::IdAddress;
            return true;
        }
        if (HasDeviceId && idArmed_ && b == (FramId::Reserved << 1 | 1)) {
            phase_ = Phase::IdReading;
            idIndex_ = 0;
            return true;
        }
        bool ack = false;
        if (PageCommand(b, ack)) {
            if (!ack)
                ++NackedBytes;
            return ack;
        }
        bool read = false;
        if (!SelectDevice(b, read)) {
            phase_ = Phase::Ignored;
            ++NackedBytes;
            return false;
        }
        if (Busy(nowUs)) {
            phase_ = read ? Phase::Ignored : Phase::IgnoredBusy;
            return false;
        }
        if (read) {
            phase_ = Phase::Reading;
        } else {
            phase_ = (extra_ ? ExtraWordBytes() : chip_.AddrBytes) == 2 ? Phase::WordHigh : Phase::WordLow;
        }
        return true;
    }
    case Phase::WordHigh:
        wordHigh_ = b;
        phase_ = Phase::WordLow;
        return true;
    case Phase::WordLow:
        if (extra_) {
            counter_ = b;
            undefined_ = !ExtraPrefixFits(ExtraWordBytes() == 2 ? (wordHigh_ << 8) | b : b);
        }
        else if (chip_.AddrBytes == 2)
            counter_ = (blockBase_ + ((wordHigh_ << 8) | b) % BlockSize()) % size;
        else
            counter_ = (blockBase_ + b) % size;
        phase_ = Phase::Data;
        return true;
    case Phase::Data:
        if (extra_) { // read only
            ++NackedBytes;
            return false;
        }
        if (int(counter_) == RefuseAt) {
            ++NackedBytes;
            Lose();
            return false;
        }
        if (WriteProtect && WriteProtectAcks) {
            AdvanceWrite();
            return true;
        }
        if (WriteProtect || Protected(counter_)) {
            ++NackedBytes;
            return false;
        }
        pending_.emplace_back(counter_, b);
        AdvanceWrite();
        return true;
    }
    return false;
}

void Eeprom::AdvanceWrite()
{
    // The counter rolls over inside the page: only its low bits count.
    const uint32_t page = chip_.PageSize ? chip_.PageSize : 1;
    counter_ = (counter_ / page) * page + (counter_ % page + 1) % page;
}

uint8_t Eeprom::Read(bool ack)
{
    (void)ack;
    if (phase_ == Phase::IdReading)
        return DeviceId[size_t(idIndex_++ % 3)];
    if (phase_ != Phase::Reading)
        return 0xFF; // nothing drives the bus: it reads high
    if (extra_) {
        const uint8_t x = undefined_ ? uint8_t(0x5A ^ counter_) : Extra[counter_ % Extra.size()];
        counter_ = (counter_ + 1) % uint32_t(Extra.size());
        return x;
    }
    uint8_t v = Memory[counter_];
    readFault_ = readFault_ || int(counter_) == RefuseAt;
    unstableReads_.resize(Unstable.size());
    for (size_t k = 0; k < Unstable.size(); ++k)
        if (Unstable[k] == counter_ && (unstableReads_[k]++ & 1))
            v ^= 0x01;
    // The counter rolls over at the end of the chip, or of its block.
    if (chip_.Bus.RollsInBlock)
        counter_ = counter_ / BlockSize() * BlockSize() + (counter_ + 1) % BlockSize();
    else
        counter_ = (counter_ + 1) % uint32_t(chip_.Size);
    return v;
}

bool Eeprom::Stop(uint64_t nowUs)
{
    const bool wrote = phase_ == Phase::Data && !pending_.empty();
    if (wrote) {
        // A byte of the factory-protected range is acknowledged and not taken.
        const ChipFactory& f = chip_.Factory;
        for (const auto& [a, v] : pending_)
            if (!f.Protects() || int(a) < f.ProtectFrom || int(a) >= f.ProtectTo)
                Memory[a] = v;
        WrittenBytes += pending_.size();
        busyUntil_ = nowUs + WriteCycleUs;
    }
    pending_.clear();
    phase_ = Phase::Idle;
    idArmed_ = false;
    return wrote;
}
