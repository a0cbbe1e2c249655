// Read chip and Write chip end to end: the real serial code on the
// simulator's pseudo-terminal, in real time, on an unpaced line and on lines
// paced at both gateways' speeds behind a USB adapter (1 ms on every reply),
// with a gateway whose input buffer holds 32 bytes and whose bus runs at
// 100 kHz, and a chip whose write cycle is 10 ms.
#include "link/Gateway.h"
#include "link/SerialLink.h"
#include "support/Images.h"
#include "support/PageText.h"
#include "support/PtyRig.h"
#include "transfer/ChipTransfer.h"
#include "view/BlankPages.h"

#include <gtest/gtest.h>

namespace {

struct Line {
    const char* name;
    int baud;     // the simulator's pace; 0: none
    int hardware; // the gateway model the program is set to
    uint64_t latencyUs;
    size_t inputBuffer;
    uint64_t busByteUs;
};

const Line kLines[] = {{"Unpaced", 0, 2, 0, 0, 0},
                       {"ZT2295_250000", 250000, 2, 1000, 32, 90},
                       {"ZT2271_115200", 115200, 1, 1000, 32, 90}};

struct Session {
    Session(const char* chipName, const Line& line)
        : rig(chipName, line.baud), c(ChipCatalogue::FindByName(chipName)->Row)
    {
        rig.pty.LatencyUs = line.latencyUs;
        rig.pty.InputBuffer = line.inputBuffer;
        rig.pty.BusByteUs = line.busByteUs;
        rig.Start();
        ok = rig.opened && link.Open(rig.Device(), GatewayModels::ById(line.hardware)) == SerialLink::OpenResult::Ok;
    }
    void SetMemory(const std::vector<uint8_t>& image)
    {
        std::lock_guard<std::mutex> lock(rig.pty.Mutex());
        rig.sim.Chip().Memory = image;
    }
    PtyRig rig;
    const chip& c;
    SerialLink link;
    BufferImage image{c.Size}; // blank, as a new page is
    bool ok = false;
};

class PtyTransfer : public ::testing::TestWithParam<Line> {};

}  // namespace

TEST_P(PtyTransfer, EveryChipReadsAndWritesWithNothingLost)
{
    const Line& line = GetParam();
    uint32_t salt = 40;
    for (const CatalogueRow& row : ChipCatalogue::Rows()) {
        SCOPED_TRACE(row.Row.Name);
        Session s(row.Caption, line);
        ASSERT_TRUE(s.ok) << s.rig.openError;
        Gateway g(s.link, 0);
        const auto image = RandomBytes(s.c.Size, salt++);
        s.SetMemory(image);
        ASSERT_EQ(ReadChip(g, s.c, s.image, nullptr).Result, TransferResult::Done);
        EXPECT_EQ(Vec(s.image, s.c.Size), image);

        // Page write of every page size; byte write where it stays short
        // (12 ms a byte: the big chips' byte writes are checked on virtual
        // time), on the paced lines, where the waits matter.
        for (bool pageWrite : {true, false}) {
            if (pageWrite ? !s.c.PageWrite : line.baud == 0 || (s.c.Size > 256 && row.Row.Type != 8))
                continue;
            const auto next = RandomBytes(s.c.Size, salt++);
            Fill(s.image, next);
            ASSERT_EQ(WriteChip(g, s.c, pageWrite, s.image.Data(), nullptr).Result, TransferResult::Done);
            EXPECT_EQ(s.rig.Memory(), next) << (pageWrite ? "page write" : "byte write");
        }
        EXPECT_EQ(s.rig.Losses(), "");
    }
}

