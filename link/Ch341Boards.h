#pragma once

#include <QString>

#include <vector>

// The CH341 boards plugged in, as sysfs shows them, without opening one:
// the black CH341A programmer in its programmer mode (USB 1a86:5512, I2C
// and SPI), and the same chip in its serial mode (1a86:5523), where its
// jumper must be moved to reach a chip.
struct Ch341Board {
    QString PortPath;     // where it is plugged in, as the kernel names it: "1-1.2"
    int Bus = 0;          // the USB bus and the address the board has on it now
    int Address = 0;
    bool SerialMode = false;
    QString Driver;       // the kernel driver bound to its interface 0, if any
    QString I2cAdapter;   // "/dev/i2c-3" where that driver makes the board an I2C adapter
    QString Tty;          // "/dev/ttyUSB0" where the serial driver makes it a serial port

    // The name that selects it: "ch341a:1-1.2". A board keeps it when it is
    // plugged into the same socket again.
    QString Name() const { return QStringLiteral("ch341a:") + PortPath; }
    // Its usbfs node: "/dev/bus/usb/001/005".
    QString Node() const;
    // As messages name it: "the CH341A (ch341a:1-1.2)".
    QString Shown() const;
    // What the port lists say of it: "CH341A USB programmer (I2C), bus 1 port 1-1.2".
    QString Description() const;
};

// The boards, in programmer mode and in serial mode, by port path.
std::vector<Ch341Board> FoundCh341Boards();
// Those in programmer mode.
std::vector<Ch341Board> FoundCh341Programmers();

// Whether a port text names a CH341A: "ch341a" (the one plugged in) or
// "ch341a:PORT-PATH".
bool IsCh341PortText(const QString& text);
// The port path a port text names; empty for plain "ch341a".
QString Ch341PortPathOf(const QString& text);
