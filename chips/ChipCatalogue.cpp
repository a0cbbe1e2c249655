#include "chips/ChipCatalogue.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kPic1 = "burnwick_1.jpg";
constexpr const char* kPic2 = "burnwick_2.jpg";

// The X24C01 takes four bytes per page write: its word address counter rolls
// over in the two low bits, so an eight-byte page would overwrite its own
// first half. The bus settings: family, block 0's 7-bit address (the
// family's own, pins low), the block number's place in it, the address
// pins the part has (a pin that is a block bit on the larger parts is no
// pin there; the AT24C128 to AT24C512 have A1 and A0 only), and the write
// cycles after a byte and after a page (the PCF85xx take up to 30 ms for a
// page).
const std::array<CatalogueRow, ChipCatalogue::Count> kRows = {{
    {"X24C01", "X24C011", {"X24C01", 0, 128, 1, 4, 1, 1, {ChipFamily::X24C01, 0, 0, 0, 11, 11}}, kPic1, 0},

    {"AT24C01A", "N24C011", {"AT24C01A", 1, 128, 1, 8, 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 11, 11}}, kPic1, 1},
    {"AT24C02", "N24C021", {"AT24C02", 2, 256, 1, 8, 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 11, 11}}, kPic1, 1},
    {"AT24C04", "N24C041", {"AT24C04", 3, 512, 1, 16, 2, 1, {ChipFamily::At24, 0x50, 0, 0x06, 11, 11}}, kPic1, 1},
    {"AT24C08A", "N24C081", {"AT24C08A", 4, 1024, 1, 16, 4, 1, {ChipFamily::At24, 0x50, 0, 0x04, 11, 11}}, kPic1, 1},
    {"AT24C16A", "N24C161", {"AT24C16A", 5, 2048, 1, 16, 8, 1, {ChipFamily::At24, 0x50, 0, 0x00, 11, 11}}, kPic1, 1},

    {"SDA2516", "SDA25161", {"SDA2516", 6, 128, 1, 1, 1, 0, {ChipFamily::Sda, 0x51, 1, 0, 11, 11}}, kPic2, 2},
    {"SDA2526", "SDA25261", {"SDA2526", 7, 256, 1, 1, 1, 0, {ChipFamily::Sda, 0x51, 1, 0, 11, 11}}, kPic2, 2},
    {"SDA2546", "SDA25461", {"SDA2546", 8, 512, 1, 1, 2, 0, {ChipFamily::Sda, 0x51, 1, 0, 11, 11}}, kPic2, 2},
    {"SDA2586", "SDA25861", {"SDA2586", 9, 1024, 1, 1, 4, 0, {ChipFamily::Sda, 0x51, 1, 0, 11, 11}}, kPic2, 2},
    {"SDA3526", "SDA35261", {"SDA3526", 10, 256, 1, 1, 1, 0, {ChipFamily::Sda, 0x51, 1, 0, 11, 11}}, kPic2, 2},

    {"24E16/25E16", "N2425E161", {"24E16/25E16", 19, 2048, 2, 8, 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 11, 11}}, kPic1, 3},
    {"AT24C32", "N24C321", {"AT24C32", 11, 4096, 2, 32, 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 11, 11}}, kPic1, 3},
    {"AT24C64", "N24C641", {"AT24C64", 12, 8192, 2, 32, 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 11, 11}}, kPic1, 3},
    {"AT24C128", "AT24C1281", {"AT24C128", 13, 16384, 2, 64, 1, 1, {ChipFamily::At24, 0x50, 0, 0x03, 11, 11}}, kPic1, 3},
    {"AT24C256", "AT24C2561", {"AT24C256", 14, 32768, 2, 64, 1, 1, {ChipFamily::At24, 0x50, 0, 0x03, 11, 11}}, kPic1, 3},
    {"AT24C512", "AT24C5121", {"AT24C512", 15, 65536, 2, 128, 1, 1, {ChipFamily::At24, 0x50, 0, 0x03, 11, 11}}, kPic1, 3},

    {"PCF8582-C2", "PCF8582C21", {"PCF8582-C2", 16, 256, 1, 8, 1, 1, {ChipFamily::Pcf, 0x50, 0, 0x07, 11, 32}}, kPic1, 4},
    {"PCF8594-C2", "PCF8594C21", {"PCF8594-C2", 17, 512, 1, 8, 2, 1, {ChipFamily::Pcf, 0x50, 0, 0x06, 11, 32}}, kPic1, 4},
    {"PCF8598-C2", "PCF8598C21", {"PCF8598-C2", 18, 1024, 1, 8, 4, 1, {ChipFamily::Pcf, 0x50, 0, 0x04, 11, 32}}, kPic1, 4},
}};

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

}  // namespace

namespace ChipCatalogue {

const std::array<CatalogueRow, Count>& Rows() { return kRows; }

const CatalogueRow* FindByName(const std::string& name)
{
    const std::string want = Upper(name);
    for (const CatalogueRow& r : kRows)
        if (Upper(r.Row.Name) == want)
            return &r;
    return nullptr;
}

const CatalogueRow& Default() { return kRows[2]; }


}  // namespace ChipCatalogue
