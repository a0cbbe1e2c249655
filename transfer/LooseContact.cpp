#include "transfer/LooseContact.h"

#include "base/Addresses.h"
#include "transfer/ChipAddressing.h"

#include <chrono>
#include <thread>

void ChipProgrammer::Settle(const chip& c, int address, bool afterWrite)
{
    (void)c;
    (void)address;
    (void)afterWrite;
    std::this_thread::sleep_for(std::chrono::microseconds(LooseContact::GapUs));
}

namespace {

using Loss = ChipProgrammer::Loss;

QString TheChip(const chip& c, int block)
{
    return ChipAddress::HasDevice(c)
               ? QStringLiteral("the chip at 0x%1").arg(ChipAddress::Device(c, block), 2, 16, QLatin1Char('0'))
               : QStringLiteral("the %1").arg(QString::fromStdString(c.Name));
}

bool Retriable(const ChipProgrammer& p, const TransferOutcome& r)
{
    return r.Result != TransferResult::Done && r.Result != TransferResult::Interrupted && !p.Interrupted()
           && p.LastLoss() != Loss::None;
}

// A place that failed every time: a block that never answered is said as
// the back end said it (no chip there); where the chip had answered, or
// took the address, the contact is unstable.
TransferOutcome GiveUp(ChipProgrammer& p, const chip& c, const TransferOutcome& r, const char* what)
{
    const int block = ChipAddress::BlockOf(c, r.Address);
    if (p.LastLoss() == Loss::Address && !p.HasAnswered(block)) {
        // An adapter cannot tell an address refused from a byte after it:
        // a chip that answers a plain read of one byte is there.
        const QString said = p.FailureText();
        QByteArray out;
        bool answered = false;
        if (!ChipAddress::HasDevice(c) || p.ProbeRead(ChipAddress::Device(c, block), {}, 1, out, answered).Result != TransferResult::Done
            || !answered) {
            p.SetFailureText(said);
            return r;
        }
    }
    p.SetFailureText(QStringLiteral("the contact to %1 on %2 is unstable: the %3 at %4 failed %5 times, after the chip had "
                                    "answered; re-seat the clip (or the chip) and try again")
                         .arg(TheChip(c, block), p.WayShown(), QLatin1String(what), Hex0x(r.Address))
                         .arg(LooseContact::Retries + 1));
    return {TransferResult::Unstable, r.Address};
}

// One unit, tried again while it fails on the bus: Done, or the last
// failure, with `refused` set when the chip refused its data every time.
TransferOutcome WriteOne(ChipProgrammer& p, const chip& c, int address, int count, bool page, const QByteArray& image,
                         const ProgressFn& progress, bool& refused)
{
    refused = true;
    for (int tries = 0;; ++tries) {
        TransferOutcome r = p.WriteUnit(c, address, count, page, image, progress);
        if (r.Result == TransferResult::SendFailed && p.Interrupted())
            r.Result = TransferResult::Interrupted;
        if (r.Result == TransferResult::Done) {
            p.Retried += tries > 0;
            refused = false;
            return r;
        }
        refused = refused && p.LastLoss() == Loss::Refused;
        if (!Retriable(p, r) || tries == LooseContact::Retries) {
            refused = refused && Retriable(p, r);
            return r;
        }
        p.Settle(c, address, true);
    }
}

}  // namespace

TransferOutcome ReadRetried(ChipProgrammer& p, const chip& c, ByteImage& image, int start, int count, const ProgressFn& progress)
{
    const int end = start + count;
    int at = start, failedAt = -1, tries = 0;
    for (;;) {
        const TransferOutcome r = at < end ? p.Read(c, image, at, end - at, progress) : TransferOutcome{};
        // Past the place that failed: its retry went through.
        if (tries > 0 && (r.Result == TransferResult::Done || r.Address > failedAt)) {
            ++p.Retried;
            tries = 0;
        }
        if (r.Result == TransferResult::Done || !Retriable(p, r))
            return r;
        failedAt = r.Address;
        if (tries == LooseContact::Retries)
            return GiveUp(p, c, r, "read");
        ++tries;
        p.Settle(c, r.Address, false);
        at = r.Address;
    }
}

TransferOutcome WriteUnitsRetried(ChipProgrammer& p, const chip& c, bool page, int unit, const std::vector<int>& units,
                                  const QByteArray& image, const ProgressFn& progress)
{
    for (size_t i = 0; i < units.size(); ++i) {
        const int address = units[i] * unit;
        // An interrupt begins nothing more: the page or byte before is whole,
        // with its write cycle.
        if (p.Interrupted())
            return {TransferResult::Interrupted, address};
        bool refused = false;
        const TransferOutcome r = WriteOne(p, c, address, unit, page, image, progress, refused);
        if (r.Result == TransferResult::Done)
            continue;
        if (!Retriable(p, r))
            return r;
        const int block = ChipAddress::BlockOf(c, address);
        if (!refused)
            return GiveUp(p, c, r, "write");
        // Refused every time here: the next place tells write protection
        // from a contact that fails here.
        if (i + 1 == units.size()) {
            p.SetFailureText(QStringLiteral("%1 on %2 answers but refused the data at %3 every time, the last of the write: "
                                            "an unstable contact there, or the chip is write-protected from there on")
                                 .arg(TheChip(c, block), p.WayShown(), Hex0x(address)));
            return {TransferResult::Unstable, address};
        }
        const int next = units[i + 1] * unit;
        bool refusedNext = false;
        const TransferOutcome second = WriteOne(p, c, next, unit, page, image, progress, refusedNext);
        if (refusedNext) {
            p.SetFailureText(QStringLiteral("%1 on %2 answers but refused the data: it is write-protected (WP pin high) or "
                                            "takes no writes (refused at %3 and at %4, every time)")
                                 .arg(TheChip(c, block), p.WayShown(), Hex0x(address), Hex0x(next)));
            return {TransferResult::WriteProtected, address};
        }
        if (second.Result != TransferResult::Done) {
            // Nothing from the first place on is written.
            TransferOutcome out = !Retriable(p, second) ? second : GiveUp(p, c, second, "write");
            out.Address = address;
            return out;
        }
        // Taken at the next place: this one once more.
        const TransferOutcome again = WriteOne(p, c, address, unit, page, image, progress, refused);
        if (again.Result == TransferResult::Done) {
            ++i;
            continue;
        }
        if (!Retriable(p, again))
            return again;
        p.SetFailureText(QStringLiteral("the contact to %1 on %2 is unstable: it refused the data at %3 %4 times, and took "
                                        "the data at %5 written after it; re-seat the clip (or the chip) and try again")
                             .arg(TheChip(c, block), p.WayShown(), Hex0x(address))
                             .arg(2 * (LooseContact::Retries + 1))
                             .arg(Hex0x(next)));
        return {TransferResult::Unstable, address};
    }
    return {};
}
