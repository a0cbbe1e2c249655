// The twenty chips of Chip Select, in its order, with the values the
// program has always used for them.
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic1 = "burnwick_1.jpg";
constexpr const char* kPic2 = "burnwick_2.jpg";

// Each row: caption, component, the chip {name, type, size, address bytes,
// page, blocks, page write, bus {family, block 0's 7-bit address (pins low),
// the block number's place, the address pins the part has, write cycle
// after a byte and after a page in ms}}, picture, menu group, then the
// maker, the other names, the clock {kHz at 5 V, kHz at the lowest supply,
// that supply in mV}, the wiring where it differs from the picture, the
// source and why the row is its own.
//
// The X24C01 takes four bytes per page write: its word address counter rolls
// over in the two low bits, so an eight-byte page would overwrite its own
// first half. A pin that is a block bit on the larger parts is no pin there;
// the AT24C128 to AT24C512 have A1 and A0 only; the PCF85xx take up to 30 ms
// for a page. Their write cycles stay at the program's own 11 ms, which
// covers every data sheet of these parts.
constexpr const char* kAtmelOld = "Atmel AT24C01A/02/04/08A/16A data sheet";
constexpr const char* kAtmel3264 = "Atmel AT24C32/AT24C64 data sheet";
constexpr const char* kAtmelLarge = "Atmel AT24C128/256 and AT24C512 data sheets";
constexpr const char* kSiemens = "Siemens SDA 2516/2526/2546/2586, SDA 3526 data sheets";
constexpr const char* kPhilips = "Philips PCF8582C-2, PCF8594C-2, PCF8598C-2 data sheets";

