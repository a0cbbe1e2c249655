#include "chips/ChipCatalogue.h"

#include <gtest/gtest.h>

#include <set>

TEST(ChipCatalogue, RowsHoldTheirInvariants)
{
    std::set<int> types;
    for (const CatalogueRow& r : ChipCatalogue::Rows()) {
        const chip& c = r.Row;
        SCOPED_TRACE(c.Name);
        types.insert(c.Type);
        EXPECT_EQ(c.Name, r.Caption);
        EXPECT_EQ(c.Size % 8, 0);
        EXPECT_EQ(c.Size % c.PageSize, 0);
        EXPECT_EQ(c.PageWrite == 0, c.PageSize == 1);
        if (c.AddrBytes == 1 && c.Size >= 256)
            EXPECT_EQ(c.Blocks * 256, c.Size);
        else
            EXPECT_EQ(c.Blocks, 1);
        EXPECT_EQ(std::string(r.Picture), r.Row.Bus.Family == ChipFamily::Sda ? "burnwick_2.jpg" : "burnwick_1.jpg");
    }
    EXPECT_EQ(types.size(), 20u);
    EXPECT_EQ(*types.begin(), 0);
    EXPECT_EQ(*types.rbegin(), 19);
}

TEST(ChipCatalogue, RowsThatOtherCodeReliesOn)
{
    const auto& rows = ChipCatalogue::Rows();
    const chip at24c02{"AT24C02", 2, 256, 1, 8, 1, 1};
    EXPECT_EQ(ChipCatalogue::Default().Row, at24c02);
    EXPECT_STREQ(ChipCatalogue::Default().Component, "N24C021");
    // 24E16/25E16 stands before AT24C32 in the menu but has the last type index.
    EXPECT_EQ(rows[11].Row, (chip{"24E16/25E16", 19, 2048, 2, 8, 1, 1}));
    EXPECT_EQ(rows[12].Row.Type, 11);
    // A page size of 128 is read as 128, never -128.
    const chip& c512 = ChipCatalogue::FindByName("at24c512")->Row;
    EXPECT_EQ(int(c512.PageSize), 128);
    EXPECT_EQ(c512.Size, 65536);
    // The X24C01 writes four-byte pages.
    EXPECT_EQ(rows[0].Row, (chip{"X24C01", 0, 128, 1, 4, 1, 1}));
    EXPECT_EQ(ChipCatalogue::FindByName("nope"), nullptr);
}
