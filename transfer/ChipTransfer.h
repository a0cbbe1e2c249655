#pragma once

#include "base/Progress.h"
#include "chips/chip.h"
#include "link/Gateway.h"

#include <vector>
#include "base/ByteImage.h"

enum class TransferResult {
    Done,
    SendFailed,    // a command was not sent
    ReplyMissing,  // no byte came for a read command
    ReplyUnexpected, // a byte came that no command asked for
    LineError,     // the line counted a receive error while replies came
    Interrupted,   // stopped on request after the page, byte or reply under way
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

// Device-address bytes of a chip's block.
namespace ChipAddress {
// The write address of block b, 0 for the X24C01 (it has none).
uint8_t Write(const chip& c, int block);
// The read address of block b; for the X24C01 the word address the read
// starts at (`offset`), shifted, with the read bit.
uint8_t Read(const chip& c, int block, unsigned offset = 0);
}  // namespace ChipAddress

// Transfers report the address they have reached (bytes read, or taken
// to be written) through their ProgressFn.

// Reads the whole chip into the image, block by block, each byte set in the
// image as soon as it has arrived. With no pause between commands, up to
// g.ReadWindow read commands are in flight; the packets on the wire are the
// same. On a failure nothing more is sent and the bytes known to be read
// right stay in the image: with one command at a time, all that came before
// the failure; with several in flight, those up to the last whole stretch
// of 1024 (a lost reply shifts the ones after it). When a byte came that
// nothing asked for, everything the read set is put back as it was.
TransferOutcome ReadChip(Gateway& g, const chip& c, ByteImage& image, const ProgressFn& progress);
// The same for `count` bytes from `start` only; a stray byte puts back all of them.
TransferOutcome ReadRange(Gateway& g, const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress);

// Writes the image (c.Size bytes) into the chip: by pages of c.PageSize
// bytes when pageWrite, else byte by byte; waits for the chip's write cycle
// after every transfer. With `only` (a flag for each page, or each byte),
// just the pages or bytes flagged.
TransferOutcome WriteChip(Gateway& g, const chip& c, bool pageWrite, const QByteArray& image, const ProgressFn& progress,
                          const std::vector<bool>& only = {});

// Write-cycle waits in milliseconds.
inline constexpr int WriteCycleMs = 11;
inline constexpr int PcfPageCycleMs = 32;
