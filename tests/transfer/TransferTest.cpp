// Read chip and Write chip against the simulated gateway, in-process on
// virtual time (the same transfers over a real pseudo-terminal are in
// link_tests).
#include "chips/ChipCatalogue.h"
#include "support/SimRig.h"
#include "support/Images.h"
#include "support/PageText.h"
#include "transfer/ChipTransfer.h"
#include "transfer/ProvenRead.h"
#include "view/BlankPages.h"
#include "view/PageImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> Repeat(const std::string& s, int n) { return std::vector<std::string>(size_t(n), s); }

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string Hex2(int v)
{
    char b[3];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

}  // namespace

TEST(Transfer, EveryChipReadsAndWritesExactly)
{
    uint32_t salt = 1;
    for (const CatalogueRow* r : ChipCatalogue::All()) {
        const CatalogueRow& row = *r;
        const chip& c = row.Row;
        SCOPED_TRACE(c.Name);
        Rig rig(c);
        const auto image = RandomBytes(c.Size, salt++);
        rig.sim.Chip().Memory = image;
        ASSERT_EQ(ReadChip(rig.gateway, c, rig.image, nullptr).Result, TransferResult::Done);
        EXPECT_EQ(Vec(rig.image), image);

        for (bool pageWrite : {true, false}) {
            if (pageWrite && !c.PageWrite)
                continue;
            const auto next = RandomBytes(c.Size, salt++);
            Fill(rig.image, next);
            const QByteArray before = rig.image.Data();
            // The range the factory protects keeps what it held.
            auto held = next;
            for (int n = c.Factory.ProtectFrom; n < c.Factory.ProtectTo; ++n)
                held[size_t(n)] = rig.sim.Chip().Memory[size_t(n)];
            ASSERT_EQ(WriteChip(rig.gateway, c, pageWrite, rig.image.Data(), nullptr).Result, TransferResult::Done);
            EXPECT_EQ(rig.sim.Chip().Memory, held) << (pageWrite ? "page write" : "byte write");
            EXPECT_EQ(rig.image.Data(), before);
        }
        EXPECT_EQ(rig.sim.Chip().LostBytes, 0u);
        EXPECT_EQ(rig.sim.Chip().NackedBytes, 0u);
    }
}

TEST(Transfer, ReadPacketTraces)
{
    {
        Rig rig(Chip("AT24C02"));
        ReadChip(rig.gateway, rig.c, rig.image, nullptr);
        EXPECT_EQ(rig.Packets(), Join({{"20", "22 A0", "22 00", "20", "22 A1"}, Repeat("23", 255), {"24", "21"}}));
    }
    {
        Rig rig(Chip("X24C01"));
        ReadChip(rig.gateway, rig.c, rig.image, nullptr);
        EXPECT_EQ(rig.Packets(), Join({{"20", "22 01"}, Repeat("23", 127), {"24", "21"}}));
    }
    struct Blocks {
        const char* chip;
        std::vector<std::string> devices; // write and read address of each block
    };
    for (const Blocks& b : {Blocks{"AT24C16A", {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "AA", "AB", "AC", "AD", "AE", "AF"}},
                            Blocks{"SDA2546", {"A2", "A3", "A6", "A7"}}}) {
        SCOPED_TRACE(b.chip);
        Rig rig(Chip(b.chip));
        ReadChip(rig.gateway, rig.c, rig.image, nullptr);
        std::vector<std::string> want;
        for (size_t i = 0; i < b.devices.size(); i += 2)
            want = Join({want, {"20", "22 " + b.devices[i], "22 00", "20", "22 " + b.devices[i + 1]}, Repeat("23", 255), {"24", "21"}});
        EXPECT_EQ(rig.Packets(), want);
    }
    {
        Rig rig(Chip("AT24C512"));
        ReadChip(rig.gateway, rig.c, rig.image, nullptr);
        const auto p = rig.Packets();
        EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + 7), (std::vector<std::string>{"20", "22 A0", "22 00", "22 00", "20", "22 A1", "23"}));
        EXPECT_EQ(p.size(), 6u + 65536u + 1u);
        EXPECT_GE(rig.GapBefore(3), 1000u); // the extra millisecond between the address bytes
        EXPECT_LT(rig.GapBefore(4), 1000u);
    }
}

