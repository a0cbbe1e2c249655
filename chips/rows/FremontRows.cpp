// Fremont Micro Devices' FT24C02A to FT24C16A (1.8 V to 5.5 V): 16-byte
// pages on every size, 5 ms write cycles. The data sheet at hand gives no
// bus clock: these rows take 100 kHz, which every I2C EEPROM takes, until
// one is confirmed.
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic = "burnwick_1.jpg";
constexpr const char* kSource = "Fremont Micro Devices 24C02/A, 24C04/A, 24C08/A, 24C16/A data sheet (DS3001I, 2007)";
constexpr const char* kWhy = "its clock not confirmed: taken at 100 kHz";

CatalogueRow Row(const char* name, int size, int blocks, int pins, const char* wiring)
{
    return {name, nullptr,
            {name, -1, size, 1, 16, uint8_t(blocks), 1, {ChipFamily::At24, 0x50, 0, uint8_t(pins), 5, 5}},
            kPic, -1, "Fremont", {}, {100, 100, 1800}, wiring, kSource, kWhy};
}

// A2-A0 are the device address inputs; the blocks take the upper ones.
const std::vector<CatalogueRow> kRows = {
    Row("FT24C02A", 256, 1, 0x07, nullptr),
    Row("FT24C04A", 512, 2, 0x06, "A0 is not connected"),
    Row("FT24C08A", 1024, 4, 0x04, "A1 and A0 are not connected"),
    Row("FT24C16A", 2048, 8, 0, "no address pins: A2–A0 are not connected"),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Fremont() { return kRows; }
