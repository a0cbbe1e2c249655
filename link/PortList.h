#pragma once

#include <QString>

#include <vector>

// A serial port as the system knows it.
struct PortInfo {
    QString Device;      // /dev/ttyUSB0
    QString Description; // the adapter's own name: "FT232R USB UART"
    QString Maker;       // "FTDI"
    QString Serial;      // the adapter's serial number
    QString ById;        // /dev/serial/by-id/...: a name that survives replugging
};

// The serial ports the system reports now, by device name.
std::vector<PortInfo> FoundPorts();

// How the port box and the command line name a port: "ttyUSB0 — FT232R USB UART".
QString PortCaption(const PortInfo& p);
