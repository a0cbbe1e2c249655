#pragma once

struct chip;
class SerialLink;

// What the chip commands need of the programmer's settings: the chip
// chosen, the port to the gateway and the delay after each command, and
// whether a chip that can is written a page at a time.
class Programmer {
public:
    virtual const chip& ChosenChip() const = 0;
    virtual SerialLink& GatewayPort() = 0;
    virtual bool PortOpen() const = 0;
    // After a failed transfer: the port closed, the buttons as when disconnected.
    virtual void ClosePort() = 0;
    virtual int GatewayDelayMs() const = 0;
    virtual bool PageWriteEnabled() const = 0;

protected:
    ~Programmer() = default;
};
