#pragma once

#include "link/Ch341Boards.h"
#include "link/DdcConnectors.h"
#include "link/I2cAdapter.h"
#include "link/PortList.h"

#include <vector>

// Where the port box learns which serial ports (and I2C adapters, and CH341A
// boards) there are now.
class PortSource {
public:
    virtual ~PortSource() = default;
    virtual std::vector<PortInfo> Ports() = 0;
};

// The ports the system reports: its serial ports, then its I2C adapters and
// the CH341A boards in programmer mode (named in the hover text).
class SystemPorts : public PortSource {
public:
    std::vector<PortInfo> Ports() override
    {
        std::vector<PortInfo> ports = FoundPorts();
        for (const I2cAdapterInfo& a : FoundI2cAdapters()) {
            const QString ddc = ddc_.Shown(a.Device);
            ports.push_back({a.Device, !ddc.isEmpty() ? ddc : a.Name.isEmpty() ? QStringLiteral("I2C adapter") : QStringLiteral("I2C adapter: %1").arg(a.Name), {}, {}, {}});
        }
        for (const Ch341Board& b : FoundCh341Programmers())
            ports.push_back({b.Name(), b.Description(), {}, {}, {}});
        return ports;
    }

private:
    DdcNames ddc_;
};
