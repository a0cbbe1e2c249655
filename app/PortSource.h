#pragma once

#include "link/PortList.h"

#include <vector>

// Where the port box learns which serial ports there are now.
class PortSource {
public:
    virtual ~PortSource() = default;
    virtual std::vector<PortInfo> Ports() = 0;
};

// The ports the system reports.
class SystemPorts : public PortSource {
public:
    std::vector<PortInfo> Ports() override { return FoundPorts(); }
};
