#include "sim/Ch341Engine.h"

#include <cstdio>

namespace {

constexpr int kKhz[] = {20, 100, 400, 750};

std::string Hex(unsigned v)
{
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", v);
    return s;
}

}  // namespace

int Ch341Engine::Khz() const { return kKhz[speed_]; }

void Ch341Engine::Fault(const std::string& what)
{
    Faults.push_back("packet " + std::to_string(Counters.Packets) + ": " + what);
    faulted_ = true;
}

void Ch341Engine::Spend(double& t, double bits) const
{
    if (Paced)
        t += bits * 1000.0 / Khz();
}

bool Ch341Engine::Send(uint8_t b, double& t)
{
    if (!inTransfer_)
        Fault("a byte sent outside a start and a stop (" + Hex(b) + ")");
    else if (chipSending_)
        Fault("a byte sent while the chip is sending (" + Hex(b) + ")");
    if (faulted_)
        return false;
    const bool acked = bus_.SendByte(b, uint64_t(t));
    ++Counters.Sent;
    if (addressNext_) {
        addressNext_ = false;
        // Bit 0 of the first byte after a start says which way the data goes.
        chipSending_ = acked && (b & 1);
        if (awaitFirstPoll_) {
            awaitFirstPoll_ = false;
            ++Counters.FirstPolls;
            Counters.FirstPollsBusy += acked ? 0 : 1;
        }
    }
    Spend(t, 9);
    return acked;
}

uint8_t Ch341Engine::Read(bool ack, double& t)
{
    if (!inTransfer_)
        Fault("a byte read outside a start and a stop");
    if (faulted_)
        return 0xFF;
    const uint8_t v = bus_.ReadByte(ack);
    ++Counters.Read;
    if (!ack)
        chipSending_ = false;
    Spend(t, 9);
    return v;
}

std::vector<uint8_t> Ch341Engine::Packet(const uint8_t* p, size_t n, uint64_t& atUs)
{
    std::vector<uint8_t> answers;
    ++Counters.Packets;
    faulted_ = false;
    if (n == 0)
        return answers;
    double t = double(atUs);
    if (p[0] != 0xAA) {
        Fault("a packet that does not open with 0xAA (" + Hex(p[0]) + ")");
        return answers;
    }
    for (size_t i = 1; i < n && !faulted_;) {
        const uint8_t c = p[i++];
        if (c == 0x00)
            break;
        if (c == 0x74 || c == 0x75) {
            if (chipSending_) {
                Fault(std::string(c == 0x74 ? "a start" : "a stop")
                      + " while the chip is sending: the read's last byte was acknowledged");
                break;
            }
            Spend(t, 1);
            if (c == 0x74) {
                bus_.StartCondition();
                inTransfer_ = true;
                addressNext_ = true;
            } else {
                if (bus_.StopCondition(uint64_t(t))) {
                    if (Counters.WriteCycles++ == 0)
                        Counters.FirstCycleUs = uint64_t(t);
                    Counters.LastCycleUs = uint64_t(t);
                    awaitFirstPoll_ = true;
                }
                inTransfer_ = false;
                addressNext_ = false;
            }
        } else if ((c & 0xF0) == 0x40 || (c & 0xF0) == 0x50) {
            if (Paced)
                t += double(c & 0x0F) * ((c & 0xF0) == 0x50 ? 1000.0 : 1.0);
        } else if (c >= 0x60 && c <= 0x63) {
            speed_ = c & 0x03;
        } else if (c == 0x80) {
            if (i >= n) {
                Fault("0x80 ends its packet: no byte to send with a status byte");
                break;
            }
            const bool acked = Send(p[i++], t);
            // Only bit 7 is the acknowledge; the rest is noise a program must not read.
            answers.push_back(uint8_t((acked ? 0x00 : 0x80) | (statusNoise_++ & 0x7F)));
        } else if (c > 0x80 && c <= 0xA0) {
            const size_t k = c & 0x3F;
            if (i + k > n) {
                Fault("a send of " + std::to_string(k) + " bytes runs past its packet's end (" + std::to_string(n - i)
                      + " left)");
                break;
            }
            for (size_t j = 0; j < k && !faulted_; ++j)
                Send(p[i++], t);
        } else if (c >= 0xC0 && c <= 0xE0) {
            const size_t k = c == 0xC0 ? 1 : c & 0x3F;
            for (size_t j = 0; j < k && !faulted_; ++j)
                answers.push_back(Read(c != 0xC0, t));
        } else {
            Fault("an unknown sub-command " + Hex(c));
        }
    }
    if (answers.size() > PacketBytes) {
        Fault(std::to_string(answers.size()) + " answers in one packet (at most 32 come back)");
        answers.resize(PacketBytes);
    }
    atUs = uint64_t(t);
    return answers;
}
