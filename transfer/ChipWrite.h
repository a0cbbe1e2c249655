#pragma once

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
    FirstRead, // the read that the plan and the backup are made from
    Backup,    // the backup could not be kept: nothing was written
    Plan,      // nothing to write, or the write was declined
    Write,
    ReadBack,
    Done,      // every step ran: see Check for what the read-back found
};

struct WriteOutcome {
    WriteStep Step = WriteStep::Done; // the step that ended it
    int Start = 0, End = 0;           // the range written
    ProvenReadOutcome First;          // the read before the write, where there was one
    QByteArray Before;                // what the chip held in the range, the image elsewhere
    WritePlan Plan;
    TransferOutcome Write;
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
    // A step begins: the first read (each of its passes), the write, the read-back.
    std::function<void(WriteStep step, int pass)> StepStarts;
    ProgressFn Progress; // the address reached in the step under way
    // With a backup, after the first read: keep what the chip holds in the
    // range; false stops the write.
    std::function<bool(const QByteArray& rangeBytes)> SaveBackup;
    // After the plan, before anything is written (not asked when there is
    // nothing to write), with what the chip was read to hold (empty when it
    // was not read); false declines the write.
    std::function<bool(const WritePlan&, const QByteArray& chipNow)> Confirm;
};

// Carries out a write of `image` (c.Size bytes): the first read where the
// request needs one (a proven read), the backup, the plan and its
// confirmation, the write, the read-back of what it wrote, and the
// comparison.
WriteOutcome CarryOutWrite(ChipProgrammer& prog, const chip& c, const WriteRequest& r, const QByteArray& image, const WriteEvents& e);
