#pragma once

#include "chips/ChipCatalogue.h"

#include <array>
#include <vector>

// The catalogue's rows, a file each: Chip Select's twenty, then one file a
// maker, each row under the maker of its own name (the other makers' names
// of the same shape are its aliases). A chip added is a row in its maker's
// file; the catalogue gathers them in this order.
namespace MakerRows {

const std::array<CatalogueRow, ChipCatalogue::Count>& ChipSelect();
const std::vector<CatalogueRow>& Microchip();
const std::vector<CatalogueRow>& St();
const std::vector<CatalogueRow>& Onsemi();
const std::vector<CatalogueRow>& Rohm();
const std::vector<CatalogueRow>& Belling();
const std::vector<CatalogueRow>& Holtek();
const std::vector<CatalogueRow>& Issi();
const std::vector<CatalogueRow>& Fremont();
const std::vector<CatalogueRow>& Puya();
const std::vector<CatalogueRow>& Fram();
const std::vector<CatalogueRow>& Jedec(); // the EE1004 of DDR4 modules

}  // namespace MakerRows
