#pragma once

#include "base/ByteImage.h"
#include "base/Progress.h"
#include "chips/chip.h"
#include "transfer/TransferOutcome.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdint>
#include <vector>

// One way to the chip: the gateway on a serial port, or an I2C adapter.
// Reads, writes, verifies and the safety net are written once over these
// few transactions; a back end turns them into what its hardware speaks.
class ChipProgrammer {
public:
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

    // Set from elsewhere (a signal handler, Escape) to stop a transfer after
    // the page, byte or replies under way.
    const volatile std::sig_atomic_t* Interrupt = nullptr;
    bool Interrupted() const { return Interrupt && *Interrupt; }
};
