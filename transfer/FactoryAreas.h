#pragma once

#include "chips/chip.h"
#include "transfer/ChipProgrammer.h"
#include "transfer/TransferOutcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// What a chip's factory wrote beside its memory or in it (a serial number,
// a MAC address) and ST's identification page: read by reading only, and
// shown by both front ends. A read's file holds the memory alone.
struct FactoryRead {
    FactoryArea Area;
    int Device = 0;   // the 7-bit address it was read at
    QByteArray Bytes; // Area.Length bytes once read
    bool Answered = true; // where the way sees acknowledges
    QString Rows;         // from a probe: the rows that have the area ("AT24CS02, AT24MAC402")
};

struct FactoryReport {
    std::vector<FactoryRead> Areas; // those read, in the row's order
    TransferOutcome Failure;        // Done unless a read failed
    int BytesRead = 0;
};

// Reads every area of the row's (none for most chips).
FactoryReport ReadFactoryAreas(ChipProgrammer& p, const chip& c);

struct ProbeReport;
// After a probe: the areas the rows that fit have in a device space of
// their own (1011 with the pins), each read once, and kept where it
// answered with bytes that are not blank. An area in the memory is not
// looked for: what any chip holds there could pass for one.
FactoryReport ProbeFactoryAreas(ChipProgrammer& p, const ProbeReport& report);

// The value as it is written on a label: "A1B2C3D4 E5F60718 293A4B5C
// 6D7E8F90" for a serial number, "00-04-A3-12-34-56" for an EUI, the hex
// bytes of an identification page in groups of four. Empty where nothing
// answered, or a serial number or EUI reads all FF.
QString FactoryValue(const FactoryRead& r);
// "serial number", "EUI-48", "EUI-64", "identification page"
QString FactoryLabel(FactoryKind kind);
// "serial number: A1B2C3D4 ...", a line each; "serial number: none at 0x58 (nothing answers)".
QStringList FactoryLines(const FactoryReport& report);

// Where the row has no such area, what the `chips` listing says is special.
QString FactorySummary(const chip& c);

// "0x80–0xFF"
QString ProtectedSpan(const chip& c);
// "0x80–0xFF is write-protected at the factory (it holds the MAC address)"
QString ProtectedRangeText(const chip& c);