TEST(Transfer, WritePacketTraces)
{
    {
        Rig rig(Chip("AT24C02"));
        WriteChip(rig.gateway, rig.c, true, rig.image.Data(), nullptr);
        const auto p = rig.Packets();
        ASSERT_EQ(p.size(), 32u * 12u);
        for (int k = 0; k < 32; ++k) {
            const auto page = std::vector<std::string>(p.begin() + k * 12, p.begin() + k * 12 + 12);
            EXPECT_EQ(page, Join({{"20", "22 A0", "22 " + Hex2(8 * k)}, Repeat("22 FF", 8), {"21"}}));
            if (k) {
                EXPECT_GE(rig.GapBefore(size_t(k * 12)), 11000u);
            }
        }
    }
    {
        // Page 16 of the AT24C16A goes to device A2, offset 00.
        Rig rig(Chip("AT24C16A"));
        WriteChip(rig.gateway, rig.c, true, rig.image.Data(), nullptr);
        const auto p = rig.Packets();
        EXPECT_EQ(p[16 * 20 + 1], "22 A2");
        EXPECT_EQ(p[16 * 20 + 2], "22 00");
        EXPECT_EQ(p[127 * 20 + 1], "22 AE");
        EXPECT_EQ(p[127 * 20 + 2], "22 F0");
    }
    {
        Rig rig(Chip("AT24C512"));
        WriteChip(rig.gateway, rig.c, true, rig.image.Data(), nullptr);
        const auto p = rig.Packets();
        const size_t per = 128 + 5;
        ASSERT_EQ(p.size(), 512 * per);
        for (int k : {0, 1, 2, 511}) {
            EXPECT_EQ(p[k * per + 1], "22 A0");
            EXPECT_EQ(p[k * per + 2], "22 " + Hex2((k * 128) >> 8));
            EXPECT_EQ(p[k * per + 3], "22 " + Hex2(k * 128));
            EXPECT_LT(rig.GapBefore(k * per + 3), 1000u); // no extra pause in a page write
        }
    }
    {
        Rig rig(Chip("PCF8598-C2"));
        WriteChip(rig.gateway, rig.c, true, rig.image.Data(), nullptr);
        const auto p = rig.Packets();
        ASSERT_EQ(p.size(), 128u * 12u);
        for (int k = 0; k < 128; ++k) {
            EXPECT_EQ(p[k * 12 + 1], "22 " + Hex2(0xA0 | ((k / 32) * 2)));
            if (k) {
                EXPECT_GE(rig.GapBefore(size_t(k * 12)), 32000u);
            }
        }
    }
    {
        Rig rig(Chip("SDA2586"));
        WriteChip(rig.gateway, rig.c, false, rig.image.Data(), nullptr);
        const auto p = rig.Packets();
        ASSERT_EQ(p.size(), 1024u * 5u);
        for (int n : {0, 255, 256, 511, 512, 767, 768, 1023}) {
            EXPECT_EQ(p[n * 5 + 1], "22 " + Hex2(0xA2 | ((n / 256) * 4)));
            EXPECT_EQ(p[n * 5 + 2], "22 " + Hex2(n % 256));
        }
    }
    {
        Rig rig(Chip("AT24C256"));
        rig.image.Set(0x1234, 0x5A);
        WriteChip(rig.gateway, rig.c, false, rig.image.Data(), nullptr);
        const auto p = rig.Packets();
        const size_t i = 0x1234 * 6;
        EXPECT_EQ(std::vector<std::string>(p.begin() + long(i), p.begin() + long(i) + 6),
                  (std::vector<std::string>{"20", "22 A0", "22 12", "22 34", "22 5A", "21"}));
        EXPECT_GE(rig.GapBefore(i + 3), 1000u);
        EXPECT_GE(rig.GapBefore(i + 6), 11000u);
    }
    {
        // The X24C01 writes its four-byte pages to the word address a << 1.
        Rig rig(Chip("X24C01"));
        WriteChip(rig.gateway, rig.c, true, rig.image.Data(), nullptr);
        const auto p = rig.Packets();
        ASSERT_EQ(p.size(), 32u * 7u);
        EXPECT_EQ(std::vector<std::string>(p.begin() + 7, p.begin() + 14),
                  (std::vector<std::string>{"20", "22 08", "22 FF", "22 FF", "22 FF", "22 FF", "21"}));
    }
}

TEST(Transfer, DelayFollowsEveryCommand)
{
    Rig rig(Chip("AT24C01A"), 5);
    std::vector<int> progress;
    ReadChip(rig.gateway, rig.c, rig.image, [&](int v) { progress.push_back(v); });
    for (size_t i = 1; i < rig.sim.Trace.size(); ++i)
        EXPECT_GE(rig.GapBefore(i), 5000u);
    // Progress names the address of each byte as it arrives.
    ASSERT_EQ(progress.size(), 128u);
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ(progress[size_t(n)], n);
}

