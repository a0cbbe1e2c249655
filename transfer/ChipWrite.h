#pragma once

#include "transfer/ChipCheck.h"
#include "transfer/ChipVerify.h"
#include "transfer/Diagnosis.h"
#include "transfer/ProvenRead.h"

#include <functional>
#include <utility>
#include <vector>

// A write of an image into a chip, as the window and the command line ask
// for it: the whole chip or a range, everything or only what differs from
// what the chip holds, by pages or byte by byte, with a backup of what the
// chip held and a read-back of what was written.
struct WriteRequest {
    int Start = 0, End = 0;   // bytes [Start, End) of the image
    bool PageWrite = true;    // pages wholly inside the range go as pages, where the chip writes pages
    bool OnlyChanges = false; // read the chip first and write only the pages and bytes that differ
    bool Backup = false;      // read the chip first and hand what it holds to the backup before a byte is written
    bool ReadBack = true;     // read back what was written and compare it
    ByteRanges Live;          // bytes that change by themselves: never unstable, never a difference
    // Runs outside the range whose bytes the check of what the chip will
    // hold needs (a map's sum stored elsewhere): read, proven, before it.
    std::vector<std::pair<int, int>> Around;
    bool CheckChipFirst = true; // the chip is checked against the row before anything else (ChipCheck)
    // Where the image differs from the chip in its factory-protected range:
    // write the rest and leave the chip's own bytes there (else refused).
    bool SkipProtected = false;

    static WriteRequest WholeChip(const chip& c, bool pageWrite)
    {
        WriteRequest r;
        r.End = c.Size;
        r.PageWrite = pageWrite;
        return r;
    }
    bool ReadsFirst() const { return OnlyChanges || Backup; }
};

// What a write sends: a flag for each page written as a page, and for each
// byte written on its own.
struct WritePlan {
    int PageSize = 1;
    std::vector<bool> Pages;
    std::vector<bool> Bytes;
    int PageCount = 0, ByteCount = 0;
    int Differ = 0; // bytes of the range that differ from the chip (all of them when it was not read)

    int Units() const { return PageCount + ByteCount; }
    // What it writes, as [start, end), joined where they touch.
    std::vector<std::pair<int, int>> Spans() const;
    // Its pages and bytes that lie wholly below `address`.
    int UnitsBelow(int address) const;
};

WritePlan PlanWrite(const chip& c, const WriteRequest& r, const QByteArray& image, const QByteArray* chipNow);

// The steps of a write, in their order.
enum class WriteStep {
    Checked,   // the chip does not answer as the row says, or the check's read failed: nothing was written
    Refused,   // what the chip would hold was refused (a map's checksums): nothing was written
    Protected, // the image differs from the chip in its factory-protected range: nothing was written
    FirstRead, // the read that the plan and the backup are made from // the read that the plan and the backup are made from
    Backup,    // the backup could not be kept: nothing was written
    Plan,      // nothing to write, or the write was declined
    Write,
    ReadBack,
    Done,      // every step ran: see Check for what the read-back found
};

struct WriteOutcome {
    WriteStep Step = WriteStep::Done; // the step that ended it
    int Start = 0, End = 0;           // the range written
    ChipCheck Chip;                   // the check of the chip against the row, where it ran
    ProvenReadOutcome First;          // the read before the write, where there was one
    QByteArray Before;                // what the chip held in the range, the image elsewhere
    WritePlan Plan;
    TransferOutcome Write;
    int ProtectedDiffer = 0;       // bytes of the factory-protected range the image has otherwise than the chip
    bool KeptProtected = false;    // so, and the chip's own bytes were left there, the rest written
    bool ReadBack = false; // the chip was read back
    VerifyOutcome Check;   // that read, over what was known of the chip, compared in the range

    bool ReadFirst() const { return !Before.isEmpty(); }
    // The transfer that ended it, where one did.
    const TransferOutcome* Failed() const;
    // The chip holds the image in the range, as read back.
    bool Holds() const { return Step == WriteStep::Done && ReadBack && Check.Differ == 0; }
    // The likely cause of the differences the read-back found, where the
    // bytes show one (`acknowledged`: the way saw the chip answer).
    QString Hint(const chip& c, const QByteArray& image, bool acknowledged = false) const;
};

// What the one carrying out a write is told, and asked.
struct WriteEvents {
    // Whether the chip may hold `willHold` (the image in the range, the
    // chip's bytes around it); false refuses the write. Asked by
    // RefusedByImage where the image alone tells (no runs around the range),
    // else by CarryOutWrite once the runs around it are read.
    std::function<bool(const QByteArray& willHold, bool around)> CheckImage;
    // A step begins: the first read (each of its passes; the reads around
    // the range are first-read passes too), the write, the read-back.
    std::function<void(WriteStep step, int pass)> StepStarts;
    ProgressFn Progress; // the address reached in the step under way
    // With a backup, after the first read: keep what the chip holds in the
    // range; false stops the write.
    std::function<bool(const QByteArray& rangeBytes)> SaveBackup;
    // After the plan, before anything is written (not asked when there is
    // nothing to write), with what the chip was read to hold (empty when it
    // was not read); false declines the write.
    std::function<bool(const WritePlan&, const QByteArray& chipNow)> Confirm;
    // The image differs from the chip in its factory-protected range (the
    // count of bytes) and the request does not skip it: true writes the
    // rest, leaving the chip's own bytes there; false (or unset) refuses.
    std::function<bool(int differ)> SkipProtected;
};

// The check of what the chip will hold where the image alone tells: a front
// end asks it before it opens the port, so that nothing is sent for a write
// that cannot be made. True when refused.
bool RefusedByImage(const WriteRequest& r, const QByteArray& image, const WriteEvents& e);

// Carries out a write of `image` (c.Size bytes): the check of the chip
// against its row, the reads around the range and the check of what the
// chip will hold with them, the read of the range the factory protects (an
// image that differs there is refused, or written around it), the first
// read where the request needs one (a proven read), the backup, the plan
// and its confirmation, the write, the read-back of what it wrote, and the
// comparison. Every step that can refuse comes before the
// backup and before a byte is written.
WriteOutcome CarryOutWrite(ChipProgrammer& prog, const chip& c, const WriteRequest& r, const QByteArray& image, const WriteEvents& e);
