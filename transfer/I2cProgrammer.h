#pragma once

#include "link/I2cAdapter.h"
#include "transfer/ChipProgrammer.h"

// A Linux I2C adapter as a programmer. Reads are combined transfers (the
// memory address written, then a read after a repeated start) as long as
// the kernel and the adapter take them, shorter where the adapter refuses a
// length; writes go a page (or a byte) at a time, split inside the page
// where the adapter takes fewer bytes a message, and the chip is polled
// after each until it answers again: no fixed wait. It sees the chip's
// acknowledge, so a missing chip is named, not read as FF. An adapter with
// SMBus only reads and writes chips of one address byte through SMBus
// transfers.
class I2cProgrammer : public ChipProgrammer {
public:
    explicit I2cProgrammer(I2cAdapter& adapter, const volatile std::sig_atomic_t* stop = nullptr) : ChipProgrammer(stop), a_(adapter) {}

    TransferOutcome Read(const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress) override;
    TransferOutcome WriteUnit(const chip& c, int address, int count, bool page, const QByteArray& image,
                              const ProgressFn& progress) override;
    TransferOutcome ProbeRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                              bool& answered) override;
    bool SeesAcknowledge() const override { return true; }
    bool SendsAnyFirstByte() const override { return false; }
    QString SmbusOnly() const override { return a_.PlainI2c() ? QString() : a_.Shown(); }
    QString FailureText() const override { return failure_; }
    bool OwnFailureWords() const override { return true; }
    Loss LastLoss() const override { return loss_; }
    void Settle(const chip& c, int address, bool afterWrite) override;
    QString WayShown() const override { return a_.Shown(); }
    void SetFailureText(const QString& text) override { failure_ = text; }

    QString Limits() const override;
    QString MeasureLimits(uint8_t device, int& bytesRead) override;
    QString CostNote(const chip& c) const override;
    QString WriteCaution() override;

    // Why the chip cannot be read (or, with `write`, written) through this
    // adapter, said before anything is sent; empty when it can.
    // A PC's own SMBus is refused unless `allowSmbusWrite`.
    QString Refusal(const chip& c, bool write, bool allowSmbusWrite) const;
    // What a PC's own SMBus puts at stake with the transfer, which a write
    // there needs allowed first: a write can reach another device than the
    // chip meant (an SPD), and a chip of two address bytes has its address
    // set by a write, even for a read. Empty where nothing is at stake.
    QString SmbusRisk(const chip& c, bool write) const;

    // What to say before the transfer, which goes on: a kernel driver that
    // holds the chip's addresses (a read goes beside it); before a write to
    // a chip with a page register (the EE1004), its blocks that are write
    // protected, which its writes then refuse. Empty for nothing to say.
    QString Notice(const chip& c, bool write);

    // How long a poll waits between tries while the chip writes.
    static constexpr int PollGapUs = 200;

private:
    // The refusals no permission lifts.
    QString Impossible(const chip& c, bool write) const;
    TransferOutcome Fail(int error, int address, uint8_t device);
    // Polls the chip until it acknowledges again after a write.
    TransferOutcome WaitReady(const chip& c, uint8_t device, bool page, int address);
    int Poll(uint8_t device);
    // Whether the chip takes its address and the memory address at `offset`:
    // a read of one byte there.
    bool TakesAddress(const chip& c, uint8_t device, unsigned offset);

    // One call that reads up to `count` bytes at `device` after `address`
    // (none: where the chip's counter stands): as many reads of the longest
    // length the adapter takes as it takes messages a call; a length or a
    // number of messages it refuses is not asked again. `out` holds what was
    // read; 0 or errno.
    // `one`: a single read, as where a chain failed and the place is sought.
    int ReadCall(uint8_t device, const std::vector<uint8_t>& address, int count, std::vector<uint8_t>& out, bool one = false);
    // A chip of two address bytes through SMBus: the pointer set by a
    // byte-data write (the high byte as the command, the low as the data),
    // then receive-byte reads that go on from it.
    bool SmbusTwoBytes(const chip& c) const;
    int SmbusPointer(uint8_t device, unsigned offset);

    TransferOutcome WritePieces(const chip& c, int address, int count, bool page, const QByteArray& image,
                                const ProgressFn& progress);
    // The device addresses a driver may hold: the blocks', a page register's.
    static std::vector<uint8_t> HeldAddresses(const chip& c);
    // Chooses a block of a chip with a page register: 0 or the errno.
    int SelectPage(const chip& c, int block);
    // Whether the page address read (RPA) says page 0 stands.
    bool PageZero(const chip& c);

    I2cAdapter& a_;
    int protected_ = 0; // the EE1004's write-protected 128-byte blocks, a bit each, as Notice found them
    int maxRead_ = I2cAdapter::MaxMessageBytes;  // the longest read not refused
    int tookRead_ = 0;                           // the longest read taken
    int tookMessages_ = 0;                       // the most messages a call taken
    int tookReads_ = 0;                          // the most reads chained in a call taken
    int refusedReads_ = 0;                       // the fewest refused; 0: none
    bool readRefused_ = false;
    int maxWrite_ = I2cAdapter::MaxMessageBytes; // the longest write message, address bytes included
    QString failure_;
    Loss loss_ = Loss::None;
};
