#include "chips/ChipCatalogue.h"
#include "sim/Eeprom.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives one chip as a bus master would.
struct Master {
    Eeprom chip;
    uint64_t now = 1000000;
    explicit Master(const char* name) : chip(ChipCatalogue::FindByName(name)->Row) {}

    // A write transfer: start, the bytes, stop; then the time moves past the write cycle.
    void Write(std::initializer_list<uint8_t> bytes, bool waitCycle = true)
    {
        chip.Start();
        for (uint8_t b : bytes)
            chip.Byte(b, now);
        chip.Stop(now);
        now += waitCycle ? 20000 : 1000;
    }
    // A read after a dummy write of the address bytes (none for a current-address read).
    std::vector<uint8_t> Read(std::initializer_list<uint8_t> dummy, uint8_t readAddress, int n)
    {
        if (dummy.size()) {
            chip.Start();
            for (uint8_t b : dummy)
                chip.Byte(b, now);
        }
        chip.Start();
        chip.Byte(readAddress, now);
        std::vector<uint8_t> out;
        for (int i = 0; i < n; ++i)
            out.push_back(chip.Read(i + 1 < n));
        chip.Stop(now);
        return out;
    }
};

using Bytes = std::vector<uint8_t>;

}  // namespace

TEST(Eeprom, AddressingByFamily)
{
    struct Case {
        const char* chip;
        std::initializer_list<uint8_t> write; // device, address bytes, data
        size_t at;                            // where the data must land
        std::initializer_list<uint8_t> dummy;
        uint8_t readDevice;
    };
    const Case cases[] = {
        {"AT24C02", {0xA0, 0x10, 1, 2, 3}, 0x10, {0xA0, 0x10}, 0xA1},
        {"AT24C04", {0xA2, 0x20, 1, 2, 3}, 0x120, {0xA2, 0x20}, 0xA3},
        {"AT24C16A", {0xA4, 0x10, 1, 2, 3}, 0x210, {0xA4, 0x10}, 0xA5},
        {"AT24C16A", {0xAE, 0xF0, 1, 2, 3}, 0x7F0, {0xAE, 0xF0}, 0xAF},
        {"PCF8598-C2", {0xA6, 0x08, 1, 2, 3}, 0x308, {0xA6, 0x08}, 0xA7},
        {"SDA2546", {0xA6, 0x03, 1, 2, 3}, 0x103, {0xA6, 0x03}, 0xA7},
        {"SDA2586", {0xAE, 0x00, 1, 2, 3}, 0x300, {0xAE, 0x00}, 0xAF},
        {"AT24C512", {0xA0, 0x12, 0x34, 1, 2, 3}, 0x1234, {0xA0, 0x12, 0x34}, 0xA1},
        {"24E16/25E16", {0xA0, 0x07, 0xF8, 1, 2, 3}, 0x7F8, {0xA0, 0x07, 0xF8}, 0xA1},
        {"X24C01", {0x10 << 1, 1, 2, 3}, 0x10, {}, (0x10 << 1) | 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        Master m(c.chip);
        const bool pageWrite = m.chip.Chip().PageWrite;
        if (pageWrite) {
            m.Write(c.write);
        } else {
            // Byte-write chips: one byte per transfer.
            std::vector<uint8_t> w(c.write);
            for (int i = 0; i < 3; ++i)
                m.Write({w[0], uint8_t(w[1] + i), w[size_t(2 + i)]});
        }
        EXPECT_EQ(Bytes(m.chip.Memory.begin() + long(c.at), m.chip.Memory.begin() + long(c.at) + 3), (Bytes{1, 2, 3}));
        EXPECT_EQ(m.Read(c.dummy, c.readDevice, 3), (Bytes{1, 2, 3}));
        EXPECT_EQ(m.chip.LostBytes, 0u);
    }
}

TEST(Eeprom, UnansweredDeviceAddressReadsFFAndTakesNoWrites)
{
    struct Case {
        const char* chip;
        uint8_t device;
    };
    for (const Case& c : {Case{"AT24C02", 0xA2}, Case{"AT24C04", 0xA4}, Case{"SDA2546", 0xAA}, Case{"SDA2526", 0xA0},
                          Case{"AT24C512", 0xA2}, Case{"PCF8582-C2", 0xB0}}) {
        SCOPED_TRACE(c.chip);
        Master m(c.chip);
        m.chip.Memory.assign(m.chip.Memory.size(), 0x55);
        m.Write({c.device, 0x00, 0x00, 1, 2});
        EXPECT_EQ(std::count(m.chip.Memory.begin(), m.chip.Memory.end(), 0x55), long(m.chip.Memory.size()));
        EXPECT_EQ(m.Read({}, uint8_t(c.device | 1), 2), (Bytes{0xFF, 0xFF}));
    }
}

TEST(Eeprom, ReadWrapsAtTheChipEndAndPageWritesWrapInTheirPage)
{
    Master m("AT24C02");
    for (size_t i = 0; i < 256; ++i)
        m.chip.Memory[i] = uint8_t(i);
    EXPECT_EQ(m.Read({0xA0, 0xFE}, 0xA1, 4), (Bytes{0xFE, 0xFF, 0x00, 0x01}));
    m.Write({0xA0, 0x06, 0xA, 0xB, 0xC, 0xD}); // page of 8: 6, 7, then 0, 1
    EXPECT_EQ(Bytes(m.chip.Memory.begin(), m.chip.Memory.begin() + 8), (Bytes{0xC, 0xD, 2, 3, 4, 5, 0xA, 0xB}));

    Master big("AT24C512");
    EXPECT_EQ(big.Read({0xA0, 0xFF, 0xFF}, 0xA1, 2), (Bytes{0xFF, 0xFF}));
    big.Write({0xA0, 0x00, 0x7E, 1, 2, 3}); // page of 128: 0x7E, 0x7F, 0x00
    EXPECT_EQ(big.chip.Memory[0x7E], 1);
    EXPECT_EQ(big.chip.Memory[0x7F], 2);
    EXPECT_EQ(big.chip.Memory[0x00], 3);
    EXPECT_EQ(big.chip.Memory[0x80], 0xFF);

    // The X24C01's page is four bytes: an eight-byte page write rolls over.
    Master x("X24C01");
    x.Write({0x08 << 1, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Bytes(x.chip.Memory.begin() + 8, x.chip.Memory.begin() + 16), (Bytes{5, 6, 7, 8, 0xFF, 0xFF, 0xFF, 0xFF}));
    // It reads on across its 128 bytes and wraps to 0.
    x.chip.Memory[127] = 0x77;
    x.chip.Memory[0] = 0x66;
    EXPECT_EQ(x.Read({}, (127 << 1) | 1, 2), (Bytes{0x77, 0x66}));
}

TEST(Eeprom, WriteSentDuringTheWriteCycleIsLostAndCounted)
{
    Master m("AT24C02");
    m.Write({0xA0, 0x00, 1, 2}, false); // 1 ms later the chip is still writing
    m.Write({0xA0, 0x08, 3, 4});
    EXPECT_EQ(m.chip.Memory[0], 1);
    EXPECT_EQ(m.chip.Memory[8], 0xFF);
    EXPECT_EQ(m.chip.LostBytes, 3u); // the address byte and two data bytes
    m.Write({0xA0, 0x08, 3, 4});
    EXPECT_EQ(m.chip.Memory[8], 3);
    // A dummy write with no data starts no write cycle.
    Master r("AT24C02");
    r.chip.Start();
    r.chip.Byte(0xA0, r.now);
    r.chip.Byte(0x00, r.now);
    EXPECT_FALSE(r.chip.Stop(r.now));
    EXPECT_FALSE(r.chip.Busy(r.now));
}

// Every unstable cell reads differently from one whole read to the next,
// however many there are: each keeps its own count of reads.
TEST(Eeprom, EachUnstableCellFlipsOnItsOwn)
{
    for (const std::vector<uint32_t>& cells : {std::vector<uint32_t>{0x10, 0x20}, {0x10, 0x20, 0x30}}) {
        Master m("AT24C02");
        m.chip.Unstable = cells;
        const Bytes first = m.Read({0xA0, 0x00}, 0xA1, 256);
        const Bytes second = m.Read({0xA0, 0x00}, 0xA1, 256);
        for (int n = 0; n < 256; ++n) {
            const bool unstable = std::find(cells.begin(), cells.end(), uint32_t(n)) != cells.end();
            EXPECT_EQ(first[size_t(n)] != second[size_t(n)], unstable) << cells.size() << " cells, at " << n;
        }
    }
}

// Chips above 64 KiB and the 24xx515: the high address bits travel as block
// bits in the device address, each block at its own place, and a read rolls
// over at the end of the chip or, on the parts of two halves, of its half.
TEST(Eeprom, BlocksOfTwoAddressBytes)
{
    struct Case {
        const char* chip;
        uint8_t device;           // the 8-bit write address of the block
        size_t blockStart;        // where that block begins
        size_t blockSize;
        size_t afterBlockEnd;     // where a read goes on after the block's last byte
    };
    const Case cases[] = {
        {"AT24CM01", 0xA2, 0x10000, 0x10000, 0x00000},  // A16 in bit 1, the chip's end rolls to 0
        {"AT24CM01", 0xA0, 0x00000, 0x10000, 0x10000},  // and block 0 goes on into block 1
        {"AT24CM02", 0xA6, 0x30000, 0x10000, 0x00000},
        {"M24M02", 0xA4, 0x20000, 0x10000, 0x30000},
        {"24LC1025", 0xA8, 0x10000, 0x10000, 0x10000},  // B0 in bit 3, a read stays in its half
        {"24LC1025", 0xA0, 0x00000, 0x10000, 0x00000},
        {"24AA515", 0xA8, 0x8000, 0x8000, 0x8000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.chip) + " " + std::to_string(k.device));
        Master m(k.chip);
        for (size_t a = 0; a < m.chip.Memory.size(); ++a)
            m.chip.Memory[a] = uint8_t(a * 7 + (a >> 16));
        const size_t last = k.blockSize - 1;
        m.Write({k.device, uint8_t(last >> 8), uint8_t(last), 0x5A});
        EXPECT_EQ(m.chip.Memory[k.blockStart + last], 0x5A);
        const Bytes got = m.Read({k.device, uint8_t(last >> 8), uint8_t(last)}, uint8_t(k.device | 1), 3);
        EXPECT_EQ(got, (Bytes{0x5A, m.chip.Memory[k.afterBlockEnd], m.chip.Memory[k.afterBlockEnd + 1]}));
    }
    // A block bit the chip does not have is not answered.
    Master m("24LC1025");
    m.chip.Start();
    EXPECT_FALSE(m.chip.Byte(0xA2, m.now));
}

// What the factory wrote, as each row's data sheet places it: a device
// space of its own at 1011 and the pins (read only), or the array's upper
// half, which acknowledges a write and keeps what it held.
TEST(Eeprom, FactoryAreasFollowTheirRows)
{
    const Bytes serial{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18, 0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F, 0x90};
    struct Case {
        const char* chip;
        uint8_t address; // the memory's, as the pins strap it
        std::initializer_list<uint8_t> dummy;
        uint8_t readDevice;
        Bytes want;
    };
    const Case cases[] = {
        {"AT24CS02", 0x50, {0xB0, 0x80}, 0xB1, serial},
        {"AT24CS02", 0x53, {0xB6, 0x80}, 0xB7, serial}, // the pins move it with the memory
        {"AT24CS08", 0x54, {0xB8, 0x80}, 0xB9, serial}, // A2 only; the block bits are 0 there
        {"AT24CS32", 0x50, {0xB0, 0x08, 0x00}, 0xB1, serial},
        {"AT24CS64", 0x57, {0xBE, 0x08, 0x00}, 0xBF, serial},
        {"AT24MAC402", 0x50, {0xB0, 0x9A}, 0xB1, {0x00, 0x04, 0xA3, 0x12, 0x34, 0x56}},
        {"AT24MAC602", 0x50, {0xB0, 0x98}, 0xB1, {0x00, 0x04, 0xA3, 0x12, 0x34, 0x56, 0x78, 0x90}},
        {"24AA02E48", 0x50, {0xA0, 0xFA}, 0xA1, {0x00, 0x04, 0xA3, 0x12, 0x34, 0x56}},
        {"24AA02E64", 0x50, {0xA0, 0xF8}, 0xA1, {0x00, 0x04, 0xA3, 0x12, 0x34, 0x56, 0x78, 0x90}},
        {"M24C64-D", 0x50, {0xB0, 0x00, 0x00}, 0xB1, Bytes(32, 0xFF)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.chip) + " at " + std::to_string(k.address));
        Master m(k.chip);
        m.chip.Address = k.address;
        EXPECT_EQ(m.Read(k.dummy, k.readDevice, int(k.want.size())), k.want);
        // A write there changes nothing: the device space refuses its data, the array's protected half keeps it.
        std::vector<uint8_t> write(k.dummy);
        write.push_back(0x11);
        m.chip.Start();
        for (uint8_t b : write)
            m.chip.Byte(b, m.now);
        m.chip.Stop(m.now);
        m.now += 20000;
        EXPECT_EQ(m.Read(k.dummy, k.readDevice, int(k.want.size())), k.want);
    }
    // A serial number's word address without its 10 (A11 A10 of two bytes,
    // A7 A6 of one) reads bytes that are not the number.
    const struct {
        const char* chip;
        std::initializer_list<uint8_t> dummy;
    } unprefixed[] = {{"AT24CS32", {0xB0, 0x00, 0x00}}, {"AT24CS64", {0xB0, 0x10, 0x00}}, {"AT24CS02", {0xB0, 0x00}}};
    for (const auto& k : unprefixed) {
        SCOPED_TRACE(k.chip);
        Master s(k.chip);
        s.chip.Extra[0] = serial[0]; // where a read that ignored the prefix would find the number
        const Bytes got = s.Read(k.dummy, 0xB1, 16);
        EXPECT_NE(got, serial);
        EXPECT_NE(got[0], serial[0]);
    }
    // Below the protected half a 24AA02E48 writes as any chip; a page write stops taking bytes at 0x80.
    Master m("24AA02E48");
    m.Write({0xA0, 0x78, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(m.Read({0xA0, 0x78}, 0xA1, 9), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0xFF}));
}

