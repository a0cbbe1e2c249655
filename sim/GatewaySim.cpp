#include "sim/GatewaySim.h"

#include <algorithm>
#include <cstdio>

std::string TracePacket::Text() const
{
    std::string s;
    char buf[4];
    for (size_t i = 0; i < Bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", Bytes[i]);
        if (i)
            s += ' ';
        s += buf;
    }
    if (!Note.empty())
        s += " (" + Note + ")";
    return s;
}

GatewaySim::GatewaySim(std::unique_ptr<Eeprom> chip) : chip_(std::move(chip)) {}

int GatewaySim::OperandCount(uint8_t code)
{
    switch (code) {
    case 0x0A: return 2;
    case 0x0F:
    case 0x11:
    case 0x22: return 1;
    default: return 0;
    }
}

void GatewaySim::Feed(const uint8_t* data, size_t n, uint64_t nowUs, std::vector<uint8_t>& out, uint64_t sentFromUs)
{
    for (size_t i = 0; i < n; ++i) {
        if (partial_.empty())
            partialTime_ = nowUs;
        partial_.push_back(data[i]);
        if (int(partial_.size()) == 1 + OperandCount(partial_[0]))
            Execute(nowUs, sentFromUs, out);
    }
}

void GatewaySim::EndOfStream(uint64_t nowUs)
{
    (void)nowUs;
    if (partial_.empty())
        return;
    TracePacket p{partialTime_, partial_, "truncated"};
    partial_.clear();
    Record(std::move(p));
}

void GatewaySim::Record(TracePacket&& p)
{
    if (OnPacket)
        OnPacket(p);
    if (KeepTrace)
        Trace.push_back(std::move(p));
}

void GatewaySim::Execute(uint64_t nowUs, uint64_t sentFromUs, std::vector<uint8_t>& out)
{
    TracePacket p{nowUs, std::move(partial_), {}};
    partial_.clear();
    ++Packets;
    LastCode = p.Bytes[0];
    if (MuteAfter && Packets > MuteAfter) {
        p.Note = "muted";
        Record(std::move(p));
        return;
    }
    const uint8_t code = p.Bytes[0];
    auto reply = [&](uint8_t v) {
        ++ReadCommands;
        if (NoReplyAt && ReadCommands == NoReplyAt) {
            p.Note = "no reply";
            ++LineErrors;
            return;
        }
        out.push_back(v);
        if (StrayAfter && ReadCommands == StrayAfter) {
            p.Note = "stray byte after the reply";
            ++LineErrors;
            out.push_back(0x55);
        }
    };
    bool stopped = false;
    switch (code) {
    case 0x0A: break;
    case 0x0F: Ddrc = p.Bytes[1]; break;
    case 0x10: reply(Ddrc); break;
    case 0x11: Portc = p.Bytes[1]; break;
    case 0x12: reply(Portc); break;
    case 0x20: chip_->Start(); break;
    case 0x21:
        chip_->Stop(std::min(nowUs, sentFromUs));
        stopped = true;
        break;
    case 0x22: chip_->Byte(p.Bytes[1], nowUs); break;
    case 0x23: reply(chip_->Read(true)); break;
    case 0x24: reply(chip_->Read(false)); break;
    default: p.Note = "unknown command"; break;
    }
    Record(std::move(p));
    if (stopped && OnStop)
        OnStop();
}