// A missing reply or a byte nobody asked for ends a read with an error,
// and the page keeps only bytes known to be in their places: one command
// at a time, everything before the failure; with several in flight, up to
// the last whole stretch of 1024; after a stray byte, nothing of the read.
TEST(Transfer, ReadFailuresKeepOnlyWhatIsSurelyRead)
{
    struct Case {
        const char* chip;
        int window;
        uint64_t noReplyAt;  // 1-based read command left unanswered; 0: none
        uint64_t noiseAfter; // a stray byte after this read command; 0: none
        TransferResult result;
        int kept; // bytes of the new image in the page, from 0
        int address;
    };
    const Case cases[] = {
        {"AT24C02", 1, 10, 0, TransferResult::ReplyMissing, 9, 9},
        {"AT24C02", 32, 10, 0, TransferResult::ReplyMissing, 0, 0},
        {"AT24C512", 32, 3000, 0, TransferResult::ReplyMissing, 2048, 2048},
        {"AT24C512", 1, 3000, 0, TransferResult::ReplyMissing, 2999, 2999},
        {"AT24C04", 32, 300, 0, TransferResult::ReplyMissing, 256, 256},
        {"AT24C02", 1, 0, 100, TransferResult::ReplyUnexpected, 0, 0},
        {"AT24C02", 32, 0, 100, TransferResult::ReplyUnexpected, 0, 0},
        {"AT24C04", 1, 0, 300, TransferResult::ReplyUnexpected, 0, 0}, // a stray byte puts back the whole read
        {"AT24C04", 32, 0, 255, TransferResult::ReplyUnexpected, 0, 0}, // after the block's last reply
        {"AT24C512", 32, 0, 40000, TransferResult::ReplyUnexpected, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " window " + std::to_string(c.window) + " no reply " + std::to_string(c.noReplyAt)
                     + " noise " + std::to_string(c.noiseAfter));
        Rig rig(Chip(c.chip));
        rig.gateway.ReadWindow = c.window;
        const int size = rig.c.Size;
        const auto image = RandomBytes(size, 3);
        rig.sim.Chip().Memory = image;
        Fill(rig.image, std::vector<uint8_t>(size_t(size), 0x11));
        rig.sim.NoReplyAt = c.noReplyAt;
        if (c.noiseAfter) {
            rig.sim.OnPacket = [&](const TracePacket& p) {
                if ((p.Bytes[0] == Cmd::ReadMore || p.Bytes[0] == Cmd::ReadLast) && rig.sim.ReadCommands == c.noiseAfter)
                    rig.link.Noise(0x55);
            };
        }
        const TransferOutcome r = ReadChip(rig.gateway, rig.c, rig.image, nullptr);
        EXPECT_EQ(r.Result, c.result);
        EXPECT_EQ(r.Address, c.address);
        const auto got = Vec(rig.image);
        for (int n = 0; n < size; ++n)
            ASSERT_EQ(got[size_t(n)], n < c.kept ? image[size_t(n)] : 0x11) << n;
        if (c.noReplyAt) {
            const auto p = rig.Packets();
            EXPECT_EQ(std::count(p.begin(), p.end(), "21"), c.kept / (size / rig.c.Blocks)); // no stop after the failure
        }
    }
}

// An interrupt ends a read within the replies under way, wherever it comes:
// in a chip of one block, in a last block, one command at a time. The
// chip's read is ended (a last read, then a stop) and every byte below the
// address reached is in the page.
TEST(Transfer, InterruptEndsAReadWithinTheRepliesUnderWay)
{
    struct Case {
        const char* chip;
        int window;
        int at; // the byte whose progress report brings the interrupt
    };
    for (const Case& c : {Case{"AT24C512", 32, 20000}, Case{"AT24C04", 32, 400}, Case{"AT24C02", 1, 100},
                          Case{"24E16/25E16", 32, 0}}) {
        SCOPED_TRACE(std::string(c.chip) + " window " + std::to_string(c.window));
        Rig rig(Chip(c.chip));
        rig.gateway.ReadWindow = c.window;
        volatile std::sig_atomic_t interrupt = 0;
        rig.gateway.Interrupt = &interrupt;
        const int size = rig.c.Size;
        const auto image = RandomBytes(size, 5);
        rig.sim.Chip().Memory = image;
        Fill(rig.image, std::vector<uint8_t>(size_t(size), 0x11));
        int reported = 0;
        const TransferOutcome r = ReadChip(rig.gateway, rig.c, rig.image, [&](int) {
            if (reported++ == c.at)
                interrupt = 1;
        });
        EXPECT_EQ(r.Result, TransferResult::Interrupted);
        EXPECT_GT(r.Address, c.at);
        EXPECT_LE(r.Address, c.at + c.window + 1);
        const auto got = Vec(rig.image);
        for (int n = 0; n < size; ++n)
            ASSERT_EQ(got[size_t(n)], n < r.Address ? image[size_t(n)] : 0x11) << n;
        const auto p = rig.Packets();
        ASSERT_GE(p.size(), 2u);
        EXPECT_EQ(p[p.size() - 2], "24");
        EXPECT_EQ(p.back(), "21");
        // One last read for each block begun, the interrupted one among them.
        const int blockSize = size / rig.c.Blocks;
        EXPECT_EQ(std::count(p.begin(), p.end(), "24"), (r.Address + blockSize - 1) / blockSize);
    }
}

