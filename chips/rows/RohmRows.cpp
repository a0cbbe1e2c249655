// ROHM's BR24G parts (1.6 V to 5.5 V, 1 MHz from 1.7 V, 5 ms write cycles).
// Belling's first BL24C02 to BL24C16 have the same shapes and join these
// rows; the BR24G32 and larger are of the shapes of ST's M24C32/M24C64 and
// Microchip's 24FC128 to 24FC512, and are names in those rows.
//
// The older BR24T-W parts take 400 kHz over their whole supply range (1.7 V
// to 5.5 V), where the BR24G take 1 MHz and Microchip's 24LC drop to
// 100 kHz below 2.5 V: rows of their own. The BR24T1M-W is left out: the
// data sheet at hand lists it as in development and does not show how its
// address bit 16 is sent.
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic = "burnwick_1.jpg";
constexpr const char* kSourceT = "ROHM BR24T-W Series technical note (No.11001EAT21, 2011.1 Rev.H)";
constexpr const char* kWhyT = "takes 400 kHz from 1.7 V to 5.5 V, no more";

CatalogueRow Row(const char* name, int size, int page, int blocks, int pins, std::vector<ChipAlias> aliases, const char* wiring,
                 const char* source)
{
    return {name, nullptr,
            {name, -1, size, 1, uint16_t(page), uint8_t(blocks), 1, {ChipFamily::At24, 0x50, 0, uint8_t(pins), 5, 5}},
            kPic, -1, "ROHM", std::move(aliases), {1000, 400, 1600}, wiring, source, nullptr};
}

// A BR24T-W part: one address byte up to 16 Kbit (its blocks in P0-P2 of
// the device address), two from 32 Kbit with A2-A0; tWR 5 ms. The
// BR24T01/02's A2-A0 are taken as the BR24G01/02 have them (the parts of
// the technical note at hand show the larger parts' address bytes only).
CatalogueRow BrT(const char* name, int size, int page, int pins, const char* wiring)
{
    const int addressBytes = size > 2048 ? 2 : 1;
    const int blocks = addressBytes == 1 && size > 256 ? size / 256 : 1;
    return {name, nullptr,
            {name, -1, size, uint8_t(addressBytes), uint16_t(page), uint8_t(blocks), 1,
             {ChipFamily::At24, 0x50, 0, uint8_t(pins), 5, 5}},
            kPic, -1, "ROHM", {}, {400, 400, 1700}, wiring, kSourceT, kWhyT};
}

constexpr const char* kSource = "ROHM BR24G01/02/04/08/16-3 data sheets; Belling BL24C02/04/08/16 data sheet";

const std::vector<CatalogueRow> kRows = {
    Row("BR24G01", 128, 8, 1, 0x07, {}, nullptr, "ROHM BR24G01-3 data sheet"),
    Row("BR24G02", 256, 8, 1, 0x07, {{"Belling", "BL24C02"}}, nullptr, kSource),
    Row("BR24G04", 512, 16, 2, 0x06, {{"Belling", "BL24C04"}}, "A0 is not connected", kSource),
    Row("BR24G08", 1024, 16, 4, 0x04, {{"Belling", "BL24C08"}}, "A1 and A0 are not connected", kSource),
    Row("BR24G16", 2048, 16, 8, 0, {{"Belling", "BL24C16"}}, "no address pins: A2–A0 are not connected", kSource),
    BrT("BR24T01", 128, 8, 0x07, nullptr),
    BrT("BR24T02", 256, 8, 0x07, nullptr),
    BrT("BR24T04", 512, 16, 0x06, "A0 is not connected"),
    BrT("BR24T08", 1024, 16, 0x04, "A1 and A0 are not connected"),
    BrT("BR24T16", 2048, 16, 0, "no address pins: A2–A0 are not connected"),
    BrT("BR24T32", 4096, 32, 0x07, nullptr),
    BrT("BR24T64", 8192, 32, 0x07, nullptr),
    BrT("BR24T128", 16384, 64, 0x07, nullptr),
    BrT("BR24T256", 32768, 64, 0x07, nullptr),
    BrT("BR24T512", 65536, 128, 0x07, nullptr),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::Rohm() { return kRows; }
