#pragma once

#include "base/ByteRanges.h"
#include "ways/Way.h"

#include <QString>

struct chip;
class ChipProgrammer;

// The chip chosen and the connection as the chip commands see them: the
// ChipProgrammer of the way opened (with the delay after each gateway
// command as the slider stands), and whether a chip that can is written a
// page at a time.
class ChipAccess {
public:
    virtual const chip& ChosenChip() const = 0;
    // Only while the port is open.
    virtual ChipProgrammer& Programmer() = 0;
    virtual bool PortOpen() const = 0;
    // The port as messages name it (its text, or the I2C adapter and its name).
    virtual QString PortShown() const = 0;
    // After a failed transfer: the port closed, the buttons as when disconnected.
    virtual void ClosePort() = 0;
    virtual bool PageWriteEnabled() const = 0;
    // Why the chosen chip cannot be read (or, with `write`, written) the way
    // the port is open, said before anything is sent; empty when it can.
    // `granted`: the flag of a `Caution` the user agreed to for this command.
    virtual QString Refusal(bool write, const QString& granted) const = 0;
    // What the transfer puts at stake that the user is asked about first (a
    // PC's own SMBus); nothing to ask where nothing is.
    virtual WayCaution Caution(bool write) const = 0;
    // What to say before it, which then goes on (a driver beside a read, an
    // EE1004's write-protected blocks); empty for nothing.
    virtual QString Notice(bool write)
    {
        (void)write;
        return QString();
    }
    // The bytes the loaded map calls live (they change by themselves): left
    // out of reads that must agree and of comparisons.
    virtual ByteRanges LiveBytes() const = 0;

protected:
    ~ChipAccess() = default;
};
