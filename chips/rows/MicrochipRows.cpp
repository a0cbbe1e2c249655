// Microchip's 24AA, 24LC and 24FC parts (24xx). The 24AA and 24LC of one
// size share a shape (the 24AA runs from 1.7 V, at 100 kHz below 2.5 V);
// the 24FC takes 1 MHz and is a row of its own. The small parts have no
// address pins: A2–A0 are not connected and the chip answers at 0x50 (its
// blocks above it) whatever they are wired to.
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic = "burnwick_1.jpg";
constexpr const char* kNoPins = "no address pins: A2–A0 are not connected, the chip answers at 0x50";
constexpr const char* kFc = "takes 1 MHz: the 24LC of this size 400 kHz";

// A row of the 24xx family: name, size, address bytes, page, blocks, pins,
// the clock, the other names, the wiring, the source, why its own row.
CatalogueRow Row(const char* name, int size, int addressBytes, int page, int blocks, int pins, ChipClock clock,
                 std::vector<ChipAlias> aliases, const char* wiring, const char* source, const char* why = nullptr)
{
    return {name, nullptr,
            {name, -1, size, uint8_t(addressBytes), uint16_t(page), uint8_t(blocks), 1,
             {ChipFamily::At24, 0x50, 0, uint8_t(pins), 5, 5}},
            kPic, -1, "Microchip", std::move(aliases), clock, wiring, source, why};
}

// The parts of two halves chosen by the block bit B0 (bit 2 of the 7-bit
// address, where A2 stands on the others): A2 is tied to VCC, A1 and A0 are
// the pins, and a sequential read rolls over inside its half.
CatalogueRow Halves(const char* name, int size, int page, ChipClock clock, std::vector<ChipAlias> aliases, const char* source,
                    const char* why = nullptr)
{
    CatalogueRow r = Row(name, size, 2, page, 2, 0x03, clock, std::move(aliases), "A2 to VCC; A1 and A0 set the address", source, why);
    r.Row.Bus.BlockShift = 2;
    r.Row.Bus.RollsInBlock = true;
    return r;
}

// Atmel's (now Microchip's) parts above 64 KiB: the high address bits are
// the low bits of the device address; a read rolls over at the chip's end.
CatalogueRow Large(const char* name, int size, int blocks, int pins, int cycleMs, ChipClock clock, std::vector<ChipAlias> aliases,
                   const char* wiring, const char* source, const char* vendor = "Microchip", const char* why = nullptr)
{
    CatalogueRow r = Row(name, size, 2, 256, blocks, pins, clock, std::move(aliases), wiring, source, why);
    r.Row.Bus.ByteCycleMs = r.Row.Bus.PageCycleMs = uint8_t(cycleMs);
    r.Vendor = vendor;
    return r;
}

