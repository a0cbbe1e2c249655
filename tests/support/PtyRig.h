#pragma once

#include "chips/ChipCatalogue.h"
#include "sim/GatewaySim.h"
#include "sim/PtyGateway.h"
#include "sim/WireTap.h"

#include <QString>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The gateway simulator serving a pseudo-terminal on a thread of its own,
// with a chip whose write cycle is the data sheets' maximum (10 ms), on a
// line paced at the gateway's speed (0: unpaced). The chip is timed by when
// the program wrote each byte (the wire tap), never by when a busy machine
// delivered it.
struct PtyRig {
    explicit PtyRig(const char* chipName = "AT24C02", int baud = 250000)
        : sim(std::make_unique<Eeprom>(ChipCatalogue::FindByName(chipName)->Row)), pty(sim)
    {
        sim.Chip().WriteCycleUs = 10000;
        pty.Baud = baud;
        std::string error;
        opened = pty.Open(&error);
        if (opened && std::getenv(WireTapEnv))
            opened = pty.ListenForSendTimes(std::getenv(WireTapEnv), &error);
        openError = error;
    }
    ~PtyRig() { pty.StopThread(); }

    void Start() { pty.StartThread(); }
    QString Device() const { return QString::fromStdString(pty.DevicePath()); }

    // The packets so far, once the line has gone quiet.
    std::vector<std::string> Packets()
    {
        pty.WaitQuiet();
        std::lock_guard<std::mutex> lock(pty.Mutex());
        std::vector<std::string> out;
        for (const TracePacket& p : sim.Trace)
            out.push_back(p.Text());
        return out;
    }
    std::vector<TracePacket> Trace()
    {
        pty.WaitQuiet();
        std::lock_guard<std::mutex> lock(pty.Mutex());
        return std::vector<TracePacket>(sim.Trace.begin(), sim.Trace.end());
    }
    std::vector<uint8_t> Memory()
    {
        pty.WaitQuiet();
        std::lock_guard<std::mutex> lock(pty.Mutex());
        return sim.Chip().Memory;
    }
    // Nothing lost on the way: no write while the chip was busy, no byte
    // over the gateway's buffer, every byte timed by the tap.
    std::string Losses()
    {
        pty.WaitQuiet();
        std::lock_guard<std::mutex> lock(pty.Mutex());
        std::string s;
        if (sim.Chip().LostBytes)
            s += std::to_string(sim.Chip().LostBytes) + " writes lost; ";
        if (pty.OverflowBytes)
            s += std::to_string(pty.OverflowBytes) + " bytes overflowed; ";
        if (pty.UntimedBytes)
            s += std::to_string(pty.UntimedBytes) + " bytes without send time; ";
        return s;
    }

    GatewaySim sim;
    PtyGateway pty;
    bool opened = false;
    std::string openError;
};
