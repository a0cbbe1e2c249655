#pragma once

#include "chips/chip.h"

#include <array>
#include <string>

struct CatalogueRow {
    const char* Caption;   // menu caption
    const char* Component; // menu component name; its handler is Component + "Click"
    chip Row;             // with how it is spoken to (Row.Bus)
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


}  // namespace ChipCatalogue
