// ROHM's BR24G parts (1.6 V to 5.5 V, 1 MHz from 1.7 V, 5 ms write cycles).
// Belling's first BL24C02 to BL24C16 have the same shapes and join these
// rows; the BR24G32 and larger are of the shapes of ST's M24C32/M24C64 and
// Microchip's 24FC128 to 24FC512, and are names in those rows.
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic = "burnwick_1.jpg";

CatalogueRow Row(const char* name, int size, int page, int blocks, int pins, std::vector<ChipAlias> aliases, const char* wiring,
                 const char* source)
{
    return {name, nullptr,
            {name, -1, size, 1, uint16_t(page), uint8_t(blocks), 1, {ChipFamily::At24, 0x50, 0, uint8_t(pins), 5, 5}},
            kPic, -1, "ROHM", std::move(aliases), {1000, 400, 1600}, wiring, source, nullptr};
}

constexpr const char* kSource = "ROHM BR24G01/02/04/08/16-3 data sheets; Belling BL24C02/04/08/16 data sheet";

const std::vector<CatalogueRow> kRows = {
    Row("BR24G01", 128, 8, 1, 0x07, {}, nullptr, "ROHM BR24G01-3 data sheet"),
    Row("BR24G02", 256, 8, 1, 0x07, {{"Belling", "BL24C02"}}, nullptr, kSource),
    Row("BR24G04", 512, 16, 2, 0x06, {{"Belling", "BL24C04"}}, "A0 is not connected", kSource),
    Row("BR24G08", 1024, 16, 4, 0x04, {{"Belling", "BL24C08"}}, "A1 and A0 are not connected", kSource),
    Row("BR24G16", 2048, 16, 8, 0, {{"Belling", "BL24C16"}}, "no address pins: A2–A0 are not connected", kSource),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Rohm() { return kRows; }
