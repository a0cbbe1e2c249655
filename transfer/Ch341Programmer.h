#pragma once

#include "link/Ch341Boards.h"
#include "link/Ch341Stream.h"
#include "link/Ch341Usb.h"
#include "transfer/ChipProgrammer.h"

// The CH341A as a programmer: each transaction is its own command stream
// (a start, the chip's address byte with its status byte, the memory
// address, the data, a stop), batched into bulk transfers. A read goes in
// transactions of ReadChunk bytes, InFlight of them queued on the board at
// a time, so the bus never waits for the host. It sees the chip's
// acknowledge: a missing chip is named, not read as FF. After each write
// the chip is polled at once, in the same batch, and again until it
// answers. The X24C01 works here too: the board sends raw bytes after a
// start, so its word address goes where other chips take their device
// address.
class Ch341Programmer : public ChipProgrammer {
public:
    Ch341Programmer(Ch341Usb& usb, const Ch341Board& board, int khz, const volatile std::sig_atomic_t* stop = nullptr)
        : ChipProgrammer(stop), usb_(usb), board_(board), khz_(khz)
    {
    }

    TransferOutcome Read(const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress) override;
    TransferOutcome WriteUnit(const chip& c, int address, int count, bool page, const QByteArray& image,
                              const ProgressFn& progress) override;
    TransferOutcome ProbeRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                              bool& answered) override;
    bool SeesAcknowledge() const override { return true; }
    QString FailureText() const override { return failure_; }
    bool OwnFailureWords() const override { return true; }
    Loss LastLoss() const override { return loss_; }
    void Settle(const chip& c, int address, bool afterWrite) override;
    QString WayShown() const override { return board_.Shown(); }
    void SetFailureText(const QString& text) override { failure_ = text; }

    static constexpr int ReadChunk = 256;
    static constexpr int InFlight = 2;

private:
    // A batch's first stream: the clock is set once, ahead of the first transaction.
    Ch341Stream NewStream();
    Ch341Usb::Error Submit(const Ch341Stream& s);
    // A poll of the chip (start, its address with a status byte, stop): the
    // index of the status byte.
    static int AddPoll(Ch341Stream& s, const chip& c, int block, unsigned offset);
    // A page register's select of the block (the EE1004's SPA0/SPA1): the
    // index of its status byte; -1, adding nothing, for other chips.
    static int AddSelect(Ch341Stream& s, const chip& c, int block);
    TransferOutcome BackToPageZero(const chip& c, int address);
    TransferOutcome Failed(Ch341Usb::Error e, int address);
    TransferOutcome NotAnswering(const chip& c, int block, int address);
    // A byte after the address not acknowledged: the contact, for the core to try again.
    TransferOutcome Lost(const chip& c, int block, int address, bool firstData);

    Ch341Usb& usb_;
    Ch341Board board_;
    int khz_;
    bool clockSet_ = false;
    QString failure_;
    Loss loss_ = Loss::None;
};
