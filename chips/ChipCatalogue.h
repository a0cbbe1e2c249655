#pragma once

#include "chips/chip.h"

#include <array>
#include <string>
#include <vector>

// Another maker's name for a chip of the same shape.
struct ChipAlias {
    const char* Vendor; // who sells it under this name
    const char* Name;   // as printed on the case, without package or temperature suffix
};

// The highest bus clock the chip takes, as its data sheet gives it.
struct ChipClock {
    int Khz = 100;         // at 5 V
    int LowKhz = 100;      // at the lowest supply the data sheet lists
    int LowMillivolts = 0; // that supply (0: not given)
};

// One row of the catalogue: one shape of chip (everything a transfer
// depends on) with every name it is sold under. The rows of Chip Select
// come first, in its order; the others are found by name.
struct CatalogueRow {
    const char* Caption;   // menu caption; the row's own name outside Chip Select
    const char* Component; // menu component name (handler Component + "Click"); nullptr outside Chip Select
    chip Row;              // with how it is spoken to (Row.Bus)
    const char* Picture;   // wiring picture, looked for in the working directory
    int Group;             // menu group, separators between groups; -1 outside Chip Select
    const char* Vendor = nullptr;   // the maker of Row.Name
    std::vector<ChipAlias> Aliases; // other names of the same shape
    ChipClock Clock;
    const char* Wiring = nullptr; // where the wiring differs from the picture, or nullptr
    const char* Source = nullptr; // the data sheets the row is taken from
    const char* Why = nullptr;    // why a row of its own beside another of the same size and addressing
};

namespace ChipCatalogue {

inline constexpr int Count = 20;

// The rows of Chip Select, in menu order.
const std::array<CatalogueRow, Count>& Rows();

// Every row: Chip Select's first, then the other makers' by maker.
const std::vector<const CatalogueRow*>& All();

// The row one of whose names is this one (case-insensitive), or nullptr.
// The names a user types, with suffixes and slips, are ChipNames'.
const CatalogueRow* FindByName(const std::string& name);

// The row of the chip the program starts with (AT24C02).
const CatalogueRow& Default();


}  // namespace ChipCatalogue
