#pragma once

#include "base/ByteImage.h"
#include "base/Progress.h"
#include "chips/chip.h"
#include "transfer/TransferOutcome.h"

#include <QByteArray>
#include <QString>

#include <bitset>
#include <csignal>
#include <cstdint>
#include <vector>

// A way's chip transactions over its link (the gateway's packets, an I2C
// adapter's messages, the CH341A's command stream). Reads, writes,
// verifies and the safety net are written once over these few
// transactions; a back end turns them into what its hardware speaks.
class ChipProgrammer {
public:
    // `stop`, set from elsewhere (a signal handler, Escape), stops a transfer
    // after the page, byte or replies under way; nullptr: nothing stops it.
    explicit ChipProgrammer(const volatile std::sig_atomic_t* stop = nullptr) : stop_(stop) {}
    virtual ~ChipProgrammer() = default;

    // Reads `count` bytes from `start` into the image, each set as soon as
    // it is known to be right; on a failure the address reached.
    virtual TransferOutcome Read(const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress) = 0;
    // Writes `count` bytes of the image from `address` as one page write
    // (`page`, within one page of the chip) or one byte write, and returns
    // once the chip can take the next: after its write cycle.
    virtual TransferOutcome WriteUnit(const chip& c, int address, int count, bool page, const QByteArray& image,
                                      const ProgressFn& progress) = 0;
    // A read for finding out what is on the bus: at 7-bit `device`, after
    // the bytes of `address` are written (none: a current-address read),
    // `count` bytes read. A stop never follows a written byte, so no write
    // cycle can start whatever the chip is. `answered` says whether the
    // device acknowledged, where the programmer can see it (else true);
    // the outcome is Done then either way.
    virtual TransferOutcome ProbeRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                                      bool& answered) = 0;
    // The same, for reads whose bytes are only compared with each other's
    // (the check of the chip before a transfer): a back end that listens
    // after each read for a byte nobody asked for need not, as the next
    // read's count shows it.
    virtual TransferOutcome CompareRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                                        bool& answered)
    {
        return ProbeRead(device, address, count, out, answered);
    }
    // Several of them, in their order; a back end that can send them all
    // before the first reply comes saves the round trips.
    struct CompareAsk {
        uint8_t Device;
        std::vector<uint8_t> Address;
        int Count;
    };
    virtual TransferOutcome CompareReads(const std::vector<CompareAsk>& asks, std::vector<QByteArray>& out, std::vector<bool>& answered)
    {
        out.assign(asks.size(), QByteArray());
        answered.assign(asks.size(), false);
        for (size_t k = 0; k < asks.size(); ++k) {
            bool a = false;
            const TransferOutcome t = CompareRead(asks[k].Device, asks[k].Address, asks[k].Count, out[k], a);
            answered[k] = a;
            if (t.Result != TransferResult::Done)
                return t;
        }
        return {};
    }

    // What the back end can tell. A programmer that sees the chip's
    // acknowledge tells a missing chip from one that holds FF.
    virtual bool SeesAcknowledge() const { return false; }
    // Whether the first byte after a start may be any byte, as the X24C01
    // takes its word address there; an I2C adapter sends 7-bit addresses only.
    virtual bool SendsAnyFirstByte() const { return true; }
    // The adapter as messages name it where it has SMBus transfers only:
    // one address byte, and reads of at most 32 bytes after it; else empty.
    virtual QString SmbusOnly() const { return QString(); }
    // What the way has found of its own limits (the longest message, the
    // messages a call it takes), for a probe's report; empty where it has none.
    virtual QString Limits() const { return QString(); }
    // Finds them out by reads only, at `device`, which answers (`bytesRead`
    // says how many bytes that took); then Limits().
    virtual QString MeasureLimits(uint8_t device, int& bytesRead)
    {
        (void)device;
        bytesRead = 0;
        return Limits();
    }
    // What a transfer of this chip costs more here than elsewhere, said
    // before it starts; empty where nothing.
    virtual QString CostNote(const chip& c) const
    {
        (void)c;
        return QString();
    }
    // Why a write here needs the user's word first (the bus is a monitor's
    // DDC, where an EDID names the monitor), found by reading; empty where
    // nothing.
    virtual QString WriteCaution() { return QString(); }
    // The receive errors the way to the chip has counted so far; false
    // where it cannot count them (a proven read then reads twice).
    virtual bool LineErrorCount(uint64_t& count)
    {
        (void)count;
        return false;
    }
    // The back end's own account of the last failure (the line's reason,
    // the adapter's), for messages; empty when it has none.
    virtual QString FailureText() const = 0;
    // Whether FailureText says a failure whole, in this way's own words; the
    // gateway's is a cause for the protocol's "Receive error" or "Send error".
    virtual bool OwnFailureWords() const { return false; }

    // Where the back end sees acknowledges, how the last failed transfer
    // went on the bus: what a loose clip gives, and what the core tries again.
    enum class Loss {
        None,    // not the bus: the adapter gone, a timeout, an interrupt (or it cannot tell)
        Address, // the device address was not acknowledged
        Data,    // the address was, then a byte after it was not, or the adapter saw an I/O error
        Refused, // a write: the address and the memory address were taken, the data refused
    };
    virtual Loss LastLoss() const { return Loss::None; }
    // Before a transfer that failed is tried again: about a millisecond, and
    // after a write until the chip answers (a part of it may have been taken).
    virtual void Settle(const chip& c, int address, bool afterWrite);
    // The way as messages name it ("i2c-1 (...)"); a failure the core names
    // in the back end's place.
    virtual QString WayShown() const { return QString(); }
    virtual void SetFailureText(const QString& text) { (void)text; }

    // One operation (a command's reads and writes): the transfers that went
    // through once tried again, and the blocks of the chip that have answered.
    void BeginOperation()
    {
        Retried = 0;
        answered_.reset();
    }
    int Retried = 0;
    bool HasAnswered(int block) const { return block >= 0 && block < 256 && answered_[size_t(block)]; }
    bool AnyAnswered() const { return answered_.any(); }

    bool Interrupted() const { return stop_ && *stop_; }
    // The stop flag, for a link of the back end's that checks it itself.
    const volatile std::sig_atomic_t* StopFlag() const { return stop_; }

protected:
    void NoteAnswered(int block)
    {
        if (block >= 0 && block < 256)
            answered_.set(size_t(block));
    }

private:
    const volatile std::sig_atomic_t* stop_;
    std::bitset<256> answered_;
};
