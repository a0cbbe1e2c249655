#include "chips/ChipCatalogue.h"
#include "chips/ChipNames.h"
#include "transfer/ChipAddressing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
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

// A row says how the chip is spoken to: its device address as the pins set
// it, the blocks above it, and the addresses its pins cannot give refused.
TEST(ChipCatalogue, AddressPinsAndBlocks)
{
    struct Case {
        const char* chip;
        int address;                 // asked for (7- or 8-bit)
        bool taken;
        std::vector<uint8_t> writes; // the write address of each block, once taken
    };
    const Case cases[] = {
        {"AT24C02", 0x50, true, {0xA0}},
        {"AT24C02", 0x57, true, {0xAE}},
        {"AT24C02", 0xA6, true, {0xA6}}, // the 8-bit form
        {"AT24C02", 0x58, false, {}},
        {"AT24C04", 0x52, true, {0xA4, 0xA6}},
        {"AT24C04", 0x51, false, {}}, // that is block 1's
        {"AT24C16A", 0x50, true, {0xA0, 0xA2, 0xA4, 0xA6, 0xA8, 0xAA, 0xAC, 0xAE}},
        {"AT24C16A", 0x51, false, {}},
        {"AT24C512", 0x53, true, {0xA6}},
        {"AT24C512", 0x54, false, {}}, // no A2 pin
        {"SDA2546", 0x51, true, {0xA2, 0xA6}},
        {"SDA2546", 0x50, false, {}},
        {"PCF8594-C2", 0x54, true, {0xA8, 0xAA}},
        {"X24C01", 0x50, false, {}},
        // The 24xx1026's block bit is bit 0, the 24xx1025's bit 2.
        {"24LC1026", 0x52, true, {0xA4, 0xA6}},
        {"24LC1026", 0x51, false, {}},
        {"24LC1025", 0x51, true, {0xA2, 0xAA}},
        {"BR24T04", 0x56, true, {0xAC, 0xAE}},
        {"HT24LC08", 0x50, true, {0xA0, 0xA2, 0xA4, 0xA6}},
        {"HT24LC08", 0x54, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.chip) + " " + std::to_string(k.address));
        chip c = ChipCatalogue::FindByName(k.chip)->Row;
        const chip before = c;
        ASSERT_EQ(ChipAddress::Strap(c, k.address), k.taken);
        if (!k.taken) {
            EXPECT_EQ(c.Bus.Address, before.Bus.Address);
            continue;
        }
        std::vector<uint8_t> writes;
        for (int b = 0; b < c.Blocks; ++b)
            writes.push_back(ChipAddress::Write(c, b));
        EXPECT_EQ(writes, k.writes);
    }
    // The rows' own addresses are the families': the gateway's packets as they always were.
    for (const CatalogueRow& r : ChipCatalogue::Rows())
        if (ChipAddress::HasDevice(r.Row)) {
            EXPECT_EQ(ChipAddress::Write(r.Row, 0), r.Row.Bus.Family == ChipFamily::Sda ? 0xA2 : 0xA0) << r.Row.Name;
        }
}

// Every row of the catalogue, Chip Select's and the makers': sound numbers,
// one row for every name, and no two rows of one shape unless the table
// says why.
TEST(ChipCatalogue, EveryRowIsOneShapeWithItsNames)
{
    std::set<int> types;
    std::map<std::string, const CatalogueRow*> names;
    std::map<std::string, std::vector<const CatalogueRow*>> shapes;
    for (const CatalogueRow* r : ChipCatalogue::All()) {
        const chip& c = r->Row;
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(types.insert(c.Type).second) << "type " << c.Type << " twice";
        EXPECT_EQ(c.Name, r->Caption);
        EXPECT_EQ(r->Component == nullptr, r->Group < 0);
        EXPECT_GT(c.Size, 0);
        EXPECT_EQ(c.Size % c.PageSize, 0);
        EXPECT_EQ(c.PageWrite == 0, c.PageSize == 1);
        // A block is what the address bytes reach: 256 bytes with one, at
        // most 64 KiB with two; the rest is block bits in the device address.
        const int block = c.Size / c.Blocks;
        EXPECT_EQ(block * c.Blocks, c.Size);
        if (c.AddrBytes == 1 && c.Size >= 256) {
            EXPECT_EQ(block, 256);
        }
        if (c.AddrBytes == 2) {
            EXPECT_LE(block, 65536);
        }
        // A pin is never a bit the blocks use (a page register's blocks use none).
        if ((c.Bus.Family == ChipFamily::At24 || c.Bus.Family == ChipFamily::Pcf) && !c.Bus.PageSelect0) {
            EXPECT_EQ(c.Bus.Pins & ((c.Blocks - 1) << c.Bus.BlockShift), 0);
        }
        EXPECT_GE(r->Clock.Khz, r->Clock.LowKhz);
        EXPECT_GE(c.Bus.PageCycleMs, c.Bus.ByteCycleMs);
        if (r->Group < 0) {
            EXPECT_NE(r->Vendor, nullptr);
            EXPECT_NE(r->Source, nullptr);
        }
        for (const std::string& name : ChipNames::NamesOf(*r)) {
            std::string upper = name;
            for (char& ch : upper)
                ch = char(std::toupper(static_cast<unsigned char>(ch)));
            const auto [at, fresh] = names.emplace(upper, r);
            EXPECT_TRUE(fresh) << name << " names two rows";
            const ChipNameMatch m = ChipNames::Resolve(name);
            EXPECT_EQ(m.Row, r) << name;
            EXPECT_EQ(ChipCatalogue::FindByName(name), r) << name;
        }
        const std::string shape = std::to_string(c.Size) + "/" + std::to_string(c.AddrBytes) + "/" + std::to_string(c.PageSize) + "/" +
                                  std::to_string(int(c.Bus.Family)) + "/" + std::to_string(c.Bus.Address) + "/" +
                                  std::to_string(c.Bus.Pins) + "/" + std::to_string(c.Bus.ByteCycleMs) + "/" +
                                  std::to_string(c.Bus.PageCycleMs) + "/" + std::to_string(r->Clock.Khz);
        shapes[shape].push_back(r);
    }
    EXPECT_GT(ChipCatalogue::All().size(), size_t(ChipCatalogue::Count));
    for (const auto& [shape, rows] : shapes) {
        if (rows.size() < 2)
            continue;
        // All but one of the rows of one shape say why they are rows of their own.
        int without = 0;
        for (const CatalogueRow* r : rows)
            without += r->Why ? 0 : 1;
        EXPECT_LE(without, 1) << "rows of one shape without a reason, the first " << rows[0]->Row.Name;
    }
    // Chip Select's twenty come first, in their order.
    for (int i = 0; i < ChipCatalogue::Count; ++i)
        EXPECT_EQ(ChipCatalogue::All()[size_t(i)], &ChipCatalogue::Rows()[size_t(i)]);
}

