// ISSI's IS24C02A to IS24C16A: 16-byte pages, 5 ms write cycles, 1 MHz at
// 5 V and 400 kHz at 2.5 V (the data sheet gives no clock for its lowest
// supply, 1.8 V, so 2.5 V stands as the lowest it gives one for).
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic = "burnwick_1.jpg";
constexpr const char* kSource = "ISSI IS24C02A/04A/08A/16A data sheet (January 2006)";

CatalogueRow Row(const char* name, int size, int blocks, int pins, const char* wiring, const char* why)
{
    return {name, nullptr,
            {name, -1, size, 1, 16, uint8_t(blocks), 1, {ChipFamily::At24, 0x50, 0, uint8_t(pins), 5, 5}},
            kPic, -1, "ISSI", {}, {1000, 400, 2500}, wiring, kSource, why};
}

// The address pins as every 24C02 to 24C16 has them, the pins the blocks
// leave free: the parts of the data sheet at hand do not show its pin
// table, so these stand unconfirmed.
const std::vector<CatalogueRow> kRows = {
    Row("IS24C02A", 256, 1, 0x07, nullptr, "16-byte pages at 1 MHz"),
    Row("IS24C04A", 512, 2, 0x06, "A0 is not connected", "16-byte pages at 1 MHz"),
    Row("IS24C08A", 1024, 4, 0x04, "A1 and A0 are not connected", "16-byte pages at 1 MHz"),
    Row("IS24C16A", 2048, 8, 0, "no address pins: A2–A0 are not connected", "16-byte pages at 1 MHz"),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Issi() { return kRows; }