TEST_P(PtyTransfer, TracesAndWriteCycleWaitsOnTheWire)
{
    const Line& line = GetParam();
    {
        Session s("AT24C02", line);
        Gateway g(s.link, 0);
        ReadChip(g, s.c, s.image, nullptr);
        auto p = s.rig.Packets();
        ASSERT_EQ(p.size(), 5u + 256u + 1u);
        EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + 5), (std::vector<std::string>{"20", "22 A0", "22 00", "20", "22 A1"}));
        EXPECT_EQ(p[5 + 254], "23");
        EXPECT_EQ(p[5 + 255], "24");
        EXPECT_EQ(p.back(), "21");
    }
    // From the stop's last bit on the line to the next start: the chip's
    // whole cycle (32 ms for a PCF page, 11 ms otherwise), whatever a page
    // takes on the wire.
    struct Case {
        const char* chip;
        bool pageWrite;
        size_t packetsPerTransfer;
        uint64_t cycleUs;
    };
    for (const Case& c : {Case{"PCF8598-C2", true, 12, 32000}, Case{"AT24C512", true, 133, 11000}, Case{"AT24C02", false, 5, 11000}}) {
        SCOPED_TRACE(c.chip);
        Session s(c.chip, line);
        Gateway g(s.link, 0);
        std::vector<uint8_t> image(size_t(s.c.Size), 0x5A);
        Fill(s.image, image);
        ASSERT_EQ(WriteChip(g, s.c, c.pageWrite, s.image.Data(), nullptr).Result, TransferResult::Done);
        const auto t = s.rig.Trace();
        const size_t transfers = size_t(s.c.Size) / (c.pageWrite ? size_t(s.c.PageSize) : 1);
        ASSERT_EQ(t.size(), transfers * c.packetsPerTransfer);
        for (size_t k = 1; k < transfers; ++k) {
            const size_t start = k * c.packetsPerTransfer;
            ASSERT_EQ(t[start - 1].Text(), "21");
            ASSERT_GE(t[start].TimeUs - t[start - 1].TimeUs, c.cycleUs) << k;
        }
        if (std::string(c.chip) == "PCF8598-C2") {
            for (size_t k = 0; k < transfers; ++k)
                EXPECT_EQ(t[k * 12 + 1].Text(), k < 32 ? "22 A0" : k < 64 ? "22 A2" : k < 96 ? "22 A4" : "22 A6");
        }
        EXPECT_EQ(s.rig.Memory(), image);
        EXPECT_EQ(s.rig.Losses(), "");
    }
}

// The window of reads in flight is what keeps a read fast through an
// adapter; the default fits a 32-byte gateway buffer, a wider one would not.
TEST_P(PtyTransfer, ReadWindowAgainstTheGatewaysBuffer)
{
    const Line& line = GetParam();
    if (!line.inputBuffer)
        GTEST_SKIP() << "no input buffer on an unpaced line";
    Session s("AT24C256", line);
    const auto image = RandomBytes(s.c.Size, 5);
    s.SetMemory(image);
    Gateway g(s.link, 0);
    ASSERT_EQ(ReadChip(g, s.c, s.image, nullptr).Result, TransferResult::Done);
    EXPECT_EQ(Vec(s.image, s.c.Size), image);
    EXPECT_EQ(s.rig.Losses(), "");

    // Where the bus is slower than the line, read commands pile up in the
    // gateway's buffer as far as the window lets them.
    if (line.busByteUs <= 11000000u / unsigned(line.baud))
        return;
    g.ReadWindow = 96;
    const TransferOutcome r = ReadChip(g, s.c, s.image, nullptr);
    EXPECT_NE(r.Result, TransferResult::Done);
    std::lock_guard<std::mutex> lock(s.rig.pty.Mutex());
    EXPECT_GT(s.rig.pty.OverflowBytes, 0u);
}

TEST_P(PtyTransfer, FailuresOnTheLine)
{
    const Line& line = GetParam();
    // No reply to the 10th read command: one command at a time, bytes 0 to 8
    // are in the page; with several in flight, none is known to be in place.
    for (int window : {1, Gateway::DefaultReadWindow}) {
        SCOPED_TRACE(window);
        Session s("AT24C02", line);
        const auto image = RandomBytes(256, 77);
        s.SetMemory(image);
        {
            std::lock_guard<std::mutex> lock(s.rig.pty.Mutex());
            s.rig.sim.NoReplyAt = 10;
        }
        Fill(s.image, std::vector<uint8_t>(256, 0x11));
        Gateway g(s.link, 0);
        g.ReadWindow = window;
        const TransferOutcome r = ReadChip(g, s.c, s.image, nullptr);
        EXPECT_EQ(r.Result, TransferResult::ReplyMissing);
        const int kept = window == 1 ? 9 : 0;
        EXPECT_EQ(r.Address, kept);
        const auto got = Vec(s.image, 256);
        for (int n = 0; n < 256; ++n)
            ASSERT_EQ(got[size_t(n)], n < kept ? image[size_t(n)] : 0x11) << n;
        EXPECT_EQ(s.rig.Packets()[5 + 9], "23 (no reply)");
    }
    {
        Session s("AT24C02", line);
        {
            std::lock_guard<std::mutex> lock(s.rig.pty.Mutex());
            s.rig.pty.HangupAfter = 50;
        }
        Gateway g(s.link, 0);
        EXPECT_EQ(WriteChip(g, s.c, true, s.image.Data(), nullptr).Result, TransferResult::SendFailed);
        EXPECT_TRUE(s.rig.pty.HungUp());
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PtyTransfer, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<Line>& i) { return std::string(i.param.name); });
