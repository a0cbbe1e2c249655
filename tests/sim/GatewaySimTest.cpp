// The simulated gateway's command stream.
#include "chips/ChipCatalogue.h"
#include "sim/GatewaySim.h"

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
