// Ferroelectric RAM that speaks as an I2C EEPROM does: no write cycle at
// all (a write is done when its stop is), and no page: a write goes on as
// long as the way to the chip sends in one transfer. Its rows write pages
// of 1 KiB (the whole chip where smaller), which every way sends whole (an
// SMBus in its 32-byte pieces), and wait nothing after them: the fewer
// transfers, the nearer a write comes to the data's bus time.
// Fujitsu's MB85RC parts and Cypress's (once Ramtron's) FM24C, FM24CL, FM24W
// and FM24V of one shape share a row.
#include "chips/rows/MakerRows.h"

#include <algorithm>

namespace {

constexpr const char* kPic = "burnwick_1.jpg";

CatalogueRow Row(const char* vendor, const char* name, int size, int addressBytes, int blocks, int pins, ChipClock clock,
                 std::vector<ChipAlias> aliases, const char* wiring, const char* source)
{
    return {name, nullptr,
            {name, -1, size, uint8_t(addressBytes), uint16_t(std::min(size, 1024)), uint8_t(blocks), 1, {ChipFamily::At24, 0x50, 0, uint8_t(pins), 0, 0}},
            kPic, -1, vendor, std::move(aliases), clock, wiring, source, nullptr};
}

const std::vector<CatalogueRow> kRows = {
    Row("Fujitsu", "MB85RC04V", 512, 1, 2, 0x06, {1000, 1000, 3000}, {{"Cypress", "FM24C04B"}, {"Cypress", "FM24CL04B"}},
        "A0 is not connected", "Fujitsu MB85RC04V data sheet; Cypress FM24C04B, FM24CL04B data sheets"),
    Row("Fujitsu", "MB85RC16V", 2048, 1, 8, 0, {1000, 1000, 3000}, {{"Fujitsu", "MB85RC16"}, {"Cypress", "FM24C16B"}, {"Cypress", "FM24CL16B"}},
        "no address pins", "Fujitsu MB85RC16V, MB85RC16 data sheets; Cypress FM24C16B, FM24CL16B data sheets"),
    Row("Cypress", "FM24C64B", 8192, 2, 1, 0x07, {1000, 1000, 2700}, {{"Cypress", "FM24CL64B"}, {"Fujitsu", "MB85RC64V"}}, nullptr,
        "Cypress FM24C64B, FM24CL64B data sheets; Fujitsu MB85RC64V data sheet"),
    Row("Fujitsu", "MB85RC64TA", 8192, 2, 1, 0x07, {3400, 1000, 1800}, {}, nullptr, "Fujitsu MB85RC64TA data sheet"),
    Row("Fujitsu", "MB85RC128A", 16384, 2, 1, 0x07, {1000, 1000, 2700}, {}, nullptr, "Fujitsu MB85RC128A data sheet"),
    Row("Fujitsu", "MB85RC256V", 32768, 2, 1, 0x07, {1000, 1000, 2700}, {{"Cypress", "FM24W256"}}, nullptr,
        "Fujitsu MB85RC256V data sheet; Cypress FM24W256 data sheet"),
    Row("Fujitsu", "MB85RC512T", 65536, 2, 1, 0x07, {3400, 1000, 1800}, {{"Cypress", "FM24V05"}}, nullptr,
        "Fujitsu MB85RC512T data sheet; Cypress FM24V05 data sheet"),
    Row("Fujitsu", "MB85RC1MT", 131072, 2, 2, 0x06, {3400, 1000, 1800}, {{"Cypress", "FM24V10"}},
        "A0 is not connected (its place is the address's bit 16)", "Fujitsu MB85RC1MT data sheet; Cypress FM24V10 data sheet"),
    Row("Cypress", "FM24V01A", 16384, 2, 1, 0x07, {3400, 1000, 2000}, {}, nullptr, "Cypress FM24V01A data sheet"),
    Row("Cypress", "FM24V02A", 32768, 2, 1, 0x07, {3400, 1000, 2000}, {}, nullptr, "Cypress FM24V02A data sheet"),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Fram() { return kRows; }
