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

// The 24xx1026: halves of 64 KiB as the 24xx1025's, but its block bit B0 is
// bit 0 of the 7-bit address (1010 A2 A1 B0), where the AT24CM01 has its
// address bit 16; A2 and A1 are the pins, pin 1 is not connected.
CatalogueRow Halves1026(const char* name, ChipClock clock, std::vector<ChipAlias> aliases, const char* why = nullptr)
{
    CatalogueRow r = Row(name, 131072, 2, 128, 2, 0x06, clock, std::move(aliases), "pin 1 is not connected; A2 and A1 set the address",
                         "Microchip 24AA1026/24LC1026/24FC1026 data sheet (DS20002270E)", why);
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

// A part with what its factory wrote: the areas to read and show, and the
// range of the memory that takes no write.
CatalogueRow WithFactory(CatalogueRow r, ChipFactory f, const char* why, const char* vendor = "Microchip")
{
    r.Row.Factory = f;
    r.Why = why;
    r.Vendor = vendor;
    return r;
}

// The AT24CS parts: a 128-bit serial number, read-only, in a block of its
// own at device 1011 with the memory's pins (its block bits 0), word
// address 0x80 (the word address must begin with 10b).
ChipFactory Serial128() { return {0, 0, nullptr, {{FactoryKind::Serial, 0x58, 0x80, 1, 16}, {}}}; }
// The AT24CS32/64: two word address bytes, the number at 0x0800.
ChipFactory Serial128Wide() { return {0, 0, nullptr, {{FactoryKind::Serial, 0x58, 0x0800, 2, 16}, {}}}; }
// The 24AA02E48 family: the node address in the top bytes of the array,
// whose upper half (0x80-0xFF) is write-protected at the factory.
ChipFactory NodeAddress(FactoryKind kind)
{
    const bool eui64 = kind == FactoryKind::Eui64;
    return {0x80, 0x100, "the MAC address", {{kind, 0, eui64 ? 0xF8u : 0xFAu, 1, uint16_t(eui64 ? 8 : 6)}, {}}};
}
// The AT24MAC402/602: a 128-bit serial number at 0x80 and the EUI-48 at
// 0x9A (EUI-64 at 0x98) of the extended memory at device 1011 with the pins.
// The data sheet (Atmel-8807E) at hand confirms the 1011 space with the
// pins; these word addresses are not in the parts of it seen, and stand
// unconfirmed.
ChipFactory MacAndSerial(FactoryKind kind)
{
    const bool eui64 = kind == FactoryKind::Eui64;
    return {0, 0, nullptr, {{FactoryKind::Serial, 0x58, 0x80, 1, 16}, {kind, 0x58, eui64 ? 0x98u : 0x9Au, 1, uint16_t(eui64 ? 8 : 6)}}};
}

constexpr const char* kCs = "Microchip AT24CS01/AT24CS02 data sheet (DS20006330); AT24CS04/AT24CS08 data sheet; AT24CS16 data sheet";
constexpr const char* kE48 = "Microchip 24AA02E48/24AA025E48/24AA02E64/24AA025E64 data sheet (DS20002124G)";
constexpr const char* kMac = "Atmel AT24MAC402/602 data sheet (Atmel-8807E, 01/2015)";
constexpr const char* kSerialWhy = "a factory serial number at device 1011";
constexpr const char* kNodeWhy = "its upper half holds a MAC address, write-protected at the factory";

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
    Halves1026("24LC1026", {400, 100, 1700}, {{"Microchip", "24AA1026"}}),
    Halves1026("24FC1026", {1000, 400, 1800}, {}, kFc),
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
    // Parts with what the factory wrote: a serial number, a MAC address.
    WithFactory(Row("AT24CS01", 128, 1, 8, 1, 0x07, {1000, 400, 1700}, {}, nullptr, kCs), Serial128(), kSerialWhy),
    WithFactory(Row("AT24CS02", 256, 1, 8, 1, 0x07, {1000, 400, 1700}, {}, nullptr, kCs), Serial128(), kSerialWhy),
    WithFactory(Row("AT24CS04", 512, 1, 16, 2, 0x06, {1000, 400, 1700}, {}, "A0 is not connected", kCs), Serial128(), kSerialWhy),
    WithFactory(Row("AT24CS08", 1024, 1, 16, 4, 0x04, {1000, 400, 1700}, {}, "A1 and A0 are not connected", kCs), Serial128(),
                kSerialWhy),
    WithFactory(Row("AT24CS16", 2048, 1, 16, 8, 0x00, {1000, 400, 1700}, {}, "no address pins: A2–A0 are not connected", kCs),
                Serial128(), kSerialWhy),
    // Two address bytes: the serial number at word address 0x0800 (A11 A10
    // = 10; any other prefix reads undefined bytes).
    WithFactory(Row("AT24CS32", 4096, 2, 32, 1, 0x07, {1000, 400, 1700}, {}, nullptr, "Microchip AT24CS32 data sheet"),
                Serial128Wide(), kSerialWhy),
    // The same 0x0800 as the AT24CS32, though A11 is a memory bit here: the
    // serial number read of DS20006296A was not at hand; the Linux at24
    // driver reads this part's number there, and its author tested it on an
    // AT24CS64.
    WithFactory(Row("AT24CS64", 8192, 2, 32, 1, 0x07, {1000, 400, 1700}, {}, nullptr,
                    "Microchip AT24CS64 data sheet (DS20006296A); Linux at24 driver (serial number read, tested on an AT24CS64)"),
                Serial128Wide(), kSerialWhy),
    WithFactory(Row("24AA02E48", 256, 1, 8, 1, 0, {400, 100, 1700}, {}, kNoPins, kE48), NodeAddress(FactoryKind::Eui48), kNodeWhy),
    WithFactory(Row("24AA025E48", 256, 1, 16, 1, 0x07, {400, 100, 1700}, {}, nullptr, kE48), NodeAddress(FactoryKind::Eui48),
                kNodeWhy),
    WithFactory(Row("24AA02E64", 256, 1, 8, 1, 0, {400, 100, 1700}, {}, kNoPins, kE48), NodeAddress(FactoryKind::Eui64),
                "its upper half holds an EUI-64, write-protected at the factory"),
    WithFactory(Row("24AA025E64", 256, 1, 16, 1, 0x07, {400, 100, 1700}, {}, nullptr, kE48), NodeAddress(FactoryKind::Eui64),
                "its upper half holds an EUI-64, write-protected at the factory"),
    WithFactory(Row("AT24MAC402", 256, 1, 16, 1, 0x07, {1000, 400, 1700}, {}, nullptr, kMac), MacAndSerial(FactoryKind::Eui48),
                "an EUI-48 and a serial number at device 1011"),
    WithFactory(Row("AT24MAC602", 256, 1, 16, 1, 0x07, {1000, 400, 1700}, {}, nullptr, kMac), MacAndSerial(FactoryKind::Eui64),
                "an EUI-64 and a serial number at device 1011"),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Microchip() { return kRows; }
