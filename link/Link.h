#pragma once

#include <QString>

#include <cstdint>

// The line to the gateway: one packet out, one reply in.
class Link {
public:
    static constexpr int ReplyTimeoutMs = 1000;

    virtual ~Link() = default;
    virtual bool IsOpen() const = 0;
    // Writes the packet as one write; false if it was not sent.
    virtual bool SendPacket(const uint8_t* data, int len) = 0;
    // The bytes that have arrived, at most `capacity`, taken the moment the
    // first byte is there; 0 when nothing arrived within about a second.
    int ReadReply(uint8_t* buf, int capacity) { return ReadWithin(buf, capacity, ReplyTimeoutMs); }
    // The same with a wait of at most waitMs (0: only what is there now).
    virtual int ReadWithin(uint8_t* buf, int capacity, int waitMs) = 0;
    // Waits until every byte sent so far has left on the wire, then `ms`
    // more. A write() only queues bytes, so this is what a pause between
    // commands and a chip's write cycle count from. With `confirm` the link
    // also makes sure the system has handed the bytes on and allows for an
    // adapter's buffer; that is for the waits a chip needs and for the end
    // of an operation. False when the line has failed.
    virtual bool WaitOnLine(int ms, bool confirm) = 0;
    // The gateway has answered all but the last `bytes` bytes sent: the rest
    // has reached it, so the line is free once those have gone. This keeps
    // the account true on a line faster than it (a pseudo-terminal has no
    // line at all).
    virtual void NoteUnanswered(int bytes) { (void)bytes; }
    // The receive errors the line itself has counted so far (framing,
    // parity, overrun, break); false where the port cannot tell, as on a
    // pseudo-terminal. A byte lost or gained on a real line almost always
    // shows here, where counting replies alone may not see it.
    virtual bool LineErrorCount(uint64_t& count)
    {
        (void)count;
        return false;
    }
    virtual void Close() = 0;
    // The system's reason for the last failure, where the link keeps one.
    virtual QString ErrorText() const { return QString(); }

    // The longest a reply has kept ReadWithin waiting since the last reset,
    // in microseconds: how late a byte on this line can come.
    uint64_t SlowestWaitUs() const { return slowestWaitUs_; }
    void ResetSlowestWait() { slowestWaitUs_ = 0; }

protected:
    // A reply came after ReadWithin had waited this long for it.
    void NoteWait(uint64_t us) { slowestWaitUs_ = us > slowestWaitUs_ ? us : slowestWaitUs_; }

private:
    uint64_t slowestWaitUs_ = 0;
};
