#pragma once

#include "link/GatewayModel.h"
#include "link/Link.h"
#include "link/PortPlaces.h"

#include <QSerialPort>
#include <QString>

#include <utility>

// The gateway's serial port.
class SerialLink : public Link {
public:
    enum class OpenResult { Ok, OpenFailed, GetSettingsFailed, SetSettingsFailed };

    static constexpr int WriteTimeoutMs = 30000;
    static constexpr int QueueSize = 1124;
    // Allowed after the system reports the bytes gone, for the buffer of a
    // USB-serial adapter: it starts sending within one 1 ms USB frame.
    static constexpr int AdapterMarginUs = 1000;

    // The places are where the port's lock files and the process table are
    // read (PortPlaces.h): the system's, or a test's.
    explicit SerialLink(PortPlaces places = PortPlaces::System()) : places_(std::move(places)) {}

    // Opens the device named by the port-box text with the gateway's line
    // settings: the model's baud rate, 8 data bits, no parity, two stop
    // bits, no handshake, DTR and RTS held off. Both queues are emptied. On
    // failure nothing stays open.
    OpenResult Open(const QString& portText, const GatewayModel& model);
    // The operating system's reason for the last failure, for the command line.
    QString ErrorText() const override { return error_; }
    // After an open that failed: why, in words a user can act on (not
    // there, not permitted, in use and by whom); empty where the system's
    // reason is all there is.
    QString OpenProblem() const { return problem_; }
    // After an open that succeeded: what was done to have the port that a
    // user should know ("a stale lock file ... was removed"); mostly empty.
    QString OpenNote() const { return note_; }

    bool IsOpen() const override { return port_.isOpen(); }
    bool SendPacket(const uint8_t* data, int len) override;
    int ReadWithin(uint8_t* buf, int capacity, int waitMs) override;
    bool WaitOnLine(int ms, bool confirm) override;
    void NoteUnanswered(int bytes) override;
    bool LineErrorCount(uint64_t& count) override;
    void Close() override;


private:
    // Counts n bytes written now onto the line: 11 bits each at 8N2.
    void Account(int n);
    // The back end's part (SerialLinkPosix.cpp or SerialLinkPortable.cpp):
    // waits until the system has handed on every byte written; whether the
    // line is still there. False with error_ set when not.
    bool DrainQueue();
    bool LineAlive();
    static QString HungUpText();
    QString PortErrorText() const;

    PortPlaces places_;
    QSerialPort port_;
    QString error_;
    QString problem_;
    QString note_;
    uint64_t byteNs_ = 0;
    uint64_t lineFreeNs_ = 0; // monotonic time when the last byte written will have left
};
