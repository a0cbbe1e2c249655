// The connect set-up exchange through the real serial code on the simulator's pty.
#include "link/Gateway.h"
#include "link/SerialLink.h"
#include "support/PtyRig.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

namespace {

using Packets = std::vector<std::string>;

SetupResult Connect(PtyRig& rig, int hardware, int delayMs = 0)
{
    SerialLink link;
    if (link.Open(rig.Device(), GatewayModels::ById(hardware)) != SerialLink::OpenResult::Ok)
        return SetupResult::SetupSendFailed;
    Gateway g(link, delayMs);
    return g.RunSetup(GatewayModels::ById(hardware));
}

}  // namespace

TEST(GatewaySetup, PacketsByModelAndRegisterValues)
{
    struct Case {
        int hardware;
        uint8_t portc, ddrc;
        Packets packets;
        uint8_t portcAfter, ddrcAfter;
    };
    const Case cases[] = {
        {1, 0xFF, 0x00, {"0A 08 01"}, 0xFF, 0x00},
        {2, 0xFF, 0x00, {"0A 08 01", "12", "11 FB", "10", "0F 04"}, 0xFB, 0x04},
        {2, 0x04, 0x04, {"0A 08 01", "12", "11 00", "10", "0F 04"}, 0x00, 0x04},
        {2, 0x00, 0xF0, {"0A 08 01", "12", "11 00", "10", "0F F4"}, 0x00, 0xF4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hardware);
        PtyRig rig;
        ASSERT_TRUE(rig.opened) << rig.openError;
        rig.sim.Portc = c.portc;
        rig.sim.Ddrc = c.ddrc;
        rig.Start();
        EXPECT_EQ(Connect(rig, c.hardware), SetupResult::Ok);
        EXPECT_EQ(rig.Packets(), c.packets);
        EXPECT_EQ(rig.sim.Portc, c.portcAfter);
        EXPECT_EQ(rig.sim.Ddrc, c.ddrcAfter);
        EXPECT_EQ(rig.sim.ReadCommands, c.hardware == 2 ? 2u : 0u);
    }
}

TEST(GatewaySetup, FailuresStopTheExchange)
{
    {
        PtyRig rig;
        rig.sim.NoReplyAt = 1; // PORTC is never answered
        rig.Start();
        EXPECT_EQ(Connect(rig, 2), SetupResult::PortcReadFailed);
        EXPECT_EQ(rig.Packets(), (Packets{"0A 08 01", "12 (no reply)"}));
    }
    {
        PtyRig rig;
        rig.sim.NoReplyAt = 2; // DDRC is never answered
        rig.Start();
        EXPECT_EQ(Connect(rig, 2), SetupResult::DdrcReadFailed);
        EXPECT_EQ(rig.Packets(), (Packets{"0A 08 01", "12", "11 FB", "10 (no reply)"}));
    }
    {
        // A gateway that hangs up after the set-up command.
        PtyRig rig;
        rig.pty.HangupAfter = 1;
        rig.Start();
        const SetupResult r = Connect(rig, 2);
        EXPECT_TRUE(r == SetupResult::PortcRequestFailed || r == SetupResult::PortcReadFailed) << int(r);
    }
}

// The pauses of the exchange on the wire, in-process on virtual time.
TEST(GatewaySetupTiming, DelayFallsWhereItBelongs)
{
    Rig rig(Chip("AT24C02"), 10);
    ASSERT_EQ(rig.gateway.RunSetup(GatewayModels::ById(2)), SetupResult::Ok);
    ASSERT_EQ(rig.Packets(), (std::vector<std::string>{"0A 08 01", "12", "11 FB", "10", "0F 04"}));
    // 0A ... 12: one pause; 12 ... 11: a pause, the reply, a pause; 11 ... 10: none; 10 ... 0F: two.
    // Each pause is a gap on the wire; a packet is stamped when its last byte is in.
    const uint64_t byte = rig.link.ByteUs;
    EXPECT_EQ(rig.GapBefore(1), 10000 + byte);
    EXPECT_EQ(rig.GapBefore(2), 20000 + 2 * byte);
    EXPECT_EQ(rig.GapBefore(3), byte);
    EXPECT_EQ(rig.GapBefore(4), 20000 + 2 * byte);
}
