// The simulated gateway's command stream, and how it times what reaches it.
#include "chips/ChipCatalogue.h"
#include "sim/GatewaySim.h"
#include "sim/PtyGateway.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GatewaySim, UnknownCodesAndTruncatedPacketsAreTracedAndServingGoesOn)
{
    GatewaySim sim(std::make_unique<Eeprom>(ChipCatalogue::Default().Row));
    std::vector<uint8_t> out;
    const uint8_t stream[] = {0x77, 0x12, 0xEE, 0x10, 0x22};
    sim.Feed(stream, sizeof stream, 5, out);
    sim.EndOfStream(6);
    std::vector<std::string> got;
    for (const auto& p : sim.Trace)
        got.push_back(p.Text());
    EXPECT_EQ(got, (std::vector<std::string>{"77 (unknown command)", "12", "EE (unknown command)", "10", "22 (truncated)"}));
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0x00}));
}

// With no send times, the gateway knows only when bytes reached it: a stop
// is taken as sent when the line was last seen empty, so a gateway that was
// not looking while the client waited out the write cycle loses nothing,
// and one that was looking still finds a client that did not wait.
TEST(PtyGateway, UntimedWriteCycleCountsFromWhenTheLineWasLastSeenEmpty)
{
    struct Case {
        const char* what;
        uint64_t emptyAtUs, stopArrivesUs, nextArrivesUs;
        bool lost;
    };
    const std::vector<uint8_t> page = {0x20, 0x22, 0xA0, 0x22, 0x00, 0x22, 0x11, 0x22, 0x22, 0x21};
    const std::vector<uint8_t> next = {0x20, 0x22, 0xA0, 0x22, 0x10, 0x22, 0x33, 0x21};
    for (const Case& c : {Case{"handed on late after the wait", 0, 9000, 10500, false},
                          Case{"seen at once, no wait", 8990, 9000, 9200, true},
                          Case{"seen at once, the wait kept", 8990, 9000, 19100, false}}) {
        SCOPED_TRACE(c.what);
        GatewaySim sim(std::make_unique<Eeprom>(ChipCatalogue::FindByName("AT24C02")->Row));
        sim.Chip().WriteCycleUs = 10000;
        PtyGateway pty(sim);
        pty.Arrived(page.data(), page.size(), c.emptyAtUs, c.stopArrivesUs);
        pty.Arrived(next.data(), next.size(), c.stopArrivesUs, c.nextArrivesUs);
        EXPECT_EQ(sim.Chip().Memory[0], 0x11);
        EXPECT_EQ(sim.Chip().Memory[1], 0x22);
        EXPECT_EQ(sim.Chip().Memory[0x10], c.lost ? 0xFF : 0x33);
        EXPECT_EQ(sim.Chip().LostBytes > 0, c.lost);
    }
}
