#pragma once

#include "transfer/ChipProgrammer.h"
#include "transfer/ConnectOutcome.h"
#include "ways/Way.h"

#include <QString>

#include <csignal>
#include <memory>

// What a front end connects to: the port it names (settings may follow it:
// "ch341a:1-1.2,khz=400") and the way chosen for it.
struct ConnectRequest {
    QString Port;                // the port box's text, --port
    const WayRow* Way = nullptr; // the way the user chose (a port of another is refused); nullptr: the port's own
    WaySettings Settings;        // by key; one also given after the port must agree with it
    // Set from elsewhere (a signal handler, Escape) to stop a transfer after
    // the page, byte or replies under way.
    const volatile std::sig_atomic_t* Stop = nullptr;
};

// The way to the chip, held from a connect to its close: the way opened
// (its link and its programmer). One step for both front ends.
class Connection {
public:
    ConnectOutcome Open(const ConnectRequest& r);
    bool IsOpen() const;
    void Close();
    // The programmer of the way opened; only while open.
    ChipProgrammer& Programmer() { return opened_->Programmer(); }
    // The way opened (its row); only while open.
    const WayRow& Way() const { return *way_; }
    // A Live setting changed while open (the gateway's delay), its value checked.
    void Change(const QString& key, const QString& value);
    // The way as messages name it: the port text, "i2c-1 (NAME)" or
    // "the CH341A (ch341a:1-1.2)".
    QString Shown() const;
    // Why the chip cannot be read (or, with `write`, written) this way, said
    // before anything is sent; empty when it can. `granted`: a flag setting
    // given for this one command (a `Caution`'s Waiver, asked and agreed to).
    QString Refusal(const chip& c, bool write, const QString& granted = QString()) const;
    // What the transfer puts at stake that a flag allows (a PC's own SMBus):
    // a window asks; nothing where the flag was given or nothing is at stake.
    WayCaution Caution(const chip& c, bool write) const;
    // What a transfer of the chip costs more on this way, said before it starts; empty where nothing.
    QString CostNote(const chip& c) const { return opened_ ? opened_->Programmer().CostNote(c) : QString(); }
    // What to say before the transfer, which then goes on (a driver beside
    // a read, an EE1004's write-protected blocks); empty for nothing.
    QString Notice(const chip& c, bool write);
    // Why a write needs the user's word first; nothing where given beforehand.
    WayCaution WriteCaution();

private:
    const WayRow* way_ = nullptr;
    QString port_;
    std::unique_ptr<OpenedWay> opened_;
};