const std::array<CatalogueRow, ChipCatalogue::Count> kRows = {{
    {"X24C01", "X24C011", {"X24C01", 0, 128, 1, 4, 1, 1, {ChipFamily::X24C01, 0, 0, 0, 11, 11}}, kPic1, 0,
     "Xicor", {}, {100, 100, 4500}, "no device address: the word address is the first byte", "Xicor X24C01 data sheet", nullptr},

    {"AT24C01A", "N24C011", {"AT24C01A", 1, 128, 1, 8, 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 11, 11}}, kPic1, 1,
     "Atmel", {}, {400, 100, 1800}, nullptr, kAtmelOld, nullptr},
    {"AT24C02", "N24C021", {"AT24C02", 2, 256, 1, 8, 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 11, 11}}, kPic1, 1,
     "Atmel", {}, {400, 100, 1800}, nullptr, kAtmelOld, nullptr},
    {"AT24C04", "N24C041", {"AT24C04", 3, 512, 1, 16, 2, 1, {ChipFamily::At24, 0x50, 0, 0x06, 11, 11}}, kPic1, 1,
     "Atmel", {}, {400, 100, 1800}, nullptr, kAtmelOld, nullptr},
    {"AT24C08A", "N24C081", {"AT24C08A", 4, 1024, 1, 16, 4, 1, {ChipFamily::At24, 0x50, 0, 0x04, 11, 11}}, kPic1, 1,
     "Atmel", {}, {400, 100, 1800}, nullptr, kAtmelOld, nullptr},
    {"AT24C16A", "N24C161", {"AT24C16A", 5, 2048, 1, 16, 8, 1, {ChipFamily::At24, 0x50, 0, 0x00, 11, 11}}, kPic1, 1,
     "Atmel", {}, {400, 100, 1800}, "no address pins: A2–A0 are not connected", kAtmelOld, nullptr},

    {"SDA2516", "SDA25161", {"SDA2516", 6, 128, 1, 1, 1, 0, {ChipFamily::Sda, 0x51, 1, 0, 11, 11}}, kPic2, 2,
     "Siemens", {}, {100, 100, 4500}, nullptr, kSiemens, nullptr},
    {"SDA2526", "SDA25261", {"SDA2526", 7, 256, 1, 1, 1, 0, {ChipFamily::Sda, 0x51, 1, 0, 11, 11}}, kPic2, 2,
     "Siemens", {}, {100, 100, 4500}, nullptr, kSiemens, nullptr},
    {"SDA2546", "SDA25461", {"SDA2546", 8, 512, 1, 1, 2, 0, {ChipFamily::Sda, 0x51, 1, 0, 11, 11}}, kPic2, 2,
     "Siemens", {}, {100, 100, 4500}, nullptr, kSiemens, nullptr},
    {"SDA2586", "SDA25861", {"SDA2586", 9, 1024, 1, 1, 4, 0, {ChipFamily::Sda, 0x51, 1, 0, 11, 11}}, kPic2, 2,
     "Siemens", {}, {100, 100, 4500}, nullptr, kSiemens, nullptr},
    {"SDA3526", "SDA35261", {"SDA3526", 10, 256, 1, 1, 1, 0, {ChipFamily::Sda, 0x51, 1, 0, 11, 11}}, kPic2, 2,
     "Siemens", {}, {100, 100, 4500}, nullptr, kSiemens, "the SDA2526's shape, kept as its own name in Chip Select"},

    {"24E16/25E16", "N2425E161", {"24E16/25E16", 19, 2048, 2, 8, 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 11, 11}}, kPic1, 3,
     nullptr, {}, {100, 100, 0}, nullptr, nullptr, nullptr},
    {"AT24C32", "N24C321", {"AT24C32", 11, 4096, 2, 32, 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 11, 11}}, kPic1, 3,
     "Atmel", {}, {400, 100, 1800}, nullptr, kAtmel3264, nullptr},
    {"AT24C64", "N24C641", {"AT24C64", 12, 8192, 2, 32, 1, 1, {ChipFamily::At24, 0x50, 0, 0x07, 11, 11}}, kPic1, 3,
     "Atmel", {}, {400, 100, 1800}, nullptr, kAtmel3264, nullptr},
    {"AT24C128", "AT24C1281", {"AT24C128", 13, 16384, 2, 64, 1, 1, {ChipFamily::At24, 0x50, 0, 0x03, 11, 11}}, kPic1, 3,
     "Atmel", {}, {1000, 100, 1800}, "A2 is not connected", kAtmelLarge, nullptr},
    {"AT24C256", "AT24C2561", {"AT24C256", 14, 32768, 2, 64, 1, 1, {ChipFamily::At24, 0x50, 0, 0x03, 11, 11}}, kPic1, 3,
     "Atmel", {}, {1000, 100, 1800}, "A2 is not connected", kAtmelLarge, nullptr},
    {"AT24C512", "AT24C5121", {"AT24C512", 15, 65536, 2, 128, 1, 1, {ChipFamily::At24, 0x50, 0, 0x03, 11, 11}}, kPic1, 3,
     "Atmel", {}, {1000, 100, 1800}, "A2 is not connected", kAtmelLarge, nullptr},

    {"PCF8582-C2", "PCF8582C21", {"PCF8582-C2", 16, 256, 1, 8, 1, 1, {ChipFamily::Pcf, 0x50, 0, 0x07, 11, 32}}, kPic1, 4,
     "Philips", {}, {100, 100, 2500}, nullptr, kPhilips, nullptr},
    {"PCF8594-C2", "PCF8594C21", {"PCF8594-C2", 17, 512, 1, 8, 2, 1, {ChipFamily::Pcf, 0x50, 0, 0x06, 11, 32}}, kPic1, 4,
     "Philips", {}, {100, 100, 2500}, nullptr, kPhilips, nullptr},
    {"PCF8598-C2", "PCF8598C21", {"PCF8598-C2", 18, 1024, 1, 8, 4, 1, {ChipFamily::Pcf, 0x50, 0, 0x04, 11, 32}}, kPic1, 4,
     "Philips", {}, {100, 100, 2500}, nullptr, kPhilips, nullptr},
}};

}  // namespace

const std::array<CatalogueRow, ChipCatalogue::Count>& MakerRows::ChipSelect() { return kRows; }
