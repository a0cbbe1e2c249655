// Puya's P24C parts: 1 MHz from 2.5 V, 400 kHz from 1.7 V, 5 ms write
// cycles, address pins E2-E0. Each has an additional write-lockable page
// (the P24C32C a 128-bit serial number too), which this program does not
// read: their addressing is not in the data sheets at hand. Rows of their
// own for that, beside Microchip's 24FC parts of the same numbers.
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic = "burnwick_1.jpg";

CatalogueRow Row(const char* name, int size, int page, const char* source, const char* why)
{
    return {name, nullptr,
            {name, -1, size, 2, uint16_t(page), 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 5, 5}},
            kPic, -1, "Puya", {}, {1000, 400, 1700}, nullptr, source, why};
}

const std::vector<CatalogueRow> kRows = {
    Row("P24C32C", 4096, 32, "Puya P24C32C data sheet (Rev. 1.2)", "a lockable page and a serial number (not read)"),
    Row("P24C256", 32768, 64, "Puya P24C256 data sheet (Rev. 1.2)", "a lockable page (not read)"),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Puya() { return kRows; }
