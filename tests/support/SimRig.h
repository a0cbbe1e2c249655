#pragma once

// The simulated gateway in-process, on virtual time: the transfers and the
// gateway's exchange as they go on the wire, without a pseudo-terminal.
#include "base/ByteImage.h"
#include "chips/ChipCatalogue.h"
#include "link/Gateway.h"
#include "transfer/GatewayProgrammer.h"
#include "sim/SimLink.h"

#include <memory>
#include <string>
#include <vector>

inline const chip& Chip(const char* name) { return ChipCatalogue::FindByName(name)->Row; }

struct Rig {
    explicit Rig(const chip& c, int delayMs = 0)
        : sim(std::make_unique<Eeprom>(c)), link(sim, clock), gateway(link, delayMs), programmer(gateway), c(c), image(c.Size)
    {
    }
    VirtualClock clock;
    GatewaySim sim;
    SimLink link;
    Gateway gateway;
    GatewayProgrammer programmer; // the gateway as the core's operations take it
    const chip& c;
    BufferImage image; // blank, as a chip and a new page are

    std::vector<std::string> Packets() const
    {
        std::vector<std::string> out;
        for (const TracePacket& p : sim.Trace)
            out.push_back(p.Text());
        return out;
    }
    // Microseconds between packet i and the packet before it.
    uint64_t GapBefore(size_t i) const { return sim.Trace[i].TimeUs - sim.Trace[i - 1].TimeUs; }
};

