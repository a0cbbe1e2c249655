#include "sim/Eeprom.h"

Eeprom::Eeprom(const chip& c) : Memory(size_t(c.Size), 0xFF), chip_(c), family_(ChipCatalogue::FamilyOf(c)) {}

void Eeprom::Start()
{
    // A repeated start abandons a write that has not been stopped.
    pending_.clear();
    phase_ = Phase::DeviceAddress;
}

bool Eeprom::SelectDevice(uint8_t d, bool& read)
{
    read = (d & 1) != 0;
    if (family_ == ChipFamily::Sda) {
        // SDA25xx: 1010 bb1 r, block in bits 2-3.
        if ((d & 0xF2) != 0xA2)
            return false;
        const int block = (d >> 2) & 3;
        if (block >= chip_.Blocks)
            return false;
        blockBase_ = uint32_t(block) * 256u;
        return true;
    }
    if ((d & 0xF0) != 0xA0)
        return false;
    const int bits = (d >> 1) & 7;
    if (chip_.AddrBytes == 2) {
        blockBase_ = 0;
        return bits == 0;
    }
    const int blockMask = chip_.Blocks - 1;
    if (bits & ~blockMask)
        return false; // an address pin that is tied low would have to be high
    blockBase_ = uint32_t(bits & blockMask) * 256u;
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
        ++NackedBytes;
        return false;
    case Phase::IgnoredBusy:
        ++LostBytes;
        return false;
    case Phase::DeviceAddress: {
        if (family_ == ChipFamily::X24C01) {
            if (Busy(nowUs)) {
                phase_ = Phase::IgnoredBusy;
                return false;
            }
            counter_ = uint32_t(b >> 1) % size;
            phase_ = (b & 1) ? Phase::Reading : Phase::Data;
            return true;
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
            phase_ = chip_.AddrBytes == 2 ? Phase::WordHigh : Phase::WordLow;
        }
        return true;
    }
    case Phase::WordHigh:
        wordHigh_ = b;
        phase_ = Phase::WordLow;
        return true;
    case Phase::WordLow:
        if (chip_.AddrBytes == 2)
            counter_ = ((wordHigh_ << 8) | b) % size;
        else
            counter_ = (blockBase_ + b) % size;
        phase_ = Phase::Data;
        return true;
    case Phase::Data:
        if (WriteProtect) {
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
    if (phase_ != Phase::Reading)
        return 0xFF; // nothing drives the bus: it reads high
    uint8_t v = Memory[counter_];
    unstableReads_.resize(Unstable.size());
    for (size_t k = 0; k < Unstable.size(); ++k)
        if (Unstable[k] == counter_ && (unstableReads_[k]++ & 1))
            v ^= 0x01;
    counter_ = (counter_ + 1) % uint32_t(chip_.Size);
    return v;
}

bool Eeprom::Stop(uint64_t nowUs)
{
    const bool wrote = phase_ == Phase::Data && !pending_.empty();
    if (wrote) {
        for (const auto& [a, v] : pending_)
            Memory[a] = v;
        WrittenBytes += pending_.size();
        busyUntil_ = nowUs + WriteCycleUs;
    }
    pending_.clear();
    phase_ = Phase::Idle;
    return wrote;
}
