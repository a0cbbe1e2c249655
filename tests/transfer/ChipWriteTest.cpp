// Planning and carrying out a write, in-process on virtual time: which
// pages and bytes a request writes, and which step ends it.
#include "support/PageText.h"
#include "support/SimRig.h"
#include "transfer/ChipWrite.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size())); }

}  // namespace

// Whole pages inside the range go as pages where page write is on, the
// ends byte by byte; with what the chip holds, only what differs.
TEST(ChipWrite, PlanningAWrite)
{
    struct Case {
        const char* chip;
        bool pageWrite;
        int start, end;
        std::vector<int> differ; // addresses where the chip differs; empty with `all`: the chip was not read
        bool all;
        int pages, bytes, units;
    };
    const Case cases[] = {
        {"AT24C02", true, 0, 256, {}, true, 32, 0, 32},         // the whole chip, by pages of 8
        {"AT24C02", false, 0, 256, {}, true, 0, 256, 256},      // byte by byte
        {"SDA2526", true, 0, 256, {}, true, 0, 256, 256},       // a chip without page write
        {"AT24C02", true, 5, 21, {}, true, 1, 8, 9},            // 5-7 and 16-20 alone, 8-15 a page
        {"AT24C02", true, 0, 256, {3, 4, 200}, false, 2, 0, 2}, // only the two pages that differ
        {"AT24C02", false, 0, 256, {3, 4, 200}, false, 0, 3, 3},
        {"AT24C02", true, 5, 21, {6, 12}, false, 1, 1, 2},      // a differing end byte, a differing page
        {"AT24C02", true, 0, 256, {}, false, 0, 0, 0},          // nothing differs
        {"AT24C512", true, 0x100, 0x180, {0x17F}, false, 1, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.chip) + " " + std::to_string(k.start) + "-" + std::to_string(k.end));
        const chip& c = Chip(k.chip);
        WriteRequest r = WriteRequest::WholeChip(c, k.pageWrite);
        r.Start = k.start;
        r.End = k.end;
        const QByteArray image = Bytes(RandomBytes(c.Size, 3));
        QByteArray chipNow = image;
        for (int a : k.differ)
            chipNow[a] = char(chipNow[a] ^ 0x40);
        const WritePlan plan = PlanWrite(c, r, image, k.all ? nullptr : &chipNow);
        EXPECT_EQ(plan.PageCount, k.pages);
        EXPECT_EQ(plan.ByteCount, k.bytes);
        EXPECT_EQ(plan.Units(), k.units);
        EXPECT_EQ(plan.Differ, k.all ? k.end - k.start : int(k.differ.size()));
        // What it writes lies in the range, and covers every byte that differs.
        for (const auto& [from, to] : plan.Spans()) {
            EXPECT_GE(from, k.start);
            EXPECT_LE(to, k.end);
        }
        for (int a : k.differ) {
            bool covered = false;
            for (const auto& [from, to] : plan.Spans())
                covered = covered || (a >= from && a < to);
            EXPECT_TRUE(covered) << a;
        }
    }
}

