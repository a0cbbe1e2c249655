// The FRAM Device IDs as the makers' data sheets print them: Fujitsu's
// MB85RC256V (manufacturer 00A, product 510: density 5) and Cypress's FM24V02
// (manufacturer 004, density 2, bit 7 of the last byte for the part with a
// serial number), decoded to maker and density, and answered by the rows.
#include "chips/ChipCatalogue.h"
#include "chips/FramId.h"

#include <gtest/gtest.h>

TEST(FramId, TheDataSheetsBytes)
{
    struct Case {
        std::array<uint8_t, 3> id;
        const char* text; // empty: no FRAM's ID
    };
    const Case cases[] = {
        {{0x00, 0xA5, 0x10}, "FRAM: Fujitsu, 256 Kbit (MB85RC256V)"},
        {{0x00, 0x42, 0x00}, "FRAM: Cypress, 256 Kbit (FM24V02A)"},
        {{0x00, 0x42, 0x80}, "FRAM: Cypress, 256 Kbit (FM24V02A)"},
        {{0x00, 0x44, 0x00}, "FRAM: Cypress, 1 Mbit (FM24V10)"},
        {{0xFF, 0xFF, 0xFF}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        FramId::Decoded d;
        ASSERT_EQ(FramId::Decode(k.id, d), *k.text != 0);
        if (*k.text) {
            EXPECT_EQ(FramId::Text(d), k.text);
        }
    }
    struct Row {
        const char* chip;
        bool has;
        std::array<uint8_t, 3> id;
    };
    const Row rows[] = {
        {"MB85RC256V", true, {0x00, 0xA5, 0x10}},
        {"FM24V02A", true, {0x00, 0x42, 0x00}},
        {"MB85RC16V", false, {}},
        {"24LC256", false, {}},
    };
    for (const Row& k : rows) {
        SCOPED_TRACE(k.chip);
        std::array<uint8_t, 3> id{};
        ASSERT_EQ(FramId::Of(*ChipCatalogue::FindByName(k.chip), id), k.has);
        if (k.has) {
            EXPECT_EQ(id, k.id);
        }
    }
}
