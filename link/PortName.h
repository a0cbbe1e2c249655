#pragma once

#include <QString>

// The text of the port box names a device: "COMn" is the platform's n-th
// serial port, anything else names the device itself ("/dev/ttyUSB0",
// "ttyACM0", "/dev/pts/5"). Returns an empty string for a text that names
// nothing that can be opened (empty, or longer than the 95 characters the
// port name may have).
QString DeviceForPortText(const QString& text);

inline constexpr int MaxPortTextLength = 95;
