#pragma once

#include "link/GatewayModel.h"
#include "link/Link.h"

#include <array>
#include <csignal>
#include <cstdint>

// Command codes of the gateway. Read commands are answered with one byte.
namespace Cmd {
inline constexpr uint8_t Setup = 0x0A;     // 0x08 0x01
inline constexpr uint8_t WriteDdrc = 0x0F;
inline constexpr uint8_t ReadDdrc = 0x10;
inline constexpr uint8_t WritePortc = 0x11;
inline constexpr uint8_t ReadPortc = 0x12;
inline constexpr uint8_t Start = 0x20;
inline constexpr uint8_t Stop = 0x21;
inline constexpr uint8_t SendByte = 0x22;
inline constexpr uint8_t ReadMore = 0x23; // a byte with more to follow
inline constexpr uint8_t ReadLast = 0x24; // the last byte of a transfer
}  // namespace Cmd

enum class SetupResult {
    Ok,
    SetupSendFailed,
    PortcRequestFailed,
    PortcReadFailed,
    PortcWriteFailed,
    DdrcRequestFailed,
    DdrcReadFailed,
    DdrcWriteFailed,
};

// The message for a failed set-up step; nullptr for Ok.
const char* SetupFailureText(SetupResult r);

// The gateway's command protocol over a link: the packet and reply buffers,
// the pause after each command, and the set-up exchange run at connect.
class Gateway {
public:
    Gateway(Link& link, int delayMs) : link_(link), delayMs_(delayMs) {}

    // Read commands a read keeps in flight when there is no pause between
    // commands. 32: at 250000 baud they cover 1.4 ms of line, more than a
    // USB adapter's 1 ms round trip, so the line stays busy; and 32 one-byte
    // commands fit the smallest gateway input buffer we allow for.
    static constexpr int DefaultReadWindow = 32;
    static constexpr int MaxReadWindow = 128; // the largest page a write streams
    int ReadWindow = DefaultReadWindow;
    // Set from elsewhere (a signal handler) to stop a transfer: no start is
    // sent after it, so a write ends after the page or byte it is on.
    const volatile std::sig_atomic_t* Interrupt = nullptr;
    bool Interrupted() const { return Interrupt && *Interrupt; }
    int DelayMs() const { return delayMs_; }
    void SetDelayMs(int ms) { delayMs_ = ms; }

    // Waits for a reply; false with no bytes when none came.
    bool ReadReply();
    // The bytes the last ReadReply or ReadWithin took, and each of them.
    int Replied() const { return RxLen; }
    uint8_t Reply(int i) const { return RxBuf[size_t(i)]; }
    // The longest ReadReply has waited for a reply since the last reset, in
    // microseconds: how late a byte on this line can come.
    uint64_t SlowestReplyUs() const { return link_.SlowestWaitUs(); }
    void ResetSlowestReply() { link_.ResetSlowestWait(); }
    // Takes what arrives within waitMs (0: what is there now).
    int ReadWithin(int waitMs);
    // The pause after a command: a gap of the delay on the wire once the
    // command has left. With no delay, commands follow each other at once.
    void Pause() { link_.WaitOnLine(delayMs_, false); }
    // A further pause of ms on the wire.
    void PauseMs(int ms) { link_.WaitOnLine(ms, false); }
    // The chip's write cycle: ms from when the stop has surely left the
    // line. False when the line failed.
    bool WaitWriteCycle(int ms) { return link_.WaitOnLine(ms, true); }
    // All that was sent has left the line; false when the line failed.
    bool Flush() { return link_.WaitOnLine(0, true); }

    // Fills TxBuf and sends it, without the pause.
    bool Send(uint8_t code);
    bool Send(uint8_t code, uint8_t operand);
    bool Send(uint8_t code, uint8_t op1, uint8_t op2);
    // Sends and pauses.
    bool Command(uint8_t code) { return Send(code) && (Pause(), true); }
    bool Command(uint8_t code, uint8_t operand) { return Send(code, operand) && (Pause(), true); }

    // The set-up exchange: 0x0A 0x08 0x01 for every model; for a model that
    // needs it (the ZT-2295) PORTC bit 2 cleared, then DDRC bit 2 set, each
    // by reading the register and writing it back.
    SetupResult RunSetup(const GatewayModel& model);

    void NoteUnanswered(int bytes) { link_.NoteUnanswered(bytes); }
    // The line's own reason for the last failure.
    QString LineText() const { return link_.ErrorText(); }
    bool LineErrorCount(uint64_t& count) { return link_.LineErrorCount(count); }

private:
    // Sends the first TxLen bytes of TxBuf.
    bool SendPacket();

    std::array<uint8_t, 1024> TxBuf{};
    std::array<uint8_t, 1024> RxBuf{};
    int TxLen = 0;
    int RxLen = 0;
    Link& link_;
    int delayMs_;
};
