// onsemi's CAT24C parts of a shape of their own; the others are aliases in
// ST's rows.
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic = "burnwick_1.jpg";
constexpr const char* kClock = "takes 400 kHz: ST's M24C32 and M24C64 1 MHz";

CatalogueRow Row(const char* name, int size, int page, ChipClock clock, const char* source, const char* why)
{
    return {name, nullptr, {name, -1, size, 2, uint16_t(page), 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 5, 5}},
            kPic, -1, "onsemi", {}, clock, nullptr, source, why};
}

const std::vector<CatalogueRow> kRows = {
    Row("CAT24C32", 4096, 32, {400, 400, 1800}, "onsemi CAT24C32 data sheet", kClock),
    Row("CAT24C64", 8192, 32, {400, 400, 1800}, "onsemi CAT24C64 data sheet", kClock),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Onsemi() { return kRows; }
