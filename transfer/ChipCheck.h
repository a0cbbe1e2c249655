#pragma once

#include "chips/chip.h"
#include "transfer/ChipProgrammer.h"
#include "transfer/TransferOutcome.h"

#include <QString>

// Whether the chip on the bus answers as the chosen row says, found out by
// reading only (a stop never follows a written byte, so no write cycle can
// start): its way of addressing (one address byte or two, the X24C01's word
// address first, the SDA25xx's blocks at every other address) and, where
// the reads can tell, that it is not smaller than chosen. A wrong choice
// reads a rotated image and scatters a write, so every read, verify and
// write asks this first. It reads at most 64 bytes.
struct ChipCheck {
    enum class Verdict {
        Agrees,     // the reads fit the chosen row, and no other way of addressing
        CannotTell, // blank, uniform or repeating bytes fit more than one way
        Disagrees,  // the chip answers as another way of addressing, or with fewer blocks
        NoAnswer,   // nothing answers at the chosen address (the transfer that follows says so)
        Failed,     // the way to the chip failed, or was stopped
    };
    Verdict What = Verdict::CannotTell;
    // Disagrees: what was seen, to follow "burnwick-cli: " or begin a box
    // ("the chip answers as one with one address byte, not two: is it an
    // AT24C16A?"); CannotTell: Unchecked.
    QString Words;
    // Where the reads agree on the addressing but the chip may be smaller
    // than chosen (a smaller one, or one holding copies, reads the same):
    // what was seen.
    QString SizeNote;
    TransferOutcome Failure; // with Failed
    int BytesRead = 0;

    bool Refuses() const { return What == Verdict::Disagrees; }
    // The outcome of the transfer a check that did not pass stands in for:
    // its failure, or nothing read from address 0.
    TransferOutcome AsTransfer() const { return What == Verdict::Failed ? Failure : TransferOutcome{TransferResult::NoAnswer, 0}; }
    static QString Unchecked();
};

ChipCheck CheckChip(ChipProgrammer& p, const chip& c);

// The check lets the transfer that follows go on: it neither refused nor failed.
inline bool Passed(const ChipCheck& check) { return !check.Refuses() && check.What != ChipCheck::Verdict::Failed; }