// Each step that can end a write says so, and nothing is written before a
// backup is kept or after a write is declined.
TEST(ChipWrite, TheStepThatEndsIt)
{
    const chip& c = Chip("AT24C02");
    const auto old = RandomBytes(256, 4);
    auto next = old;
    next[17] ^= 0x01;
    const auto other = RandomBytes(256, 5); // nothing like what the chip holds
    struct Case {
        const char* what;
        bool onlyChanges, backup, backupSaves, confirm, writeProtect;
        const std::vector<uint8_t>& image;
        WriteStep step;
        bool holds;
        uint64_t written; // data bytes that reached the chip
    };
    const Case cases[] = {
        {"a change", true, true, true, true, false, next, WriteStep::Done, true, 8},
        {"nothing to write", true, false, true, true, false, old, WriteStep::Plan, false, 0},
        {"declined", true, false, true, false, false, next, WriteStep::Plan, false, 0},
        {"the backup cannot be kept", true, true, false, true, false, next, WriteStep::Backup, false, 0},
        {"everything", false, false, true, true, false, next, WriteStep::Done, true, 256},
        {"write-protected", false, false, true, true, true, other, WriteStep::Done, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rig rig(c);
        rig.sim.Chip().Memory = old;
        rig.sim.Chip().WriteProtect = k.writeProtect;
        WriteRequest r = WriteRequest::WholeChip(c, true);
        r.OnlyChanges = k.onlyChanges;
        r.Backup = k.backup;
        QByteArray kept;
        WriteEvents e;
        e.SaveBackup = [&](const QByteArray& b) {
            kept = b;
            return k.backupSaves;
        };
        e.Confirm = [&](const WritePlan&, const QByteArray&) { return k.confirm; };
        const WriteOutcome w = CarryOutWrite(rig.programmer, c, r, Bytes(k.image), e);
        EXPECT_EQ(w.Step, k.step);
        EXPECT_EQ(w.Holds(), k.holds);
        EXPECT_EQ(rig.sim.Chip().WrittenBytes, k.written);
        if (k.backup) {
            EXPECT_EQ(kept, Bytes(old));
        }
        if (k.writeProtect) {
            EXPECT_EQ(w.Hint(c, Bytes(k.image)),
                      QStringLiteral("микросхема отвечает, но не приняла ничего из записанного: она защищена от записи (вывод WP в "
                                     "высоком уровне) или не принимает запись"));
        }
    }
}

// The range the factory protects (a 24AA02E48's upper half) is read before
// the backup and before a byte is written: an image that differs there is
// refused unless the rest is to be written; a write never sends a byte there.
TEST(ChipWrite, TheFactoryProtectedRangeComesFirst)
{
    const chip& c = Chip("24AA02E48");
    struct Case {
        const char* what;
        bool differs, onlyChanges, skipRequest, skipAnswer;
        int start, end;
        WriteStep step;
        bool kept;
        uint64_t written;
    };
    const Case cases[] = {
        {"refused, nothing asked of the backup", true, false, false, false, 0, 256, WriteStep::Protected, false, 0},
        {"the rest, asked", true, true, false, true, 0, 256, WriteStep::Done, true, 8},
        {"the rest, requested", true, false, true, false, 0, 256, WriteStep::Done, true, 128},
        {"the same bytes there", false, false, false, false, 0, 256, WriteStep::Done, false, 128},
        {"a range below it", true, false, false, false, 0, 0x80, WriteStep::Done, false, 128},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rig rig(c);
        const auto old = rig.sim.Chip().Memory; // FF, the node address at 0xFA
        auto next = old;
        next[0x11] = 0x42;
        if (k.differs)
            next[0xFC] ^= 0x01;
        WriteRequest r = WriteRequest::WholeChip(c, true);
        r.Start = k.start;
        r.End = k.end;
        r.OnlyChanges = k.onlyChanges;
        r.Backup = true;
        r.SkipProtected = k.skipRequest;
        bool backedUp = false;
        int asked = -1;
        WriteEvents e;
        e.SaveBackup = [&](const QByteArray&) { return backedUp = true; };
        e.SkipProtected = [&](int differ) {
            asked = differ;
            return k.skipAnswer;
        };
        const WriteOutcome w = CarryOutWrite(rig.programmer, c, r, Bytes(next), e);
        EXPECT_EQ(w.Step, k.step);
        EXPECT_EQ(w.KeptProtected, k.kept);
        EXPECT_EQ(backedUp, k.step != WriteStep::Protected);
        EXPECT_EQ(asked, k.differs && !k.skipRequest && k.end > 0x80 ? 1 : -1);
        EXPECT_EQ(rig.sim.Chip().WrittenBytes, k.written);
        auto want = k.step == WriteStep::Protected ? old : next;
        std::copy(old.begin() + 0x80, old.end(), want.begin() + 0x80);
        EXPECT_EQ(rig.sim.Chip().Memory, want);
        if (k.step == WriteStep::Done) {
            EXPECT_TRUE(w.Holds());
        }
    }
}
