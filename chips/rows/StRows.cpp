// STMicroelectronics' M24C and M24 parts. onsemi's CAT24C01 to CAT24C08
// have the same shapes (16-byte pages, where Atmel's and Microchip's write
// 8) and join these rows; the M24C16, M24128, M24256 and M24512 are of the
// shapes of Microchip's 24LC16B to 24LC512 and are names in those rows. ST
// names the address pins E2–E0.
#include "chips/rows/MakerRows.h"

namespace {

constexpr const char* kPic = "burnwick_1.jpg";

CatalogueRow Row(const char* name, int size, int addressBytes, int page, int blocks, int pins, ChipClock clock,
                 std::vector<ChipAlias> aliases, const char* wiring, const char* source, const char* why = nullptr)
{
    return {name, nullptr,
            {name, -1, size, uint8_t(addressBytes), uint16_t(page), uint8_t(blocks), 1,
             {ChipFamily::At24, 0x50, 0, uint8_t(pins), 5, 5}},
            kPic, -1, "ST", std::move(aliases), clock, wiring, source, why};
}

CatalogueRow IdPage(CatalogueRow r)
{
    r.Row.Factory = {0, 0, nullptr, {{FactoryKind::IdPage, 0x58, 0x0000, 2, 32}, {}}};
    r.Why = "an identification page at device 1011";
    return r;
}

constexpr const char* kSmall = "ST M24C01/M24C02, M24C04, M24C08 data sheets; onsemi CAT24C01/02/04/08/16 data sheet";

const std::vector<CatalogueRow> kRows = {
    Row("M24C01", 128, 1, 16, 1, 0x07, {400, 400, 1800}, {{"onsemi", "CAT24C01"}}, nullptr, kSmall),
    Row("M24C02", 256, 1, 16, 1, 0x07, {400, 400, 1800}, {{"onsemi", "CAT24C02"}}, nullptr, kSmall),
    Row("M24C04", 512, 1, 16, 2, 0x06, {400, 400, 1800}, {{"onsemi", "CAT24C04"}}, "E0 (A0) is not connected", kSmall),
    Row("M24C08", 1024, 1, 16, 4, 0x04, {400, 400, 1800}, {{"onsemi", "CAT24C08"}}, "E1 and E0 (A1, A0) are not connected", kSmall),
    Row("M24C32", 4096, 2, 32, 1, 0x07, {1000, 1000, 1700}, {{"ROHM", "BR24G32"}}, nullptr,
        "ST M24C32-W/R/F data sheet (DocID4578); ROHM BR24G32-3A data sheet"),
    Row("M24C64", 8192, 2, 32, 1, 0x07, {1000, 1000, 1700}, {{"ROHM", "BR24G64"}}, nullptr,
        "ST M24C64-W/R/F data sheet; ROHM BR24G64-3A data sheet"),
    // The -D parts: an identification page of 32 bytes at device 1011 with
    // the pins, word address bit A10 0, the byte in A4-A0. Users write it
    // and may lock it for good; the program only reads it.
    IdPage(Row("M24C32-D", 4096, 2, 32, 1, 0x07, {1000, 1000, 1700}, {}, nullptr, "ST M24C32-W/R/F, M24C32-D data sheet (DocID4578)")),
    IdPage(Row("M24C64-D", 8192, 2, 32, 1, 0x07, {1000, 1000, 1700}, {}, nullptr,
               "ST M24C64-W/R/F, M24C64-D data sheet (DocID16891)")),
};

}  // namespace

const std::vector<CatalogueRow>& MakerRows::St() { return kRows; }