// A stray byte and a lost reply in one stretch cancel in the count of
// replies: the bytes between them land one place late and nothing else
// shows it. A line that counts its receive errors shows it; the read
// fails and keeps only what came before the stretch.
TEST(Transfer, LineErrorsCatchFaultsThatCancelInTheCount)
{
    struct Case {
        const char* chip;
        uint64_t stray, noReply; // read commands, 1-based
        int kept;                // bytes known to be in place when it fails
    };
    for (const Case& c : {Case{"AT24C02", 100, 120, 0}, Case{"AT24C512", 1100, 1150, 1024}, Case{"PCF8598-C2", 300, 320, 256}}) {
        for (const bool counted : {false, true}) {
            SCOPED_TRACE(std::string(c.chip) + (counted ? " counted" : " not counted"));
            Rig rig(Chip(c.chip));
            rig.link.CountsLineErrors = counted;
            const int size = rig.c.Size;
            const auto image = RandomBytes(size, 6);
            rig.sim.Chip().Memory = image;
            rig.sim.StrayAfter = c.stray;
            rig.sim.NoReplyAt = c.noReply;
            Fill(rig.image, std::vector<uint8_t>(size_t(size), 0x11));
            const TransferOutcome r = ReadChip(rig.gateway, rig.c, rig.image, nullptr);
            const auto got = Vec(rig.image);
            if (!counted) {
                // The limit of counting: it passes, with the bytes between shifted.
                EXPECT_EQ(r.Result, TransferResult::Done);
                EXPECT_NE(got, image);
                continue;
            }
            EXPECT_EQ(r.Result, TransferResult::LineError);
            EXPECT_EQ(r.Address, c.kept);
            for (int n = 0; n < size; ++n)
                ASSERT_EQ(got[size_t(n)], n < c.kept ? image[size_t(n)] : 0x11) << n;
        }
    }
}

// A read that plans a write must be proven: where the line counts its
// errors one clean read is (and costs one read); where it cannot, a second
// read finds the shifted bytes and a third settles them; a cell that flips
// on every read is never settled and is named.
TEST(Transfer, AProvenReadTrustsOnlyWhatItCanShow)
{
    struct Case {
        const char* what;
        bool counted;
        uint64_t stray, noReply;
        std::vector<uint32_t> unstable;
        bool twice;
        std::vector<int> named; // the unstable cells named
    };
    for (const Case& k : {Case{"counted, clean", true, 0, 0, {}, false, {}},
                          Case{"not counted, a shift that cancels", false, 100, 120, {}, true, {}},
                          Case{"not counted, two unstable cells", false, 0, 0, {0x40, 0x41}, true, {0x40, 0x41}}}) {
        SCOPED_TRACE(k.what);
        Rig rig(Chip("AT24C04"));
        rig.link.CountsLineErrors = k.counted;
        const auto image = RandomBytes(512, 7);
        rig.sim.Chip().Memory = image;
        rig.sim.Chip().Unstable = k.unstable;
        rig.sim.StrayAfter = k.stray;
        rig.sim.NoReplyAt = k.noReply;
        BufferImage got(512, 0x11);
        std::vector<int> passes;
        const ProvenReadOutcome r = ReadProven(rig.programmer, rig.c, got, 0, 512, [&](int pass) { passes.push_back(pass); }, nullptr);
        ASSERT_EQ(r.Read.Result, TransferResult::Done);
        EXPECT_EQ(r.Twice, k.twice);
        std::vector<int> named;
        for (const UnstableCell& u : r.Unstable)
            named.push_back(u.Address);
        EXPECT_EQ(named, k.named);
        EXPECT_EQ(r.Proven(), k.named.empty());
        if (!k.twice) {
            EXPECT_EQ(passes, std::vector<int>{0});
        }
        if (r.Proven()) {
            EXPECT_EQ(got.Data(), QByteArray(reinterpret_cast<const char*>(image.data()), 512));
        }
    }
}