// The EE1004: SPA0/SPA1 (0x36/0x37) choose the page that 0x50 reads and
// writes; RPA (a read at 0x36) acknowledges on page 0 only; RPS0-RPS3
// refuse their read for a write-protected block, whose data is then refused.
TEST(Eeprom, Ee1004PageRegisterAndWriteProtection)
{
    Master m("EE1004");
    auto ack = [&](uint8_t b) {
        m.chip.Start();
        const bool a = m.chip.Byte(b, m.now);
        m.chip.Stop(m.now);
        return a;
    };
    m.Write({0x6E, 0x00, 0x00}); // SPA1
    EXPECT_EQ(m.chip.Page(), 1);
    EXPECT_FALSE(ack(0x6D));
    m.Write({0xA0, 0xF0, 1, 2});
    m.Write({0x6C, 0x00, 0x00}); // SPA0
    EXPECT_TRUE(ack(0x6D));
    m.Write({0xA0, 0xF0, 3, 4});
    EXPECT_EQ(m.chip.Memory[0x1F0], 1);
    EXPECT_EQ(m.chip.Memory[0xF0], 3);
    // A read stays in its page: from 0xFF on page 1 it rolls to 0x100.
    m.Write({0x6E, 0x00});
    EXPECT_EQ(m.Read({0xA0, 0xF0}, 0xA1, 2), (Bytes{1, 2}));
    m.chip.Memory[0x100] = 0x42;
    EXPECT_EQ(m.Read({0xA0, 0xFF}, 0xA1, 2), (Bytes{0xFF, 0x42}));
    // Block 3 (0x180-0x1FF) protected: RPS3 (0x61) unanswered, its data refused.
    m.chip.Rswp[3] = true;
    EXPECT_TRUE(ack(0x63));
    EXPECT_FALSE(ack(0x61));
    m.Write({0xA0, 0x80, 9});
    EXPECT_EQ(m.chip.Memory[0x180], 0xFF);
    m.Write({0xA0, 0x70, 9});
    EXPECT_EQ(m.chip.Memory[0x170], 9);
    m.Write({0x66, 0x00, 0x00}); // CWP
    EXPECT_TRUE(ack(0x61));
}

