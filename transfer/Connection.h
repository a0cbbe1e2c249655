#pragma once

#include "link/Ch341Boards.h"
#include "link/Ch341Usb.h"
#include "link/Gateway.h"
#include "link/GatewayModel.h"
#include "link/I2cAdapter.h"
#include "link/SerialLink.h"
#include "transfer/ChipProgrammer.h"
#include "transfer/GatewayProgrammer.h"
#include "transfer/I2cProgrammer.h"

#include <QString>

#include <memory>

// The ways to a chip.
enum class WayKind {
    Gateway,  // the gateway on a serial port
    LinuxI2c, // an I2C adapter through i2c-dev
    Ch341a,   // the CH341A USB programmer through libusb
};
// The way a port text names: /dev/i2c-N (or i2c-N) an I2C adapter, ch341a
// (or ch341a:PORT-PATH) a CH341A, anything else a serial port.
WayKind WayOfPort(const QString& portText);

// What a front end connects to: the port it names and, for the gateway on a
// serial port, the model and its pacing.
struct ConnectRequest {
    QString Port;                          // the port box's text, --port
    WayKind Kind = WayKind::Gateway;       // the way the user chose; a port of the other kind is refused
    const GatewayModel* Gateway = nullptr; // the gateway's model
    int DelayMs = 0;                       // the pause after each gateway command
    int ReadWindow = Gateway::DefaultReadWindow;
    bool AllowSmbusWrite = false;          // a write on a PC's own SMBus, asked for
    int I2cKhz = 100;                      // the CH341A's clock: 20, 100, 400 or 750
};

// How a connect ended: the step that failed, and why in words.
struct ConnectOutcome {
    enum class Step { Done, Open, GetSettings, SetSettings, Setup };
    Step Failed = Step::Done;
    SetupResult Setup = SetupResult::Ok; // the step of the set-up exchange that failed
    QString Problem; // why the port cannot be had, in words a user can act on; empty where unknown
    QString Reason;  // the system's own reason
    QString Note;    // said on the way, the connect done (a stale lock taken over)
    // The port text itself will not do (it names no one board of several):
    // the user's to say which, not the system's.
    bool Usage = false;

    bool Ok() const { return Failed == Step::Done; }
    // The box's text of the failed step (one of the program's own).
    const char* Text() const;
    // A read of the set-up that got no answer: most often no gateway, or
    // one without power.
    bool Unanswered() const
    {
        return Failed == Step::Setup && (Setup == SetupResult::PortcReadFailed || Setup == SetupResult::DdrcReadFailed);
    }
};

// The way to the chip, held from a connect to its close: the port opened
// and set up, and the programmer over it. One step for both front ends.
class Connection {
public:
    ConnectOutcome Open(const ConnectRequest& r);
    bool IsOpen() const;
    void Close();
    // The programmer of the way opened; only while open.
    ChipProgrammer& Programmer() { return *programmer_; }
    // The pause after each gateway command, for the transfers from now on.
    void SetDelayMs(int ms);
    int DelayMs() const { return delayMs_; }
    // The serial port under the gateway.
    SerialLink& Serial() { return serial_; }
    WayKind Kind() const { return kind_; }
    // The way as messages name it: the port text, "i2c-1 (NAME)" or
    // "the CH341A (ch341a:1-1.2)".
    QString Shown() const;
    // Why the chip cannot be read (or, with `write`, written) this way, said
    // before anything is sent; empty when it can.
    QString Refusal(const chip& c, bool write) const;
    // What a transfer of the chip costs more on this way, said before it starts; empty where nothing.
    QString CostNote(const chip& c) const { return programmer_ ? programmer_->CostNote(c) : QString(); }
    // What to say before the transfer, which then goes on (a driver beside
    // a read, an EE1004's write-protected blocks); empty for nothing.
    QString Notice(const chip& c, bool write);

private:
    void MakeProgrammer();
    ConnectOutcome OpenI2c(const ConnectRequest& r);
    ConnectOutcome OpenCh341(const ConnectRequest& r);

    WayKind kind_ = WayKind::Gateway;
    QString port_;
    bool allowSmbusWrite_ = false;
    SerialLink serial_;
    std::unique_ptr<Gateway> gateway_;
    I2cAdapter i2c_;
    Ch341Usb ch341_;
    Ch341Board board_;
    std::unique_ptr<ChipProgrammer> programmer_;
    int delayMs_ = 0;
    int window_ = Gateway::DefaultReadWindow;
    int khz_ = 100; // the CH341A's clock
};