// A range is read from its first address on, across blocks, and nothing
// outside it is touched; one listen for a stray byte ends the whole read.
TEST(Transfer, ReadRangeReadsJustThoseBytes)
{
    struct Case {
        const char* chip;
        int start, count;
    };
    for (const Case& c : {Case{"AT24C04", 250, 20}, Case{"SDA2546", 3, 300}, Case{"X24C01", 17, 9}, Case{"AT24C512", 40000, 300},
                          Case{"PCF8598-C2", 0, 1024}, Case{"AT24C16A", 2047, 1}}) {
        SCOPED_TRACE(c.chip);
        Rig rig(Chip(c.chip));
        const int size = rig.c.Size;
        const auto image = RandomBytes(size, 7);
        rig.sim.Chip().Memory = image;
        Fill(rig.image, std::vector<uint8_t>(size_t(size), 0x11));
        std::vector<int> progress;
        const TransferOutcome r = ReadRange(rig.gateway, rig.c, rig.image, c.start, c.count, [&](int a) { progress.push_back(a); });
        EXPECT_EQ(r.Result, TransferResult::Done);
        const auto got = Vec(rig.image);
        for (int n = 0; n < size; ++n)
            ASSERT_EQ(got[size_t(n)], n >= c.start && n < c.start + c.count ? image[size_t(n)] : 0x11) << n;
        ASSERT_EQ(progress.size(), size_t(c.count));
        EXPECT_EQ(progress.front(), c.start);
        EXPECT_EQ(progress.back(), c.start + c.count - 1);
    }
}

TEST(Transfer, FailuresKeepWhatWasReadAndSendNoMore)
{
    {
        Rig rig(Chip("AT24C02"));
        rig.link.HangupAfter = 40;
        EXPECT_EQ(WriteChip(rig.gateway, rig.c, true, rig.image.Data(), nullptr).Result, TransferResult::SendFailed);
        EXPECT_EQ(rig.sim.Packets, 40u);
        EXPECT_EQ(rig.Packets().back(), "22 FF"); // no stop after the failure
    }
}

TEST(Transfer, WriteCycleWaitsAreLongEnoughAndNoLonger)
{
    struct Case {
        const char* chip;
        bool pageWrite;
        uint64_t cycleUs;
        bool lost;
    };
    // The chip is addressed three byte times (132 us) after the wait.
    for (const Case& c : {Case{"AT24C02", true, 11000, false}, Case{"AT24C02", true, 11150, true},
                          Case{"AT24C02", false, 11000, false}, Case{"AT24C02", false, 11150, true},
                          Case{"AT24C512", false, 11000, false}, Case{"PCF8582-C2", true, 32000, false},
                          Case{"PCF8582-C2", true, 32150, true}, Case{"PCF8582-C2", false, 11150, true}}) {
        SCOPED_TRACE(std::string(c.chip) + (c.pageWrite ? " page" : " byte") + " " + std::to_string(c.cycleUs));
        Rig rig(Chip(c.chip));
        rig.sim.Chip().WriteCycleUs = c.cycleUs;
        Fill(rig.image, RandomBytes(rig.c.Size, 21));
        WriteChip(rig.gateway, rig.c, c.pageWrite, rig.image.Data(), nullptr);
        EXPECT_EQ(rig.sim.Chip().LostBytes > 0, c.lost);
    }
}

// The window's page through its one adapter: bytes read show in the page as
// they arrive, a pair that does not read is found before a write, and pairs
// in lower case write the same bytes as upper case.
TEST(Transfer, ThePageAsBytes)
{
    Rig rig(Chip("AT24C02"));
    const auto image = RandomBytes(256, 8);
    rig.sim.Chip().Memory = image;
    HexPage page;
    BuildBlankPages({&page}, 256, nullptr);
    PageImage onPage(page, 256);
    ASSERT_EQ(ReadChip(rig.gateway, rig.c, onPage, nullptr).Result, TransferResult::Done);
    EXPECT_EQ(PageBytes(page, 256), image);

    page.SetCharAt(PageLayout().HexPos(200) + 1, ' ');
    EXPECT_EQ(PageImage(page, 256).FirstMissing(), 200);

    for (int n = 0; n < 256; ++n)
        page.WriteHexDigits(n, 'a', 'b');
    WriteChip(rig.gateway, rig.c, true, PageImage(page, 256).Bytes(), nullptr);
    EXPECT_EQ(rig.sim.Chip().Memory, std::vector<uint8_t>(256, 0xAB));
}