const std::vector<CatalogueRow> kRows = {
    Row("24LC01B", 128, 1, 8, 1, 0, {400, 100, 1700}, {{"Microchip", "24AA01"}}, kNoPins, "Microchip 24AA01/24LC01B data sheet"),
    Row("24LC02B", 256, 1, 8, 1, 0, {400, 100, 1700}, {{"Microchip", "24AA02"}}, kNoPins,
        "Microchip 24AA02/24LC02B/24FC02 data sheet (DS20001709)"),
    Row("24FC02", 256, 1, 8, 1, 0, {1000, 1000, 1700}, {}, kNoPins, "Microchip 24AA02/24LC02B/24FC02 data sheet (DS20001709)", kFc),
    Row("24LC04B", 512, 1, 16, 2, 0, {400, 100, 1700}, {{"Microchip", "24AA04"}}, kNoPins, "Microchip 24AA04/24LC04B data sheet"),
    Row("24LC08B", 1024, 1, 16, 4, 0, {400, 100, 1700}, {{"Microchip", "24AA08"}}, kNoPins, "Microchip 24AA08/24LC08B data sheet"),
    Row("24LC16B", 2048, 1, 16, 8, 0, {400, 100, 1700}, {{"Microchip", "24AA16"}, {"ST", "M24C16"}, {"onsemi", "CAT24C16"}}, kNoPins,
        "Microchip 24AA16/24LC16B data sheet; ST M24C16 and onsemi CAT24C16 data sheets"),
    Row("24LC32A", 4096, 2, 32, 1, 0x07, {400, 100, 1700}, {{"Microchip", "24AA32A"}}, nullptr, "Microchip 24AA32A/24LC32A data sheet"),
    Row("24LC64", 8192, 2, 32, 1, 0x07, {400, 100, 1700}, {{"Microchip", "24AA64"}}, nullptr, "Microchip 24AA64/24LC64/24FC64 data sheet"),
    Row("24FC64", 8192, 2, 32, 1, 0x07, {1000, 400, 1700}, {}, nullptr, "Microchip 24AA64/24LC64/24FC64 data sheet", kFc),
    Row("24LC128", 16384, 2, 64, 1, 0x07, {400, 100, 1700}, {{"Microchip", "24AA128"}, {"ST", "M24128"}, {"onsemi", "CAT24C128"}},
        nullptr, "Microchip 24AA128/24LC128/24FC128 data sheet; ST M24128-BW/BR and onsemi CAT24C128 data sheets"),
    Row("24FC128", 16384, 2, 64, 1, 0x07, {1000, 400, 1700}, {{"ROHM", "BR24G128"}}, nullptr,
        "Microchip 24AA128/24LC128/24FC128 data sheet; ROHM BR24G128-3A data sheet", kFc),
    Row("24LC256", 32768, 2, 64, 1, 0x07, {400, 100, 1700}, {{"Microchip", "24AA256"}, {"ST", "M24256"}, {"onsemi", "CAT24C256"}},
        nullptr, "Microchip 24AA256/24LC256/24FC256 data sheet (DS20001203); ST M24256-BW/BR and onsemi CAT24C256 data sheets"),
    Row("24FC256", 32768, 2, 64, 1, 0x07, {1000, 400, 1700}, {{"ROHM", "BR24G256"}}, nullptr,
        "Microchip 24AA256/24LC256/24FC256 data sheet (DS20001203); ROHM BR24G256-3A data sheet", kFc),
    Row("24LC512", 65536, 2, 128, 1, 0x07, {400, 100, 1700}, {{"Microchip", "24AA512"}, {"ST", "M24512"}, {"onsemi", "CAT24C512"}},
        nullptr, "Microchip 24AA512/24LC512/24FC512 data sheet (DS21754); ST M24512-W/R and onsemi CAT24C512 data sheets"),
    Row("24FC512", 65536, 2, 128, 1, 0x07, {1000, 400, 1700}, {{"ROHM", "BR24G512"}}, nullptr,
        "Microchip 24AA512/24LC512/24FC512 data sheet (DS21754); ROHM BR24G512-3 data sheet",
        kFc),
    Halves("24LC515", 65536, 64, {400, 100, 1800}, {{"Microchip", "24AA515"}}, "Microchip 24AA515/24LC515/24FC515 data sheet"),
    Halves("24FC515", 65536, 64, {1000, 400, 1800}, {}, "Microchip 24AA515/24LC515/24FC515 data sheet", kFc),
    Halves("24LC1025", 131072, 128, {400, 100, 1700}, {{"Microchip", "24AA1025"}},
           "Microchip 24AA1025/24LC1025/24FC1025 data sheet (DS20001941)"),
    Halves("24FC1025", 131072, 128, {1000, 400, 1800}, {}, "Microchip 24AA1025/24LC1025/24FC1025 data sheet (DS20001941)", kFc),
    Large("AT24CM01", 131072, 2, 0x06, 5, {1000, 400, 1700}, {{"ST", "M24M01"}, {"onsemi", "CAT24M01"}},
          "A0 is not connected (its place is the address's bit 16)",
          "Microchip AT24CM01 data sheet (DS20006170); ST M24M01 data sheet (DocID12943); onsemi CAT24M01 data sheet"),
    Large("AT24CM02", 262144, 4, 0x04, 10, {1000, 400, 1700}, {{"ST", "M24M02"}},
          "A1 and A0 are not connected (their places are the address's bits 17 and 16)",
          "Microchip AT24CM02 data sheet (DS20006197); ST M24M02 data sheet"),
    // For parts of unknown make: half the AT24CM01's page, twice its write
    // cycle and 400 kHz, which every part of the size takes.
    Large("24M01", 131072, 2, 0x06, 10, {400, 100, 1700}, {}, "A0 is not connected (its place is the address's bit 16)",
          "the AT24CM01 and M24M01 data sheets, taken at their most careful", "generic"),
    Large("24M02", 262144, 4, 0x04, 10, {400, 100, 1700}, {}, "A1 and A0 are not connected",
          "the AT24CM02 and M24M02 data sheets, taken at their most careful", "generic"),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Microchip() { return kRows; }
