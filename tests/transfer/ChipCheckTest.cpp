// The check of the chip on the bus against the chosen row, in-process on
// virtual time through the simulated gateway: a right choice is never
// refused, whatever the contents; bytes that cannot tell say so; a chip that
// may be smaller than chosen is named, not refused. (The wrong choices, each
// way round and on every way onto the bus, are in the command line's tests.)
#include "support/PageText.h"
#include "support/SimRig.h"
#include "transfer/ChipCheck.h"

#include <gtest/gtest.h>

namespace {

// The gateway in front of `onBus`, the transfers as the core takes them.
struct Bus {
    explicit Bus(const chip& onBus) : sim(std::make_unique<Eeprom>(onBus)), link(sim, clock), gateway(link, 0), programmer(gateway) {}
    VirtualClock clock;
    GatewaySim sim;
    SimLink link;
    Gateway gateway;
    GatewayProgrammer programmer;
};

}  // namespace

TEST(ChipCheck, EveryRowOnItsOwnChipAgreesOrCannotTell)
{
    uint32_t salt = 4100;
    for (const CatalogueRow& row : ChipCatalogue::Rows()) {
        const chip& c = row.Row;
        SCOPED_TRACE(c.Name);
        struct Contents {
            const char* what;
            std::vector<uint8_t> bytes;
            ChipCheck::Verdict verdict;
        };
        const Contents contents[] = {
            {"random", RandomBytes(c.Size, salt++), ChipCheck::Verdict::Agrees},
            {"blank", std::vector<uint8_t>(size_t(c.Size), 0xFF), ChipCheck::Verdict::CannotTell},
            // A chip drives 00 at word 0: only one without a device address answers there.
            {"all 00", std::vector<uint8_t>(size_t(c.Size), 0x00),
             c.Bus.Address == 0 ? ChipCheck::Verdict::Agrees : ChipCheck::Verdict::CannotTell},
        };
        for (const Contents& k : contents) {
            SCOPED_TRACE(k.what);
            Bus bus(c);
            bus.sim.Chip().Memory = k.bytes;
            const ChipCheck check = CheckChip(bus.programmer, c);
            EXPECT_EQ(check.What, k.verdict) << check.Words.toStdString();
            if (k.verdict == ChipCheck::Verdict::CannotTell) {
                EXPECT_EQ(check.Words, QStringLiteral("the chip's addressing could not be checked"));
            }
            EXPECT_TRUE(check.SizeNote.isEmpty()) << check.SizeNote.toStdString();
            EXPECT_LE(check.BytesRead, 64);
            EXPECT_EQ(bus.sim.Chip().WrittenBytes, 0u);
            EXPECT_EQ(bus.sim.Chip().Memory, k.bytes);
        }
    }
}

// A smaller chip, or a larger one that holds a copy, reads the same half
// way up: reading cannot tell them apart, so the check says it and goes on.
TEST(ChipCheck, ASmallerChipIsNamedNotRefused)
{
    struct Case {
        const char* chosen;
        const char* onBus;
        const char* note;
    };
    const Case cases[] = {
        {"AT24C512", "AT24C256", "the chip reads the same at 0000 and 8000, as one of 32768 bytes would: its size could not be checked"},
        {"AT24C64", "AT24C32", "the chip reads the same at 0000 and 1000, as one of 4096 bytes would: its size could not be checked"},
        {"AT24C02", "AT24C01A", "the chip reads the same at 0000 and 0080, as one of 128 bytes would: its size could not be checked"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.chosen);
        const chip& onBus = Chip(k.onBus);
        Bus bus(onBus);
        bus.sim.Chip().Memory = RandomBytes(onBus.Size, 4200);
        const ChipCheck check = CheckChip(bus.programmer, Chip(k.chosen));
        EXPECT_EQ(check.What, ChipCheck::Verdict::Agrees);
        EXPECT_EQ(check.SizeNote, QLatin1String(k.note));
        EXPECT_LE(check.BytesRead, 64);
    }
}
