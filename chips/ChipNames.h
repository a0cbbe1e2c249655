#pragma once

#include "chips/ChipCatalogue.h"

#include <string>
#include <vector>

// A chip named as the user gives it: as printed on its case, in any case,
// with or without the maker's package and temperature suffix.
struct ChipNameMatch {
    enum class Kind {
        Found,     // Row is the chip
        Ambiguous, // the text fits more than one row: Candidates lists them
        NotI2c,    // a part of another bus: Bus names it
        Unknown,   // no row: Candidates holds the nearest names, if any are near
    };
    Kind What = Kind::Unknown;
    const CatalogueRow* Row = nullptr;
    std::vector<std::string> Candidates;
    std::string Bus; // "Microwire EEPROM", "SPI flash", ...

    // One line for the user, without the program's name: empty when found.
    std::string Message(const std::string& text) const;
};

namespace ChipNames {

// Every name a row is known by: its own, its other makers', and each of
// the names it joins with a slash ("24E16/25E16" is also "24E16" and "25E16").
std::vector<std::string> NamesOf(const CatalogueRow& row);

// An exact name (case aside) wins; otherwise a suffix after a whole name
// that begins with '-' or '/' ("24LC256-I/SN", "AT24C02-SSHL-T") is
// dropped, never letters that belong to a name (AT24C01A is not an
// AT24C01); a text that fits two rows fits neither. A part of another bus
// (a Microwire, SPI or 1-Wire EEPROM, SPI flash, UNI/O) is named as such.
ChipNameMatch Resolve(const std::string& text);

// The bus of a part that is not an I2C EEPROM, by its name's prefix, or
// empty. A catalogue name is never one.
std::string OtherBus(const std::string& text);

// The maker of one of the row's names (its own or another maker's), or
// nullptr when the row names none.
const char* VendorOf(const CatalogueRow& row, const std::string& name);

// The clock a row takes, with what it takes at its lowest supply where that
// is less: "400 kHz (100 kHz at 1.8 V)".
std::string ClockText(const ChipClock& c);

}  // namespace ChipNames
