#pragma once

#include <QString>

enum class TransferResult {
    Done,
    SendFailed,    // a command was not sent
    ReplyMissing,  // no byte came for a read command
    ReplyUnexpected, // a byte came that no command asked for
    LineError,     // the line counted a receive error while replies came
    Interrupted,   // stopped on request after the page, byte or reply under way
    NoAnswer,      // the chip did not acknowledge its address (seen where the programmer can see it)
    Unstable,      // the chip had answered, then one place failed every time it was tried
    WriteProtected, // the chip answers and refuses the data at more than one place
};

struct TransferOutcome {
    TransferResult Result = TransferResult::Done;
    // With a failure or an interrupt: the image address the transfer had
    // reached. Every byte below it was read, or written and given its write
    // cycle; none from it on.
    int Address = -1;
};

// The message for a failed transfer; nullptr for Done.
const char* TransferFailureText(TransferResult r);
// Why a transfer failed, in the installed translation: for a fault on the
// line, `lineText` (the link's own account); empty for an interrupt.
QString TransferCause(TransferResult r, const QString& lineText);
