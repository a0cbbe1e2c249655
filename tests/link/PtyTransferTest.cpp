// Read chip and Write chip end to end: the real serial code on the
// simulator's pseudo-terminal, in real time.
#include "link/Gateway.h"
#include "link/SerialLink.h"
#include "support/PageText.h"
#include "support/PtyRig.h"
#include "transfer/ChipTransfer.h"
#include "view/BlankPages.h"

#include <gtest/gtest.h>

namespace {

struct Session {
    explicit Session(const char* chipName) : rig(chipName), c(ChipCatalogue::FindByName(chipName)->Row)
    {
        rig.Start();
        ok = link.Open(rig.Device(), 2) == SerialLink::OpenResult::Ok;
        BuildBlankPages({&page}, c.Size, nullptr);
    }
    PtyRig rig;
    const chip& c;
    SerialLink link;
    HexPage page;
    bool ok = false;
};

}  // namespace

TEST(PtyTransfer, EveryChipOverTheLine)
{
    uint32_t salt = 40;
    for (const CatalogueRow& row : ChipCatalogue::Rows()) {
        SCOPED_TRACE(row.Row.Name);
        Session s(row.Caption);
        ASSERT_TRUE(s.ok);
        Gateway g(s.link, RealClock::Instance(), 0);
        const auto image = RandomBytes(s.c.Size, salt++);
        {
            std::lock_guard<std::mutex> lock(s.rig.pty.Mutex());
            s.rig.sim.Chip().Memory = image;
        }
        ASSERT_EQ(ReadChip(g, s.c, s.page, nullptr).Result, TransferResult::Done);
        EXPECT_EQ(PageBytes(s.page, s.c.Size), image);

        // Page write where the chip takes it; byte write on the chips where it stays short.
        for (bool pageWrite : {true, false}) {
            if (pageWrite ? !s.c.PageWrite : (s.c.PageWrite && s.c.Size > 256) || s.c.Size > 1024)
                continue;
            const auto next = RandomBytes(s.c.Size, salt++);
            FillPage(s.page, next);
            ASSERT_EQ(WriteChip(g, s.c, pageWrite, s.page, nullptr).Result, TransferResult::Done);
            EXPECT_EQ(s.rig.Memory(), next) << (pageWrite ? "page write" : "byte write");
        }
        std::lock_guard<std::mutex> lock(s.rig.pty.Mutex());
        EXPECT_EQ(s.rig.sim.Chip().LostBytes, 0u);
    }
}

TEST(PtyTransfer, TracesAndWriteCycleWaitsOnTheLine)
{
    {
        Session s("AT24C02");
        Gateway g(s.link, RealClock::Instance(), 0);
        ReadChip(g, s.c, s.page, nullptr);
        auto p = s.rig.Packets();
        ASSERT_EQ(p.size(), 5u + 256u + 1u);
        EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + 5), (std::vector<std::string>{"20", "22 A0", "22 00", "20", "22 A1"}));
        EXPECT_EQ(p[5 + 254], "23");
        EXPECT_EQ(p[5 + 255], "24");
        EXPECT_EQ(p.back(), "21");
    }
    {
        Session s("PCF8598-C2");
        Gateway g(s.link, RealClock::Instance(), 0);
        WriteChip(g, s.c, true, s.page, nullptr);
        const auto t = s.rig.Trace();
        ASSERT_EQ(t.size(), 128u * 12u);
        for (size_t k = 1; k < 128; ++k) {
            EXPECT_EQ(t[k * 12 + 1].Text(), k < 32 ? "22 A0" : k < 64 ? "22 A2" : k < 96 ? "22 A4" : "22 A6");
            // 32 ms from the stop to the next start, less what the pseudo-terminal's
            // delivery may have held the stop back (exact on virtual time);
            // well above the 11 ms of the other chips either way.
            EXPECT_GE(t[k * 12].TimeUs - t[k * 12 - 1].TimeUs, 26000u) << k;
        }
    }
}

TEST(PtyTransfer, FailuresOnTheLine)
{
    {
        Session s("AT24C02");
        const auto image = RandomBytes(256, 77);
        {
            std::lock_guard<std::mutex> lock(s.rig.pty.Mutex());
            s.rig.sim.Chip().Memory = image;
            s.rig.sim.NoReplyAt = 10;
        }
        FillPage(s.page, std::vector<uint8_t>(256, 0x11));
        Gateway g(s.link, RealClock::Instance(), 0);
        EXPECT_EQ(ReadChip(g, s.c, s.page, nullptr).Result, TransferResult::ReplyMissing);
        const auto got = PageBytes(s.page, 256);
        for (int n = 0; n < 256; ++n)
            ASSERT_EQ(got[size_t(n)], n < 9 ? image[size_t(n)] : 0x11) << n;
        EXPECT_EQ(s.rig.Packets().back(), "23 (no reply)");
    }
    {
        Session s("AT24C02");
        {
            std::lock_guard<std::mutex> lock(s.rig.pty.Mutex());
            s.rig.pty.HangupAfter = 50;
        }
        Gateway g(s.link, RealClock::Instance(), 0);
        EXPECT_EQ(WriteChip(g, s.c, true, s.page, nullptr).Result, TransferResult::SendFailed);
        EXPECT_TRUE(s.rig.pty.HungUp());
    }
}