// What the factory wrote, where each data sheet puts it; and every row's
// areas sound: a device space of 1011 with the pins, an area in the array
// only inside the range that keeps it.
TEST(ChipCatalogue, FactoryAreasAsTheDataSheetsPlaceThem)
{
    struct Case {
        const char* chip;
        FactoryKind kind;
        int device, word, length;
        int protectFrom, protectTo;
    };
    const Case cases[] = {
        {"AT24CS01", FactoryKind::Serial, 0x58, 0x80, 16, 0, 0},
        {"AT24CS02", FactoryKind::Serial, 0x58, 0x80, 16, 0, 0},
        {"AT24CS16", FactoryKind::Serial, 0x58, 0x80, 16, 0, 0},
        {"AT24CS32", FactoryKind::Serial, 0x58, 0x0800, 16, 0, 0},
        {"AT24CS64", FactoryKind::Serial, 0x58, 0x0800, 16, 0, 0},
        {"24AA02E48", FactoryKind::Eui48, 0, 0xFA, 6, 0x80, 0x100},
        {"24AA025E48", FactoryKind::Eui48, 0, 0xFA, 6, 0x80, 0x100},
        {"24AA02E64", FactoryKind::Eui64, 0, 0xF8, 8, 0x80, 0x100},
        {"AT24MAC402", FactoryKind::Eui48, 0x58, 0x9A, 6, 0, 0},
        {"AT24MAC602", FactoryKind::Eui64, 0x58, 0x98, 8, 0, 0},
        {"M24C64-D", FactoryKind::IdPage, 0x58, 0x0000, 32, 0, 0},
        {"M24C32-D", FactoryKind::IdPage, 0x58, 0x0000, 32, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.chip);
        const CatalogueRow* row = ChipCatalogue::FindByName(k.chip);
        ASSERT_NE(row, nullptr);
        const ChipFactory& f = row->Row.Factory;
        bool found = false;
        for (const FactoryArea& a : f.Areas)
            found = found || (a.Kind == k.kind && a.Device == k.device && int(a.Word) == k.word && a.Length == k.length);
        EXPECT_TRUE(found);
        EXPECT_EQ(f.ProtectFrom, k.protectFrom);
        EXPECT_EQ(f.ProtectTo, k.protectTo);
    }
    for (const CatalogueRow* r : ChipCatalogue::All()) {
        const chip& c = r->Row;
        SCOPED_TRACE(c.Name);
        const ChipFactory& f = c.Factory;
        EXPECT_TRUE(f.ProtectFrom >= 0 && f.ProtectTo <= c.Size && f.ProtectFrom <= f.ProtectTo);
        EXPECT_EQ(f.Protects(), f.Holds != nullptr);
        for (const FactoryArea& a : f.Areas) {
            if (a.Kind == FactoryKind::None)
                continue;
            EXPECT_TRUE(a.Length > 0 && a.Length <= 256);
            if (a.Device) {
                EXPECT_EQ(a.Device, 0x58); // 1011 000, the pins added as the memory's
                EXPECT_LE(a.Word % 256 + a.Length, 256u);
            } else {
                EXPECT_GE(int(a.Word), f.ProtectFrom);
                EXPECT_LE(int(a.Word) + a.Length, f.ProtectTo);
            }
        }
    }
}
