#pragma once

#include "chips/ChipCatalogue.h"
#include "transfer/ChipProgrammer.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the chip on the bus is, found out by reading only: how it is
// addressed and how large it is, from what the data sheets promise: random
// and sequential reads, and the address counter's roll-over at the end of
// the memory (a chip of 256 bytes read on from its last byte gives its
// first). Reads under a way of addressing the chip does not have give
// nothing that fits.
struct ProbeGeometry {
    enum class Addressing {
        OneByte,  // one address byte; blocks of 256 bytes at the next device addresses (24-series, PCF85xx)
        Sda,      // one address byte; blocks at every other address (SDA25xx)
        TwoBytes, // two address bytes
        None,     // no device address: the word address first (X24C01)
    };
    Addressing Way = Addressing::OneByte;
    int Size = 0;
    int Device = 0x50; // block 0's 7-bit address
    std::vector<const CatalogueRow*> Chips; // the catalogue's rows that fit
    // With two address bytes, blocks chosen by device-address bits (the
    // chips above 64 KiB, the 24xx515's halves): how many, the bit of the
    // first, and whether a read rolls over in its block.
    int Blocks = 1;
    int BlockShift = 0;
    bool RollsInBlock = false;
    int AddressBytes() const { return Way == Addressing::TwoBytes ? 2 : 1; }
    // "8192 bytes, 2 address bytes, at 0x50"
    QString Text() const;
};

struct ProbeReport {
    enum class Verdict {
        Certain,    // exactly one geometry fits, shown by contents that tell sizes apart
        CannotTell, // more than one (blank, alike, sparse or repeating contents), or none
        Nothing,    // no acknowledge at any address of the families, or at the one asked (where that can be seen)
        Failed,     // the way to the chip failed
    };
    Verdict What = Verdict::Nothing;
    bool SeesAcknowledge = false;
    int Asked = -1;                     // the 7-bit address asked for; -1 for the families' own
    std::vector<int> Answering;         // the addresses that acknowledged, where that can be seen
    // With Certain the one geometry; with CannotTell every one that what was
    // read and the answering addresses allow, with a row of the catalogue.
    std::vector<ProbeGeometry> Fits;
    QString Why;                        // with CannotTell: why
    int BytesRead = 0;
    TransferOutcome Failure;            // with Failed
    QString Limits;                     // what the way took (its longest message, its messages a call); may be empty
    // An FRAM's Device ID, where one answered: "FRAM: Fujitsu, 256 Kbit (MB85RC256V)".
    QString Fram;
};

// Probes the bus. `device`, where the user gives one, is block 0's address
// (7-bit, or 0xA0-0xAE as the 8-bit write address); else the families' own
// from 0x50 to 0x57 are tried.
ProbeReport ProbeChip(ChipProgrammer& p, int device = -1);

// The report in lines, as both front ends show it: the addresses that
// answer, then each geometry that fits with its chips and where their
// writes differ.
QStringList DescribeProbe(const ProbeReport& report);

// Where the writes of the chips that fit one geometry differ (their pages,
// their write cycles); empty where they write alike.
QString WritesDiffer(const std::vector<const CatalogueRow*>& chips);
