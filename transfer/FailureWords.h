#pragma once

#include "transfer/ConnectOutcome.h"
#include "transfer/TransferOutcome.h"

#include <QString>

struct WritePlan;

// How a failure is said, the same on the command line (after
// "burnwick-cli: ") and under the window's error boxes: the port, the step,
// the address reached and the likely cause.

// What a transfer was doing, as its failure names it, and what it had done
// to the bytes below the address reached.
struct TransferStep {
    const char* What;
    const char* Done;
};
namespace TransferSteps {
inline constexpr TransferStep Read{"read", "read"};
inline constexpr TransferStep ReadBeforeWrite{"read before the write", "read"};
inline constexpr TransferStep Write{"write", "written"};
inline constexpr TransferStep ReadBack{"reading back after the write", "compared"};
inline constexpr TransferStep Verify{"verify", "compared"};
inline constexpr TransferStep Probe{"probe", "read"};
}  // namespace TransferSteps

// Why a connect to `device` failed: the problem in words a user can act on,
// else the step and the system's reason; a set-up read that got no answer
// asks whether the board (the gateway's model) is connected and powered.
QString ConnectFailureWords(const ConnectOutcome& r, const QString& device);

// A transfer on `device` that failed or was interrupted: what, where, how far
// it had got (`howFar`; by default the bytes below the address reached, of
// `chipSize`) and, for a failure, why (`lineText`: the link's own account;
// with `ownWords`, the way's whole account, without the gateway's words).
QString TransferFailureWords(const TransferStep& step, const QString& device, int chipSize, const TransferOutcome& r,
                             const QString& lineText, bool interrupted, const QString& howFar = QString(),
                             bool ownWords = false);

// The transfers a loose clip made the way try again: "3 transfers retried".
QString RetriedWords(int retried);

// What a write sends, in words that fit the way it is sent ("3 pages and 2 single bytes").
QString WriteUnits(const WritePlan& plan);
// How far a write of only some pages and bytes had got before `address`.
QString WrittenBefore(const WritePlan& plan, int address);
