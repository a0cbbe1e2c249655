// Belling's later BL24C parts: 16-byte pages from 2 Kbit, 3 ms write
// cycles, 1 MHz. The BL24C02A to BL24C16A have no address pins; the
// BL24C02F has A2–A0. (Belling's first BL24C02 to BL24C16 are names in
// ROHM's BR24G rows, of their shapes.)
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic = "burnwick_1.jpg";
constexpr const char* kNoPins = "no address pins: A2–A0 are not connected";

CatalogueRow Row(const char* name, int size, int addressBytes, int page, int blocks, int pins, const char* wiring, const char* source)
{
    return {name, nullptr,
            {name, -1, size, uint8_t(addressBytes), uint16_t(page), uint8_t(blocks), 1, {ChipFamily::At24, 0x50, 0, uint8_t(pins), 3, 3}},
            kPic, -1, "Belling", {}, {1000, 1000, 1700}, wiring, source, nullptr};
}

constexpr const char* kSmall = "Belling BL24C02A/04A/08A/16A data sheet";

const std::vector<CatalogueRow> kRows = {
    Row("BL24C02A", 256, 1, 16, 1, 0, kNoPins, kSmall),
    Row("BL24C02F", 256, 1, 16, 1, 0x07, nullptr, "Belling BL24C02F data sheet"),
    Row("BL24C04A", 512, 1, 16, 2, 0, kNoPins, kSmall),
    Row("BL24C08A", 1024, 1, 16, 4, 0, kNoPins, kSmall),
    Row("BL24C16A", 2048, 1, 16, 8, 0, kNoPins, kSmall),
    Row("BL24C64A", 8192, 2, 32, 1, 0x07, nullptr, "Belling BL24C64A data sheet"),
    Row("BL24C256A", 32768, 2, 64, 1, 0x07, nullptr, "Belling BL24C256A data sheet"),
    Row("BL24C512A", 65536, 2, 128, 1, 0x07, nullptr, "Belling BL24C512A data sheet"),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Belling() { return kRows; }
