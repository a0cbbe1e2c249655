#pragma once

#include "chips/chip.h"

#include <array>
#include <string>

// How a chip is addressed and written, beyond the numbers of its row.
enum class ChipFamily {
    X24C01, // no device address: the first byte is the word address, shifted, with the read bit
    At24,   // device address 1010 A2 A1 A0 r; blocks of 256 bytes in the address bits
    Sda,    // device address 1010 b b 1 r: blocks in bits 2 and 3
    Pcf,    // as At24, with a longer page-write cycle
};

struct CatalogueRow {
    const char* Caption;   // menu caption
    const char* Component; // menu component name; its handler is Component + "Click"
    chip Row;
    ChipFamily Family;
    const char* Picture;   // wiring picture, looked for in the working directory
    int Group;             // menu group; separators stand between groups
};

namespace ChipCatalogue {

inline constexpr int Count = 20;

// The rows in menu order.
const std::array<CatalogueRow, Count>& Rows();

// The row with this chip name (case-insensitive), or nullptr.
const CatalogueRow* FindByName(const std::string& name);

// The row of the chip the program starts with (AT24C02).
const CatalogueRow& Default();

// The family of a catalogue chip (found by its Type).
ChipFamily FamilyOf(const chip& c);

}  // namespace ChipCatalogue
