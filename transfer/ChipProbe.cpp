#include "transfer/ChipProbe.h"

#include "transfer/ChipAddressing.h"
#include "transfer/ProbeFram.h"
#include "transfer/ProbeReads.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace ProbeReads;

namespace {

bool RowFits(const CatalogueRow& r, const ProbeGeometry& g)
{
    const chip& c = r.Row;
    if (c.Size != g.Size)
        return false;
    if (g.Blocks > 1) {
        if (c.AddrBytes != 2 || c.Blocks != g.Blocks || c.Bus.BlockShift != g.BlockShift || c.Bus.RollsInBlock != g.RollsInBlock)
            return false;
        const std::vector<int> possible = ChipAddress::Possible(c);
        return std::find(possible.begin(), possible.end(), g.Device) != possible.end();
    }
    if (g.Way == Way::None)
        return !ChipAddress::HasDevice(c);
    if (!ChipAddress::HasDevice(c) || c.AddrBytes != g.AddressBytes() || (c.Bus.BlockShift == 1) != (g.Way == Way::Sda))
        return false;
    // Of the makers' rows only those addressed as the geometry is: blocks of
    // 256 at the next addresses (or every other one), or one block with two
    // address bytes; not halves or blocks above 64 KiB elsewhere in the
    // device address, nor a page register.
    if (ChipAddress::HasPages(c) || ChipAddress::BlockSize(c) != (g.Way == Way::TwoBytes ? c.Size : std::min(c.Size, 256)))
        return false;
    const std::vector<int> possible = ChipAddress::Possible(c);
    return std::find(possible.begin(), possible.end(), g.Device) != possible.end();
}

ProbeReport ProbeBus(ChipProgrammer& p, int device)
{
    ProbeReport report;
    report.SeesAcknowledge = p.SeesAcknowledge();
    if (device >= 0)
        device = report.Asked = ChipAddress::SevenBit(device);
    Prober probe(p, report);
    // Which addresses answer, where that can be seen: a current-address
    // read of one byte sends nothing in the write direction. Which byte it
    // gives (which block, which cell) is not promised: it only shows that
    // the address answers.
    std::vector<int> answering;
    if (report.SeesAcknowledge) {
        std::vector<int> tried;
        for (int a = 0x50; a <= 0x57; ++a)
            tried.push_back(a);
        if (device >= 0 && (device < 0x50 || device > 0x57))
            tried.push_back(device);
        for (int a : tried) {
            const Reply r = probe.Current(a);
            if (r == Reply::Failed) {
                report.What = ProbeReport::Verdict::Failed;
                return report;
            }
            if (r == Reply::Answered)
                answering.push_back(a);
        }
        report.Answering = answering;
        // What the adapter takes, found by current-address reads where a chip answers.
        if (!answering.empty()) {
            int measured = 0;
            report.Limits = p.MeasureLimits(uint8_t(device >= 0 && std::count(answering.begin(), answering.end(), device) ? device : answering[0]), measured);
            report.BytesRead += measured;
        }
        if (answering.empty() || (device >= 0 && std::find(answering.begin(), answering.end(), device) == answering.end())) {
            report.What = ProbeReport::Verdict::Nothing;
            return report;
        }
    }
    auto answers = [&](int a) { return !report.SeesAcknowledge || std::find(answering.begin(), answering.end(), a) != answering.end(); };
    const bool evenAnswers = std::any_of(answering.begin(), answering.end(), [](int a) { return a % 2 == 0; });

    std::vector<Candidate> fits;
    bool unreadable = false, repeats = false, noWindow = false, oneByteUnreadable = false;
    for (const Scheme& scheme : kSchemes) {
        // The device of block 0: the one given, the family's own, or the
        // lowest that answers. A chip of the SDA25xx never answers at an even address.
        int base = scheme.Addressing == Way::Sda ? 0x51 : 0x50;
        if (scheme.Addressing == Way::None) {
            if (device >= 0 || !p.SendsAnyFirstByte())
                continue; // no device address to give, and none an adapter could address
            base = 0;
        } else if (device >= 0) {
            base = device;
        } else if (report.SeesAcknowledge) {
            if (scheme.Addressing == Way::Sda && evenAnswers)
                continue;
            const auto first = std::find_if(answering.begin(), answering.end(),
                                            [&](int a) { return scheme.Addressing != Way::Sda || a % 2 == 1; });
            if (first == answering.end())
                continue;
            base = *first;
        }
        const WayFinding f = TryWay(probe, scheme.Addressing, base, scheme.Sizes, answers, report.SeesAcknowledge);
        if (f.Failed) {
            report.What = ProbeReport::Verdict::Failed;
            return report;
        }
        if (!f.Fits.empty()) {
            unreadable = unreadable || f.Unreadable;
            oneByteUnreadable = oneByteUnreadable || (f.Unreadable && scheme.Addressing != Way::TwoBytes);
            repeats = repeats || f.Repeats;
            noWindow = noWindow || f.NoWindow;
        }
        fits.insert(fits.end(), f.Fits.begin(), f.Fits.end());
    }
    // Two address bytes reach no further than 64 KiB: the larger chips'
    // blocks, where the way can read with two.
    if (p.SmbusOnly().isEmpty()) {
        int base = device >= 0 ? device : 0x50;
        if (device < 0 && report.SeesAcknowledge)
            base = answering.front();
        QByteArray sample;
        std::map<int, QByteArray> seconds;
        for (const BlockScheme& s : kBlockSchemes)
            if (!TryBlocks(probe, s, base, answers, report.SeesAcknowledge, sample, seconds, fits)) {
                report.What = ProbeReport::Verdict::Failed;
                return report;
            }
    }
    // Where no acknowledge is seen, a geometry that read nothing but FF met
    // no chip where another is found by contents that tell, or once bytes
    // of a chip were read at none of its addresses. One the adapter cannot
    // read is left out where another is found by contents that tell: a chip
    // read in a way it is not addressed reads on from wherever its counter
    // stands, and gives no stretch back.
    const bool found = std::any_of(fits.begin(), fits.end(), [](const Candidate& c) { return c.Telling; });
    const std::set<int>& holding = probe.Holding();
    fits.erase(std::remove_if(fits.begin(), fits.end(),
                              [&](const Candidate& c) {
                                  if (c.Unread)
                                      return found;
                                  if (report.SeesAcknowledge || c.OwnBytes || holding.empty())
                                      return false;
                                  if (found)
                                      return true;
                                  // The X24C01 takes any first byte: the bytes read at any address may be its.
                                  const ProbeGeometry& g = c.Geometry;
                                  if (g.Way == Way::None)
                                      return false;
                                  const std::vector<int> d = Devices(g.Way, g.Size, g.Device);
                                  return std::none_of(d.begin(), d.end(), [&](int a) { return holding.count(a) > 0; });
                              }),
               fits.end());
    // A chip of one block is addressed alike whether its family puts
    // further blocks at the next addresses or at every other one: one
    // geometry, the chips of both.
    std::vector<bool> telling;
    for (const Candidate& c : fits) {
        ProbeGeometry g = c.Geometry;
        for (const CatalogueRow* row : ChipCatalogue::All())
            if (RowFits(*row, g))
                g.Chips.push_back(row);
        auto same = std::find_if(report.Fits.begin(), report.Fits.end(), [&](const ProbeGeometry& f) {
            return f.Size == g.Size && f.AddressBytes() == g.AddressBytes() && f.Way != Way::None && g.Way != Way::None
                && f.Blocks == 1 && g.Blocks == 1 && Devices(f.Way, f.Size, f.Device) == Devices(g.Way, g.Size, g.Device);
        });
        if (same == report.Fits.end()) {
            report.Fits.push_back(g);
            telling.push_back(c.Telling);
            continue;
        }
        telling[size_t(same - report.Fits.begin())] = telling[size_t(same - report.Fits.begin())] && c.Telling;
        same->Chips.insert(same->Chips.end(), g.Chips.begin(), g.Chips.end());
        if (g.Way != Way::Sda)
            same->Way = g.Way;
    }
    if (report.Fits.size() == 1 && telling[0]) {
        report.What = ProbeReport::Verdict::Certain;
        return report;
    }
    report.What = ProbeReport::Verdict::CannotTell;
    // Only the rows a chip on the clip can be of.
    report.Fits.erase(std::remove_if(report.Fits.begin(), report.Fits.end(), [](const ProbeGeometry& g) { return g.Chips.empty(); }),
                      report.Fits.end());
    const int value = probe.OneValue();
    QStringList why;
    if (report.Fits.empty())
        why << QStringLiteral("what was read fits no chip of the catalogue");
    else if (value == 0xFF)
        why << (report.SeesAcknowledge ? QStringLiteral("every byte reads FF: the chip is blank")
                                       : QStringLiteral("every byte reads FF: a blank chip, or no chip at all (the gateway "
                                                        "cannot see an acknowledge)"));
    else if (value >= 0 && value < 256)
        why << QStringLiteral("every byte read is %1: nothing tells one size from another")
                   .arg(QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    else if (repeats)
        why << QStringLiteral("the contents repeat, so more than one size reads alike");
    else if (noWindow)
        why << QStringLiteral("the first %1 bytes hold no stretch that tells one place from another (runs of one value)").arg(kSample);
    else if (!unreadable)
        why << QStringLiteral("more than one way of addressing reads alike");
    if (unreadable) {
        const QString smbus = p.SmbusOnly();
        if (smbus.isEmpty())
            why << QStringLiteral("the chip answers its address but not the reads that tell its size");
        else if (oneByteUnreadable)
            why << QStringLiteral("%1 has SMBus transfers only, without block reads: no size can be read there").arg(smbus);
        else
            why << QStringLiteral("%1 has SMBus transfers only, where two address bytes are set by a write that a chip "
                                  "of one would take as data: a chip of two address bytes cannot be sized there (chosen, it "
                                  "is read byte by byte)")
                       .arg(smbus);
    }
    report.Why = why.join(QStringLiteral("; "));
    return report;
}

}  // namespace

ProbeReport ProbeChip(ChipProgrammer& p, int device)
{
    ProbeReport report = ProbeBus(p, device);
    if (report.What == ProbeReport::Verdict::Certain || report.What == ProbeReport::Verdict::CannotTell)
        report.Fram = ProbeFramId(p, report);
    return report;
}
