#include "sim/I2cBus.h"

#include "base/Clock.h"

#include <cerrno>

I2cCounts I2cBusCounters::Total() const
{
    I2cCounts t = Transfers;
    for (const I2cCounts& s : Smbus) {
        t.Calls += s.Calls;
        t.Messages += s.Messages;
        t.Bytes += s.Bytes;
    }
    return t;
}

I2cBus::I2cBus() : NackErrno(ENXIO), Clock(RealClock::NowUs) {}

Eeprom& I2cBus::Add(const chip& c, int address)
{
    chips_.push_back(std::make_unique<Eeprom>(c));
    if (address >= 0)
        chips_.back()->Address = uint8_t(address);
    return *chips_.back();
}

uint32_t I2cBus::Draw()
{
    // The Mersenne twister's sequence is laid down exactly: the same faults
    // for the same salt, on every machine.
    if (!random_ || salted_ != NackSalt) {
        random_ = std::make_unique<std::mt19937>(NackSalt);
        salted_ = NackSalt;
    }
    return uint32_t((*random_)());
}

void I2cBus::StartCondition()
{
    if (!inTransfer_ && NackOneIn > 0 && nackIn_ == 0 && Draw() % uint32_t(NackOneIn) == 0)
        nackIn_ = 1 + int(Draw() % 8);
    inTransfer_ = true;
    for (auto& c : chips_)
        c->Start();
}

bool I2cBus::SendByte(uint8_t b, uint64_t nowUs)
{
    // Every chip sees every byte; one acknowledge is enough (open drain).
    if (nackIn_ > 0 && --nackIn_ == 0) {
        ++InjectedNacks;
        for (auto& c : chips_)
            c->Lose();
        return false;
    }
    bool acked = false;
    for (auto& c : chips_)
        acked |= c->Byte(b, nowUs);
    return acked;
}

uint8_t I2cBus::ReadByte(bool ack)
{
    uint8_t v = 0xFF;
    for (auto& c : chips_)
        v &= c->Read(ack);
    return v;
}

bool I2cBus::StopCondition(uint64_t nowUs)
{
    inTransfer_ = false;
    bool wrote = false;
    for (auto& c : chips_)
        wrote |= c->Stop(nowUs);
    return wrote;
}

int I2cBus::Run(std::vector<I2cMessage>& messages, I2cCounts& counts)
{
    ++counts.Calls;
    const uint64_t now = Clock();
    int result = 0;
    for (I2cMessage& m : messages) {
        ++counts.Messages;
        StartCondition();
        if (!SendByte(uint8_t(m.Address << 1 | (m.Read ? 1 : 0)), now)) {
            result = NackErrno;
            break;
        }
        if (m.Read) {
            for (size_t i = 0; i < m.Bytes.size(); ++i) {
                m.Bytes[i] = ReadByte(i + 1 < m.Bytes.size());
                ++counts.Bytes;
            }
            // The adapter saw the bus go wrong during the read.
            bool fault = false;
            for (auto& c : chips_)
                fault |= c->TakeReadFault();
            if (fault) {
                result = EIO;
                break;
            }
            continue;
        }
        for (uint8_t b : m.Bytes) {
            ++counts.Bytes;
            if (!SendByte(b, now)) {
                result = NackErrno;
                break;
            }
        }
        if (result)
            break;
    }
    StopCondition(now);
    return result;
}

int I2cBus::Transfer(std::vector<I2cMessage>& messages) { return Run(messages, Counters.Transfers); }

int I2cBus::Smbus(uint8_t address, bool read, uint8_t command, SmbusKind kind, std::vector<uint8_t>& data)
{
    std::vector<I2cMessage> m;
    auto write = [&](std::vector<uint8_t> bytes) { m.push_back({address, false, std::move(bytes)}); };
    auto readN = [&](size_t n) { m.push_back({address, true, std::vector<uint8_t>(n)}); };
    switch (kind) {
    case SmbusKind::Quick:
        m.push_back({address, read, {}});
        break;
    case SmbusKind::Byte:
        if (read)
            readN(1);
        else
            write({command});
        break;
    case SmbusKind::ByteData:
    case SmbusKind::WordData:
    case SmbusKind::I2cBlock: {
        const size_t n = kind == SmbusKind::ByteData ? 1 : kind == SmbusKind::WordData ? 2 : data.size();
        if (kind == SmbusKind::I2cBlock && n > size_t(SmbusBlockMax))
            return EINVAL;
        if (!read && data.size() < n)
            return EINVAL;
        if (read) {
            write({command});
            readN(n);
        } else {
            std::vector<uint8_t> bytes{command};
            bytes.insert(bytes.end(), data.begin(), data.begin() + long(n));
            write(std::move(bytes));
        }
        break;
    }
    }
    const int result = Run(m, Counters.Smbus[size_t(kind)]);
    if (result == 0 && read && kind != SmbusKind::Quick)
        data = m.back().Bytes;
    return result;
}
