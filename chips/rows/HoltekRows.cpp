// Holtek's HT24LC parts: 5 ms write cycles, 8-byte pages on the 2 Kbit
// part and 16-byte pages above it. Holtek gives 100 kHz over the whole
// supply range and 400 kHz only at 5 V ± 10 %: rows of their own beside the
// parts of the same size and page that take 400 kHz at their lowest supply.
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic = "burnwick_1.jpg";
constexpr const char* kWhy = "100 kHz below 4.5 V";
constexpr const char* kClock = "; Holtek HT24 series FAQ (the clock)";

CatalogueRow Row(const char* name, int size, int page, int blocks, int pins, const char* wiring, const char* source)
{
    return {name, nullptr,
            {name, -1, size, 1, uint16_t(page), uint8_t(blocks), 1, {ChipFamily::At24, 0x50, 0, uint8_t(pins), 5, 5}},
            kPic, -1, "Holtek", {}, {400, 100, 1800}, wiring, source, kWhy};
}

// The sources, each with the FAQ that gives the clock.
const std::string kSources[] = {
    std::string("Holtek HT24LC02 data sheet") + kClock,
    std::string("Holtek HT24LC04 data sheet (Rev. 1.80, 2014)") + kClock,
    std::string("Holtek HT24LC08 data sheet (Rev. 1.30, 2003)") + kClock,
    std::string("Holtek HT24LC16 data sheet (Rev. 1.30, 2003)") + kClock,
};

// The 4K part uses A2 and A1 (A0 not connected); the 8K and 16K parts
// connect none of A2-A0, their bits being the blocks'. The 2K part's A2-A0
// and the 100 kHz at 1.8 V (the FAQ gives 100 kHz from 2.2 V) are taken
// as the larger parts have them, unconfirmed.
const std::vector<CatalogueRow> kRows = {
    Row("HT24LC02", 256, 8, 1, 0x07, nullptr, kSources[0].c_str()),
    Row("HT24LC04", 512, 16, 2, 0x06, "A0 is not connected", kSources[1].c_str()),
    Row("HT24LC08", 1024, 16, 4, 0, "no address pins: A2–A0 are not connected", kSources[2].c_str()),
    Row("HT24LC16", 2048, 16, 8, 0, "no address pins: A2–A0 are not connected", kSources[3].c_str()),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Holtek() { return kRows; }
