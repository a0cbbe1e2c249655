#pragma once

#include "link/Gateway.h"
#include "transfer/ChipProgrammer.h"

// The gateway as a programmer: its packets exactly as the protocol lays
// them out. It cannot see the chip's acknowledge: a missing chip reads FF.
class GatewayProgrammer : public ChipProgrammer {
public:
    explicit GatewayProgrammer(Gateway& g, const volatile std::sig_atomic_t* stop = nullptr) : ChipProgrammer(stop), g_(g) {}

    TransferOutcome Read(const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress) override;
    TransferOutcome WriteUnit(const chip& c, int address, int count, bool page, const QByteArray& image,
                              const ProgressFn& progress) override;
    TransferOutcome ProbeRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                              bool& answered) override;
    TransferOutcome CompareRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                                bool& answered) override;
    TransferOutcome CompareReads(const std::vector<CompareAsk>& asks, std::vector<QByteArray>& out, std::vector<bool>& answered) override;
    bool LineErrorCount(uint64_t& count) override { return g_.LineErrorCount(count); }
    QString FailureText() const override { return g_.LineText(); }

    Gateway& Commands() { return g_; }

private:
    Gateway& g_;
};
