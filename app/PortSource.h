#pragma once

#include "link/PortList.h"
#include "ways/Way.h"

#include <vector>

// Where the port box learns which ports there are now.
class PortSource {
public:
    virtual ~PortSource() = default;
    virtual std::vector<PortInfo> Ports() = 0;
};

// The ports the system reports, of every way in the order of the table (the
// serial ports, the I2C adapters, the CH341A boards...), with what is
// known of each for the hover text. What a way lists only to say why it is
// no way (a CH341 in serial mode) is left out.
class SystemPorts : public PortSource {
public:
    std::vector<PortInfo> Ports() override
    {
        std::vector<PortInfo> ports;
        for (const WayRow* way : Ways::All())
            if (way->Ports)
                for (const WayPort& p : way->Ports(true))
                    if (p.Usable)
                        ports.push_back(p.Info);
        return ports;
    }
};
