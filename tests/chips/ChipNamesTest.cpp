// Chips named as the user types them: exact names in any case, makers'
// suffixes dropped only after a whole name, other buses named, and the
// nearest names offered for a slip.
#include "chips/ChipNames.h"

#include <gtest/gtest.h>

TEST(ChipNames, EveryNameOfTheCatalogueFindsItsOwnRow)
{
    for (const CatalogueRow& r : ChipCatalogue::Rows())
        for (const std::string& name : ChipNames::NamesOf(r)) {
            SCOPED_TRACE(name);
            const ChipNameMatch m = ChipNames::Resolve(name);
            ASSERT_EQ(m.What, ChipNameMatch::Kind::Found);
            EXPECT_EQ(m.Row, &r);
            EXPECT_TRUE(ChipNames::OtherBus(name).empty());
        }
}

TEST(ChipNames, TextsAsTyped)
{
    using K = ChipNameMatch::Kind;
    struct Case {
        const char* text;
        K kind;
        const char* row;     // the row found, or the first candidate
        const char* message; // part of the message, where there is one
    };
    const Case cases[] = {
        {"at24c512", K::Found, "AT24C512", ""},
        {" AT24C02 ", K::Found, "AT24C02", ""},
        {"AT24C02-SSHL-T", K::Found, "AT24C02", ""},
        {"at24c256-pu", K::Found, "AT24C256", ""},
        {"24E16", K::Found, "24E16/25E16", ""},
        {"25e16-I/SN", K::Found, "24E16/25E16", ""},
        {"PCF8582-C2", K::Found, "PCF8582-C2", ""},       // its dash is its own
        {"PCF8582-C2-T", K::Found, "PCF8582-C2", ""},
        // Letters that belong to a name are never dropped.
        {"AT24C01", K::Unknown, "AT24C01A", "did you mean AT24C01A?"},
        {"AT24C08", K::Unknown, "AT24C08A", "did you mean AT24C08A?"},
        {"AT24C99", K::Unknown, nullptr, "unknown chip 'AT24C99'"},
        {"AT24C265", K::Unknown, "AT24C256", "did you mean AT24C256?"},
        {"banana", K::Unknown, nullptr, "burnwick-cli chips lists them"},
        {"93C46", K::NotI2c, nullptr, "the 93C46 is a Microwire EEPROM: this program speaks I2C only"},
        {"25LC256", K::NotI2c, nullptr, "SPI EEPROM"},
        {"w25q32jv", K::NotI2c, nullptr, "SPI flash"},
        {"11AA02E48", K::NotI2c, nullptr, "UNI/O"},
        {"DS2431", K::NotI2c, nullptr, "1-Wire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ChipNameMatch m = ChipNames::Resolve(c.text);
        EXPECT_EQ(m.What, c.kind);
        if (c.kind == K::Found) {
            ASSERT_NE(m.Row, nullptr);
            EXPECT_EQ(m.Row->Row.Name, c.row);
            EXPECT_TRUE(m.Message(c.text).empty());
            continue;
        }
        EXPECT_EQ(m.Row, nullptr);
        if (c.row) {
            ASSERT_FALSE(m.Candidates.empty());
            EXPECT_EQ(m.Candidates.front(), c.row);
        } else if (c.kind == K::Unknown && std::string(c.text) == "banana") {
            EXPECT_TRUE(m.Candidates.empty());
        }
        EXPECT_NE(m.Message(c.text).find(c.message), std::string::npos) << m.Message(c.text);
    }
}
