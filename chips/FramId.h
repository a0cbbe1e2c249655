#pragma once

#include "chips/ChipCatalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The Device ID of an I2C FRAM: three bytes read at the bus's reserved
// address 0xF8/0xF9 (7-bit 0x7C) after the chip's own address byte is
// written there, with a repeated start between. Fujitsu's MB85RC and
// Cypress's FM24V lay it out alike: a 12-bit manufacturer ID (Fujitsu 0x00A,
// Cypress 0x004), then a 12-bit product ID whose first four bits give the
// density, in each maker's own steps.
namespace FramId {

inline constexpr uint8_t Reserved = 0x7C; // 7-bit; 0xF8 to write, 0xF9 to read

// What an ID says: the maker, the density in Kbit, and the catalogue's rows
// of that maker and size whose parts answer it.
struct Decoded {
    std::string Maker;
    int Kbit = 0;
    std::vector<const CatalogueRow*> Rows;
};

// False for bytes that are no FRAM's ID (all FF: nothing answered).
bool Decode(const std::array<uint8_t, 3>& id, Decoded& out);

// The ID a part of this row answers with; false for a row whose parts have
// none (EEPROMs, the smaller FRAMs).
bool Of(const CatalogueRow& row, std::array<uint8_t, 3>& id);

// "FRAM: Fujitsu, 256 Kbit (MB85RC256V)"
std::string Text(const Decoded& d);

}  // namespace FramId
