#include "chips/ChipCatalogue.h"
#include "sim/I2cBus.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using Bytes = std::vector<uint8_t>;

uint8_t Pattern(size_t at) { return uint8_t(at * 7 + 1); }
Bytes PatternAt(size_t at, size_t n)
{
    Bytes b;
    for (size_t i = 0; i < n; ++i)
        b.push_back(Pattern(at + i));
    return b;
}

I2cMessage W(uint8_t a, Bytes b) { return {a, false, std::move(b)}; }
I2cMessage R(uint8_t a, size_t n) { return {a, true, Bytes(n)}; }

// One call on the bus, what it must give, and how long the master waits after it.
struct Step {
    std::vector<I2cMessage> messages;
    int error;
    Bytes read; // what the last message read, when it is a read
    uint64_t waitUs = 0;
};

struct Bus {
    I2cBus bus;
    uint64_t now = 1000000;
    Bus() { bus.Clock = [this] { return now; }; }
    Eeprom& Add(const char* name, int address = -1)
    {
        Eeprom& e = bus.Add(ChipCatalogue::FindByName(name)->Row, address);
        for (size_t i = 0; i < e.Memory.size(); ++i)
            e.Memory[i] = Pattern(i);
        return e;
    }
};

}  // namespace

TEST(I2cBus, TransfersAgainstTheModels)
{
    struct Case {
        const char* what;
        const char* chip;
        int address;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"combined read", "AT24C02", -1, {{{W(0x50, {0x10}), R(0x50, 4)}, 0, PatternAt(0x10, 4)}}},
        {"read wraps at the chip end", "AT24C02", -1, {{{W(0x50, {0xFE}), R(0x50, 3)}, 0, {Pattern(0xFE), Pattern(0xFF), Pattern(0)}}}},
        {"page write, polled until the chip acknowledges",
         "AT24C02",
         -1,
         {{{W(0x50, {0x08, 1, 2, 3, 4, 5, 6, 7, 8})}, 0, {}},
          {{R(0x50, 1)}, ENXIO, {}, 9000},
          {{W(0x50, {})}, ENXIO, {}, 1000},
          {{R(0x50, 1)}, 0, {1}}, // the counter rolled over inside the page
          {{W(0x50, {0x08}), R(0x50, 8)}, 0, {1, 2, 3, 4, 5, 6, 7, 8}}}},
        {"write to a missing address", "AT24C02", -1, {{{W(0x57, {0x00, 1})}, ENXIO, {}}, {{R(0x50, 1)}, 0, {Pattern(0)}}}},
        {"the second message to a missing address", "AT24C02", -1, {{{W(0x50, {0x00}), R(0x51, 1)}, ENXIO, {}}}},
        {"chip at an address of its own", "AT24C02", 0x54, {{{W(0x50, {0})}, ENXIO, {}}, {{W(0x54, {0x20}), R(0x54, 2)}, 0, PatternAt(0x20, 2)}}},
        {"24-series blocks above the address", "AT24C16A", 0x50, {{{W(0x57, {0xF0}), R(0x57, 2)}, 0, PatternAt(0x7F0, 2)}, {{R(0x58, 1)}, ENXIO, {}}}},
        {"SDA blocks at every other address",
         "SDA2546",
         -1,
         {{{W(0x53, {0x03, 9})}, 0, {}, 20000},
          {{W(0x53, {0x03}), R(0x53, 1)}, 0, {9}},
          {{R(0x52, 1)}, ENXIO, {}},
          {{R(0x55, 1)}, ENXIO, {}}}},
        {"SDA at an address of its own", "SDA2586", 0x41, {{{W(0x47, {0x00}), R(0x47, 1)}, 0, {Pattern(0x300)}}, {{R(0x51, 1)}, ENXIO, {}}}},
        {"two-byte address", "AT24C512", -1, {{{W(0x50, {0x12, 0x34}), R(0x50, 4)}, 0, PatternAt(0x1234, 4)}, {{R(0x51, 1)}, ENXIO, {}}}},
        {"two-byte address page write", "AT24C512", -1, {{{W(0x50, {0x00, 0x7F, 1, 2})}, 0, {}, 20000}, {{W(0x50, {0x00, 0x00}), R(0x50, 1)}, 0, {2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bus b;
        b.Add(c.chip, c.address);
        for (size_t s = 0; s < c.steps.size(); ++s) {
            SCOPED_TRACE("step " + std::to_string(s));
            std::vector<I2cMessage> m = c.steps[s].messages;
            EXPECT_EQ(b.bus.Transfer(m), c.steps[s].error);
            if (!c.steps[s].read.empty()) {
                EXPECT_EQ(m.back().Bytes, c.steps[s].read);
            }
            b.now += c.steps[s].waitUs;
        }
    }
}

TEST(I2cBus, MissingAcknowledgeStopsTheWriteAndIsReportedAsTheDriverDoes)
{
    for (int err : {ENXIO, EREMOTEIO, EIO, ETIMEDOUT}) {
        Bus b;
        b.bus.NackErrno = err;
        Eeprom& e = b.Add("AT24C02");
        e.WriteProtect = true;
        std::vector<I2cMessage> m{W(0x50, {0x00, 1, 2, 3})};
        EXPECT_EQ(b.bus.Transfer(m), err);
        EXPECT_EQ(e.NackedBytes, 1u); // nothing after the first refused byte went out
        EXPECT_EQ(b.bus.Counters.Transfers.Bytes, 2u);
        m = {R(0x33, 1)};
        EXPECT_EQ(b.bus.Transfer(m), err);
    }
}

TEST(I2cBus, TwoChipsShareTheBus)
{
    Bus b;
    b.Add("AT24C02", 0x50);
    Eeprom& second = b.Add("AT24C02", 0x51);
    second.Memory.assign(second.Memory.size(), 0x42);
    std::vector<I2cMessage> m{W(0x51, {0x00}), R(0x51, 2), R(0x50, 1)};
    EXPECT_EQ(b.bus.Transfer(m), 0);
    EXPECT_EQ(m[1].Bytes, (Bytes{0x42, 0x42}));
    EXPECT_EQ(m[2].Bytes, (Bytes{Pattern(0)})); // the first chip's counter: its current address
}

TEST(I2cBus, SmbusTransactionsAsTheKernelEmulatesThem)
{
    struct Case {
        const char* what;
        bool read;
        uint8_t command;
        SmbusKind kind;
        Bytes data; // written, or the block length asked for
        int error;
        Bytes result;
    };
    const Case cases[] = {
        {"I2C block read", true, 0x20, SmbusKind::I2cBlock, Bytes(32), 0, PatternAt(0x20, 32)},
        {"I2C block of 33", true, 0x20, SmbusKind::I2cBlock, Bytes(33), EINVAL, {}},
        {"byte data read", true, 0x30, SmbusKind::ByteData, {}, 0, {Pattern(0x30)}},
        {"word data read, low byte first", true, 0x40, SmbusKind::WordData, {}, 0, PatternAt(0x40, 2)},
        {"byte read: the current address", true, 0, SmbusKind::Byte, {}, 0, {Pattern(0)}},
        {"quick", false, 0, SmbusKind::Quick, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bus b;
        b.Add("AT24C02");
        Bytes data = c.data;
        EXPECT_EQ(b.bus.Smbus(0x50, c.read, c.command, c.kind, data), c.error);
        if (!c.error && c.read) {
            EXPECT_EQ(data, c.result);
        }
    }

    // Writes land where the command points; a byte write sets the address counter.
    Bus b;
    Eeprom& e = b.Add("AT24C02");
    Bytes block{1, 2, 3, 4};
    EXPECT_EQ(b.bus.Smbus(0x50, false, 0x08, SmbusKind::I2cBlock, block), 0);
    b.now += 20000;
    Bytes one{9};
    EXPECT_EQ(b.bus.Smbus(0x50, false, 0x10, SmbusKind::ByteData, one), 0);
    b.now += 20000;
    EXPECT_EQ(Bytes(e.Memory.begin() + 8, e.Memory.begin() + 12), block);
    EXPECT_EQ(e.Memory[0x10], 9);
    Bytes none, got;
    EXPECT_EQ(b.bus.Smbus(0x50, false, 0x09, SmbusKind::Byte, none), 0);
    EXPECT_EQ(b.bus.Smbus(0x50, true, 0, SmbusKind::Byte, got), 0);
    EXPECT_EQ(got, (Bytes{2}));
    EXPECT_EQ(b.bus.Smbus(0x57, true, 0, SmbusKind::Byte, got), ENXIO);

    const I2cBusCounters& n = b.bus.Counters;
    EXPECT_EQ(n.Smbus[size_t(SmbusKind::I2cBlock)].Calls, 1u);
    EXPECT_EQ(n.Smbus[size_t(SmbusKind::I2cBlock)].Bytes, 5u); // the command and four data bytes
    EXPECT_EQ(n.Smbus[size_t(SmbusKind::Byte)].Calls, 3u);
    EXPECT_EQ(n.Transfers.Calls, 0u);
    EXPECT_EQ(n.Total().Calls, 5u);
    EXPECT_EQ(n.Total().Messages, 5u);
}

// The faults a loose contact and a bad place give, the same for the same
// salt: a rate of transfers with a byte not acknowledged (the chips lose
// that transfer), and one address that refuses its data and fails its reads.
TEST(I2cBus, FaultsRepeatForTheirSalt)
{
    auto run = [](int oneIn, uint32_t salt) {
        Bus b;
        b.Add("AT24C02");
        b.bus.NackOneIn = oneIn;
        b.bus.NackSalt = salt;
        std::vector<int> failed;
        for (int k = 0; k < 2000; ++k) {
            std::vector<I2cMessage> m{W(0x50, {uint8_t(k)}), R(0x50, 4)};
            if (b.bus.Transfer(m))
                failed.push_back(k);
        }
        return std::make_pair(failed, b.bus.InjectedNacks);
    };
    for (const int oneIn : {10, 100}) {
        SCOPED_TRACE(oneIn);
        const auto [failed, injected] = run(oneIn, 7);
        EXPECT_EQ(run(oneIn, 7).first, failed);
        EXPECT_NE(run(oneIn, 8).first, failed);
        // Every NACK fails its transfer, or one after it where this one had too few bytes.
        EXPECT_EQ(failed.size(), size_t(injected));
        EXPECT_GT(injected, 2000u / unsigned(oneIn) / 2);
        EXPECT_LT(injected, 2000u / unsigned(oneIn) * 2);
    }
    EXPECT_TRUE(run(0, 7).first.empty());

    Bus b;
    Eeprom& e = b.Add("AT24C02");
    e.RefuseAt = 0x23;
    e.WriteCycleUs = 0;
    struct Case {
        const char* what;
        std::vector<I2cMessage> messages;
        int error;
    };
    const Case cases[] = {
        {"a write up to it", {W(0x50, {0x20, 1, 2, 3})}, 0},
        {"a write over it", {W(0x50, {0x20, 1, 2, 3, 4})}, ENXIO},
        {"a read short of it", {W(0x50, {0x10}), R(0x50, 0x13)}, 0},
        {"a read over it", {W(0x50, {0x10}), R(0x50, 0x14)}, EIO},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<I2cMessage> m = k.messages;
        EXPECT_EQ(b.bus.Transfer(m), k.error);
    }
    // The write that failed left nothing: the chip lost it.
    EXPECT_EQ(e.Memory[0x20], 1);
    EXPECT_EQ(e.WrittenBytes, 3u);
}
