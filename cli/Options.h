#pragma once

#include "chips/ChipCatalogue.h"
#include "ways/Way.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// What the command line asks for.
struct Options {
    QString Port = QStringLiteral("COM1");
    const CatalogueRow* Chip = &ChipCatalogue::Default();
    bool ChipGiven = false;
    int Address = -1;      // --address: block 0's device address, as given (7- or 8-bit); -1 for the chip's own
    bool ByteWrite = false;
    bool Truncate = false;
    bool Pad = false;
    bool IgnoreChecksums = false;
    bool Verify = true;
    bool Changed = false;  // write only what differs from the chip
    bool SkipProtected = false; // write the rest where the image differs in the chip's factory-protected range
    // The way's settings (a model, a clock), by key:
    // given as options or after the port text, which then holds the port alone.
    WaySettings Settings;
    QByteArray Backup;     // write: save what the chip held here first
    int Passes = 1;        // read: this many times, and only if all agree
    bool List = false;     // verify: every difference
    QByteArray Map;        // --map: the map of the chip's image
    // --range: bytes [RangeStart, RangeEnd) only; RangeEnd < 0 for the whole chip.
    long long RangeStart = 0, RangeEnd = -1;
    bool AtImage = false;  // the range's bytes stand at their own addresses in a chip-sized file
    int Units = 3;         // batch: how many units
    bool StopOnFail = false; // batch run: stop after a unit that failed
    std::string Command;           // read, write, verify, chips, convert, sum
    std::vector<QByteArray> Files; // as the system gave them, byte for byte

    // A setting's value: given, else its way's default.
    QString Setting(const char* key) const;
};

struct ParsedArguments {
    enum class Outcome { Run, Help, Version, Usage };
    Outcome What = Outcome::Run;
    QString Why; // with Usage: what is wrong
    Options Opts;
};

// Reads the arguments (without the program's name). Options may stand
// anywhere; "--" makes every later argument a file name.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// --help's text: the commands, then the options, the ways' settings among them.
const std::string& UsageText();
