// The CH341's stream engine on a bus of chip models, packet by packet.
#include "sim/Ch341Engine.h"

#include "chips/ChipCatalogue.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

struct Rig {
    I2cBus bus;
    Ch341Engine engine{bus};
    Eeprom& chip;
    uint64_t at = 1000;
    explicit Rig(const char* name = "AT24C64") : chip(bus.Add(ChipCatalogue::FindByName(name)->Row))
    {
        for (size_t k = 0; k < chip.Memory.size(); ++k)
            chip.Memory[k] = uint8_t(k * 7 + 3);
    }
    Bytes Run(const Bytes& packet) { return engine.Packet(packet.data(), packet.size(), at); }
};

}  // namespace

// A read as a driver sends it: the address bytes with their status bytes,
// the memory address, a repeated start, reads that end unacknowledged.
TEST(Ch341Engine, ReadsWritesAndTellsWhoAcknowledged)
{
    Rig r;
    Bytes a = r.Run({0xAA, 0x74, 0x80, 0xA0, 0x82, 0x01, 0x00, 0x74, 0x80, 0xA1, 0xC3, 0xC0, 0x75, 0x00});
    ASSERT_EQ(a.size(), 6u);
    EXPECT_FALSE(a[0] & 0x80);
    EXPECT_FALSE(a[1] & 0x80);
    EXPECT_EQ(Bytes(a.begin() + 2, a.end()), Bytes(r.chip.Memory.begin() + 0x100, r.chip.Memory.begin() + 0x104));
    // Nobody at 0x52: bit 7 of its status byte, and the bus reads high.
    a = r.Run({0xAA, 0x74, 0x80, 0xA5, 0xC1, 0xC0, 0x75});
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(a[0] & 0x80);
    EXPECT_EQ(a[1], 0xFF);
    // A write takes effect at its stop; the chip then does not answer while it writes.
    a = r.Run({0xAA, 0x74, 0x80, 0xA0, 0x84, 0x00, 0x20, 0x11, 0x22, 0x75, 0x74, 0x80, 0xA0, 0x75});
    ASSERT_EQ(a.size(), 2u);
    EXPECT_FALSE(a[0] & 0x80);
    EXPECT_TRUE(a[1] & 0x80);
    EXPECT_EQ(r.chip.Memory[0x20], 0x11);
    EXPECT_EQ(r.chip.Memory[0x21], 0x22);
    EXPECT_EQ(r.engine.Counters.WriteCycles, 1u);
    EXPECT_EQ(r.engine.Counters.FirstPollsBusy, 1u);
    EXPECT_TRUE(r.engine.Faults.empty()) << r.engine.Faults[0];

    // The X24C01's word address goes first, where others take their device address.
    Rig x("X24C01");
    a = x.Run({0xAA, 0x74, 0x80, uint8_t(5 << 1 | 1), 0xC2, 0xC0, 0x75});
    ASSERT_EQ(a.size(), 4u);
    EXPECT_FALSE(a[0] & 0x80);
    EXPECT_EQ(Bytes(a.begin() + 1, a.end()), Bytes(x.chip.Memory.begin() + 5, x.chip.Memory.begin() + 8));
    EXPECT_TRUE(x.engine.Faults.empty());
}

// Paced, the bus takes its bits at the clock set, and the waits their time.
TEST(Ch341Engine, PacedPacketsTakeTheBusTime)
{
    struct Case {
        Bytes packet;
        double us;
    };
    const Case cases[] = {
        {{0xAA, 0x74, 0x80, 0xA0, 0x75}, 110},         // start, 9 bits, stop at 100 kHz
        {{0xAA, 0x62, 0x74, 0x80, 0xA0, 0x75}, 27.5},  // at 400 kHz
        {{0xAA, 0x60, 0x74, 0x83, 0xA0, 0, 0, 0x75}, 1450}, // 29 bits at 20 kHz
        {{0xAA, 0x4A}, 10},
        {{0xAA, 0x52, 0x43}, 2003},
    };
    for (const Case& k : cases) {
        Rig r;
        r.engine.Paced = true;
        const uint64_t before = r.at;
        r.Run(k.packet);
        EXPECT_NEAR(double(r.at - before), k.us, 1.0);
    }
    Rig unpaced;
    unpaced.Run({0xAA, 0x74, 0x80, 0xA0, 0x75, 0x55});
    EXPECT_EQ(unpaced.at, 1000u);
}

// What a well-formed stream never does is a fault of the one that sent it.
TEST(Ch341Engine, MalformedStreamsAreFaults)
{
    struct Case {
        Bytes packet;
        const char* fault;
    };
    const Case cases[] = {
        {{0xAA, 0x74, 0x83, 0xA0, 0x00}, "runs past its packet's end"},
        {{0xAA, 0x74, 0x80}, "0x80 ends its packet"},
        {{0xAA, 0x74, 0x80, 0xA1, 0xC2, 0x75}, "a stop while the chip is sending"},
        {{0xAA, 0x74, 0x80, 0xA1, 0x74}, "a start while the chip is sending"},
        {{0xAA, 0x74, 0x80, 0xA1, 0x80, 0x00}, "a byte sent while the chip is sending"},
        {{0xAA, 0x74, 0xA5}, "an unknown sub-command 0xA5"},
        {{0xAA, 0xE4}, "an unknown sub-command 0xE4"},
        {{0xAA, 0x64}, "an unknown sub-command 0x64"},
        {{0x55, 0x74, 0x75}, "does not open with 0xAA"},
        {{0xAA, 0x80, 0xA0}, "outside a start and a stop"},
        {{0xAA, 0xC1}, "outside a start and a stop"},
        {{0xAA, 0x74, 0x80, 0xA1, 0xE0, 0xC0, 0x75}, "34 answers in one packet"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fault);
        Rig r;
        r.Run(k.packet);
        ASSERT_EQ(r.engine.Faults.size(), 1u);
        EXPECT_NE(r.engine.Faults[0].find(k.fault), std::string::npos) << r.engine.Faults[0];
    }
}
