// The CH341A's command stream as the program packs it, carried out by the
// simulator's stream engine: packets it parses without a fault, answers
// where the stream says they stand, and IN transfers that take them whole.
#include "link/Ch341Stream.h"
#include "sim/Ch341Engine.h"

#include "chips/ChipCatalogue.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

struct Carried {
    Bytes Answers;
    std::vector<size_t> PacketAnswers;
    bool TransfersWhole = true; // each IN transfer got exactly its length, ending where a short packet ends it
};

// The OUT transfer cut into USB packets as the bus carries it, each through
// the engine; then the IN transfers of the stream take the answer packets.
Carried Carry(const Ch341Stream& s, Ch341Engine& engine)
{
    const Bytes out = s.Out();
    std::vector<Bytes> packets;
    uint64_t at = 0;
    for (size_t k = 0; k < out.size(); k += 32) {
        Bytes a = engine.Packet(out.data() + k, std::min<size_t>(32, out.size() - k), at);
        if (!a.empty())
            packets.push_back(a);
    }
    Carried c;
    size_t next = 0;
    for (int length : s.InTransfers()) {
        size_t got = 0;
        while (next < packets.size()) {
            const Bytes& p = packets[next++];
            c.PacketAnswers.push_back(p.size());
            c.Answers.insert(c.Answers.end(), p.begin(), p.end());
            got += p.size();
            if (p.size() < 32 || got >= size_t(length))
                break;
        }
        c.TransfersWhole = c.TransfersWhole && got == size_t(length);
    }
    c.TransfersWhole = c.TransfersWhole && next == packets.size();
    return c;
}

}  // namespace

// Reads of every length that matters around a packet's 32 answers, as the
// programmer makes them: the address bytes with their status, the memory
// address, the data, all but the last byte acknowledged.
TEST(Ch341Stream, ReadsComeBackWholeAndInPlace)
{
    for (const char* name : {"AT24C512", "AT24C02", "X24C01"}) {
        for (int n : {1, 2, 29, 30, 31, 32, 33, 62, 63, 64, 128, 255, 256, 257, 1000}) {
            const chip& c = ChipCatalogue::FindByName(name)->Row;
            if (n > c.Size)
                continue;
            SCOPED_TRACE(std::string(name) + " " + std::to_string(n));
            I2cBus bus;
            Eeprom& e = bus.Add(c);
            for (size_t k = 0; k < e.Memory.size(); ++k)
                e.Memory[k] = uint8_t(k * 13 + 1);
            Ch341Engine engine(bus);
            Ch341Stream s;
            s.Speed(Ch341Stream::SpeedCode(400));
            std::vector<int> statuses;
            s.Start();
            if (c.Bus.Address) {
                statuses.push_back(s.SendChecked(0xA0));
                s.Send(c.AddrBytes == 2 ? Bytes{0x00, 0x00} : Bytes{0x00});
                s.Start();
                statuses.push_back(s.SendChecked(0xA1));
            } else {
                statuses.push_back(s.SendChecked(0x01));
            }
            const int data = s.Read(n);
            s.Stop();
            ASSERT_EQ(s.Answers(), int(statuses.size()) + n);

            const Carried got = Carry(s, engine);
            EXPECT_TRUE(engine.Faults.empty()) << engine.Faults[0];
            EXPECT_TRUE(got.TransfersWhole);
            ASSERT_EQ(got.Answers.size(), size_t(s.Answers()));
            for (int at : statuses)
                EXPECT_TRUE(Ch341Stream::Acknowledged(got.Answers[size_t(at)]));
            EXPECT_EQ(Bytes(got.Answers.begin() + data, got.Answers.end()), Bytes(e.Memory.begin(), e.Memory.begin() + n));
            EXPECT_EQ(engine.Khz(), 400);
            // Every packet but the last of a read is full: the fewest packets, and one IN transfer.
            for (size_t k = 0; k + 1 < got.PacketAnswers.size(); ++k)
                EXPECT_EQ(got.PacketAnswers[k], 32u);
            EXPECT_EQ(s.InTransfers().size(), 1u);
        }
    }
}

// A page write sends its bytes raw across packets; the poll after its stop
// has a status byte of its own, in a transfer of its own.
TEST(Ch341Stream, PageWritesSpanPacketsAndThePollAnswersApart)
{
    const chip& c = ChipCatalogue::FindByName("AT24C512")->Row;
    I2cBus bus;
    Eeprom& e = bus.Add(c);
    Ch341Engine engine(bus);
    Bytes page(128);
    for (size_t k = 0; k < page.size(); ++k)
        page[k] = uint8_t(0x80 ^ k);
    Ch341Stream s;
    s.Start();
    const int selected = s.SendChecked(0xA0);
    s.Send({0x12, 0x00});
    s.Send(page);
    s.Stop();
    s.Start();
    const int poll = s.SendChecked(0xA0);
    s.Stop();
    EXPECT_EQ(s.InTransfers(), (std::vector<int>{1, 1}));
    EXPECT_EQ(size_t(s.Packets()), (s.Out().size() + 31) / 32);

    const Carried got = Carry(s, engine);
    EXPECT_TRUE(engine.Faults.empty()) << engine.Faults[0];
    EXPECT_TRUE(got.TransfersWhole);
    EXPECT_TRUE(Ch341Stream::Acknowledged(got.Answers[size_t(selected)]));
    EXPECT_FALSE(Ch341Stream::Acknowledged(got.Answers[size_t(poll)])); // writing
    EXPECT_EQ(Bytes(e.Memory.begin() + 0x1200, e.Memory.begin() + 0x1280), page);
}
