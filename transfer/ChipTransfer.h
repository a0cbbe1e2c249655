#pragma once

#include "base/ByteImage.h"
#include "base/Progress.h"
#include "chips/chip.h"
#include "link/Gateway.h"
#include "transfer/ChipAddressing.h"
#include "transfer/ChipProgrammer.h"
#include "transfer/TransferOutcome.h"

#include <vector>

// Transfers report the address they have reached (bytes read, or taken
// to be written) through their ProgressFn.

// Through any programmer: the whole chip, a range, and a write of the image
// by pages or bytes (with `only`, just the pages or bytes flagged), each
// unit after the chip has taken the one before.
TransferOutcome ReadChip(ChipProgrammer& p, const chip& c, ByteImage& image, const ProgressFn& progress);
TransferOutcome ReadRange(ChipProgrammer& p, const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress);
TransferOutcome WriteChip(ChipProgrammer& p, const chip& c, bool pageWrite, const QByteArray& image, const ProgressFn& progress,
                          const std::vector<bool>& only = {});

// The gateway's own transfers, packet by packet.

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

// A read for finding out what is on the bus: at 7-bit `device`, after the
// bytes of `address` are written (none: a current-address read), `count`
// bytes read, then a stop. A stop never follows a written byte, so no write
// cycle can start, whatever the chip is. Device 0 with no address is the
// X24C01's read from word 0. Without `listen`, no wait for a stray byte
// after the last reply: the next exchange's count shows one.
TransferOutcome ReadRaw(Gateway& g, uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out,
                        bool listen = true);

// Reads of the kind ReadRaw makes, without its listen, sent one after
// another before their replies are taken: one round trip for them all.
// One at a time where the gateway pauses after each command, or where they
// ask for more bytes than the read window keeps in flight.
struct RawRead {
    uint8_t Device;
    std::vector<uint8_t> Address;
    int Count;
};
TransferOutcome ReadRawSeries(Gateway& g, const std::vector<RawRead>& reads, std::vector<QByteArray>& out);

// Chooses block b of a chip with a page register (the EE1004): a write of
// one don't-care byte to its select address. True at once for any other chip.
bool SelectPage(Gateway& g, const chip& c, int block);

// Writes the image (c.Size bytes) into the chip: by pages of c.PageSize
// bytes when pageWrite, else byte by byte; waits for the chip's write cycle
// (the row's) after every transfer. With `only` (a flag for each page, or
// each byte), just the pages or bytes flagged.
TransferOutcome WriteChip(Gateway& g, const chip& c, bool pageWrite, const QByteArray& image, const ProgressFn& progress,
                          const std::vector<bool>& only = {});

