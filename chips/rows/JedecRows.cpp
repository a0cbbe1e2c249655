// The SPD EEPROM of a DDR4 module, as JEDEC's EE1004 standard gives it: 512
// bytes in two pages of 256 at one device address, the page chosen by a
// write to SPA0 (0x36) or SPA1 (0x37), each page then read and written as a
// 24C02 with 16-byte pages. Its four 128-byte blocks can each be write
// protected (RSWP); RPS0-RPS3 report it.
#include "chips/rows/MakerRows.h"

namespace {

const std::vector<CatalogueRow> kRows = {
    {"EE1004", nullptr,
     {"EE1004", -1, 512, 1, 16, 2, 1, {ChipFamily::At24, 0x50, 0, 0x07, 5, 5, true, 0x36, 0x37}},
     "burnwick_1.jpg", -1, "JEDEC", {{"Microchip", "34AA04"}, {"ST", "M34E04"}}, {1000, 400, 1700},
     "a DDR4 module's SA0-SA2 are its address pins; SPA0/SPA1 at 0x36/0x37 choose the page",
     "JEDEC EE1004-v (JESD21-C 4.1.6); Microchip 34AA04 data sheet; ST M34E04 data sheet",
     "a page register, not block bits, chooses its upper 256 bytes"},
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Jedec() { return kRows; }
