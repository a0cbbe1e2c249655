#pragma once

#include "chips/ChipCatalogue.h"
#include "sim/GatewaySim.h"
#include "sim/PtyGateway.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

// The gateway simulator serving a pseudo-terminal on a thread of its own.
struct PtyRig {
    explicit PtyRig(const char* chipName = "AT24C02")
        : sim(std::make_unique<Eeprom>(ChipCatalogue::FindByName(chipName)->Row)), pty(sim)
    {
        // A pseudo-terminal hands bytes on through the kernel's work queue,
        // some milliseconds late on a busy machine; a real UART does not.
        // The exact write-cycle waits are checked on virtual time; on the
        // line the chip gets a 2 ms write cycle: the program must still wait
        // for it, with room for the line's own delays.
        sim.Chip().WriteCycleUs = 2000;
        std::string error;
        opened = pty.Open(&error);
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

    GatewaySim sim;
    PtyGateway pty;
    bool opened = false;
    std::string openError;
};
