#include "link/Ch341Stream.h"

#include <algorithm>

namespace {

constexpr uint8_t kStream = 0xAA;
constexpr uint8_t kEnd = 0x00;
constexpr uint8_t kSpeed = 0x60;
constexpr uint8_t kStart = 0x74;
constexpr uint8_t kStop = 0x75;
constexpr uint8_t kOut = 0x80; // |n: n bytes follow; alone: one byte with its status
constexpr uint8_t kIn = 0xC0;  // |n: n bytes acknowledged; alone: one byte not acknowledged
constexpr int kMaxRun = 32;    // bytes one send or read sub-command carries

}  // namespace

int Ch341Stream::SpeedCode(int khz)
{
    switch (khz) {
    case 20: return 0;
    case 100: return 1;
    case 400: return 2;
    case 750: return 3;
    default: return -1;
    }
}

Ch341Stream::Packet& Ch341Stream::Room(int bytes, int answers)
{
    if (packets_.empty() || int(packets_.back().Bytes.size()) + bytes > PacketBytes
        || packets_.back().Answers + answers > PacketBytes) {
        packets_.emplace_back();
        packets_.back().Bytes.push_back(kStream);
    }
    return packets_.back();
}

void Ch341Stream::Speed(int code) { Room(1, 0).Bytes.push_back(uint8_t(kSpeed | (code & 0x03))); }

void Ch341Stream::Start() { Room(1, 0).Bytes.push_back(kStart); }

void Ch341Stream::Stop() { Room(1, 0).Bytes.push_back(kStop); }

int Ch341Stream::SendChecked(uint8_t b)
{
    Packet& p = Room(2, 1);
    p.Bytes.push_back(kOut);
    p.Bytes.push_back(b);
    ++p.Answers;
    return answers_++;
}

void Ch341Stream::Send(const uint8_t* bytes, int n)
{
    while (n > 0) {
        // What fits after the sub-command in the packet under way, else a
        // packet of its own.
        Packet& p = Room(2, 0);
        const int k = std::min({n, kMaxRun, PacketBytes - int(p.Bytes.size()) - 1});
        p.Bytes.push_back(uint8_t(kOut | k));
        p.Bytes.insert(p.Bytes.end(), bytes, bytes + k);
        bytes += k;
        n -= k;
    }
}

int Ch341Stream::Read(int n)
{
    const int first = answers_;
    for (int acked = n - 1; acked > 0;) {
        Packet& p = Room(1, 1);
        const int k = std::min({acked, kMaxRun, PacketBytes - p.Answers});
        p.Bytes.push_back(uint8_t(kIn | k));
        p.Answers += k;
        acked -= k;
    }
    Packet& p = Room(1, 1);
    p.Bytes.push_back(kIn);
    ++p.Answers;
    answers_ += n;
    return first;
}

std::vector<uint8_t> Ch341Stream::Out() const
{
    std::vector<uint8_t> out;
    out.reserve(packets_.size() * PacketBytes);
    for (size_t k = 0; k < packets_.size(); ++k) {
        out.insert(out.end(), packets_[k].Bytes.begin(), packets_[k].Bytes.end());
        // 0x00 ends a packet's sub-commands; the padding after it fills
        // the packet so that the next one starts a packet of its own.
        const size_t end = (k + 1) * PacketBytes;
        if (out.size() < end)
            out.push_back(kEnd);
        if (k + 1 < packets_.size())
            out.resize(end, kEnd);
    }
    return out;
}

std::vector<int> Ch341Stream::InTransfers() const
{
    std::vector<int> in;
    int open = 0;
    for (const Packet& p : packets_) {
        open += p.Answers;
        // A short packet ends an IN transfer; a packet without answers sends nothing.
        if (p.Answers > 0 && p.Answers < PacketBytes) {
            in.push_back(open);
            open = 0;
        }
    }
    if (open)
        in.push_back(open);
    return in;
}