// An FRAM with a Device ID answers 0xF8, its own address, a repeated start
// and 0xF9 with three bytes; one of another address, and an EEPROM, do not.
TEST(Eeprom, FramDeviceId)
{
    struct Case {
        const char* chip;
        uint8_t own;
        Bytes id; // empty: not answered
    };
    const Case cases[] = {
        {"MB85RC256V", 0xA0, {0x00, 0xA5, 0x10}},
        {"MB85RC1MT", 0xA2, {0x00, 0xA7, 0x10}}, // its second block's address is its own too
        {"FM24V02A", 0xA0, {0x00, 0x42, 0x00}},
        {"MB85RC256V", 0xA4, {}},
        {"MB85RC16V", 0xA0, {}},
        {"AT24C256", 0xA0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.chip) + " " + std::to_string(k.own));
        Master m(k.chip);
        m.chip.Start();
        const bool reserved = m.chip.Byte(0xF8, m.now);
        const bool own = m.chip.Byte(k.own, m.now);
        m.chip.Start();
        const bool read = m.chip.Byte(0xF9, m.now);
        EXPECT_EQ(reserved && own && read, !k.id.empty());
        if (!k.id.empty()) {
            Bytes got;
            for (int i = 0; i < 3; ++i)
                got.push_back(m.chip.Read(i < 2));
            EXPECT_EQ(got, k.id);
        }
        m.chip.Stop(m.now);
    }
}
