#include "transfer/ChipProbe.h"

#include "transfer/ChipAddressing.h"

#include <QStringList>

#include <algorithm>

namespace {

using Way = ProbeGeometry::Addressing;

// The bytes compared at the roll-over: 16 random bytes agree by chance
// once in 2^128.
constexpr int kCompare = 16;

struct Scheme {
    Way Addressing;
    std::vector<int> Sizes; // in the order tried: the smallest that fits is the chip's
};
const Scheme kSchemes[] = {
    {Way::OneByte, {128, 256, 512, 1024, 2048}},
    {Way::Sda, {128, 256, 512, 1024}},
    {Way::TwoBytes, {2048, 4096, 8192, 16384, 32768, 65536}},
    {Way::None, {128}},
};

// The device addresses a geometry's blocks answer at.
std::vector<int> Devices(Way way, int size, int base)
{
    const int blocks = way == Way::TwoBytes || way == Way::None ? 1 : std::max(1, size / 256);
    std::vector<int> out;
    for (int b = 0; b < blocks; ++b)
        out.push_back(base + (way == Way::Sda ? 2 * b : b));
    return out;
}

bool RowFits(const CatalogueRow& r, const ProbeGeometry& g)
{
    const chip& c = r.Row;
    if (c.Size != g.Size)
        return false;
    if (g.Way == Way::None)
        return !ChipAddress::HasDevice(c);
    if (!ChipAddress::HasDevice(c) || c.AddrBytes != g.AddressBytes() || (c.Bus.BlockShift == 1) != (g.Way == Way::Sda))
        return false;
    const std::vector<int> possible = ChipAddress::Possible(c);
    return std::find(possible.begin(), possible.end(), g.Device) != possible.end();
}

class Prober {
public:
    Prober(ChipProgrammer& p, ProbeReport& report) : p_(p), r_(report) {}

    // A read at image address `a` as the geometry would address it.
    bool Read(Way way, int base, int a, int n, QByteArray& out)
    {
        int device = base;
        std::vector<uint8_t> address;
        switch (way) {
        case Way::OneByte: device = base + a / 256; address = {uint8_t(a % 256)}; break;
        case Way::Sda: device = base + 2 * (a / 256); address = {uint8_t(a % 256)}; break;
        case Way::TwoBytes: address = {uint8_t(a >> 8), uint8_t(a)}; break;
        case Way::None: device = a; break; // the word address goes first, shifted, with the read bit
        }
        bool answered = false;
        const TransferOutcome t = p_.ProbeRead(uint8_t(device), address, n, out, answered);
        if (t.Result != TransferResult::Done) {
            r_.Failure = t;
            failed_ = true;
            return false;
        }
        r_.BytesRead += answered ? n : 0;
        if (answered && !std::all_of(out.begin(), out.end(), [](char b) { return b == '\xFF'; }))
            seen_ += out;
        anyAnswer_ = anyAnswer_ || answered;
        return answered;
    }

    // A current-address read of one byte at `device`: whether it answered.
    bool Current(int device, QByteArray& out)
    {
        bool answered = false;
        const TransferOutcome t = p_.ProbeRead(uint8_t(device), {}, 1, out, answered);
        if (t.Result != TransferResult::Done) {
            r_.Failure = t;
            failed_ = true;
            return false;
        }
        r_.BytesRead += answered ? 1 : 0;
        return answered;
    }

    bool Failed() const { return failed_; }
    // What the reads that were not all FF gave (a read that was may have
    // met no chip), and whether anything answered at all.
    const QByteArray& Seen() const { return seen_; }
    bool AnyAnswer() const { return anyAnswer_; }

private:
    ChipProgrammer& p_;
    ProbeReport& r_;
    bool failed_ = false;
    bool anyAnswer_ = false;
    QByteArray seen_;
};

bool AllBytes(const QByteArray& b, char v) { return std::all_of(b.begin(), b.end(), [v](char x) { return x == v; }); }

}  // namespace

QString ProbeGeometry::Text() const
{
    if (Way == Addressing::None)
        return QStringLiteral("%1 bytes, no device address (the word address first)").arg(Size);
    return QStringLiteral("%1 bytes, %2 address byte%3, at 0x%4%5")
        .arg(Size)
        .arg(AddressBytes())
        .arg(AddressBytes() == 1 ? QString() : QStringLiteral("s"))
        .arg(Device, 2, 16, QLatin1Char('0'))
        .arg(Way == Addressing::Sda ? QStringLiteral(" (blocks at every other address)") : QString());
}

ProbeReport ProbeChip(ChipProgrammer& p, int device)
{
    ProbeReport report;
    report.SeesAcknowledge = p.SeesAcknowledge();
    Prober probe(p, report);
    // Which addresses answer, where that can be seen: a current-address
    // read of one byte sends nothing in the write direction. Which byte it
    // gives (which block, which cell) is not promised: it only shows that
    // the address answers.
    std::vector<int> answering;
    if (report.SeesAcknowledge) {
        for (int a = 0x50; a <= 0x57; ++a) {
            QByteArray one;
            if (probe.Current(a, one))
                answering.push_back(a);
            if (probe.Failed()) {
                report.What = ProbeReport::Verdict::Failed;
                return report;
            }
        }
        report.Answering = answering;
        if (answering.empty()) {
            report.What = ProbeReport::Verdict::Nothing;
            return report;
        }
    }
    auto answers = [&](int a) { return !report.SeesAcknowledge || std::find(answering.begin(), answering.end(), a) != answering.end(); };
    const bool evenAnswers = std::any_of(answering.begin(), answering.end(), [](int a) { return a % 2 == 0; });

    struct Tried {
        ProbeGeometry Geometry;
        bool OnlyFF; // everything read under it was FF: through the gateway, perhaps nothing there
    };
    std::vector<Tried> fits;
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
        QByteArray head;
        if (!probe.Read(scheme.Addressing, base, 0, kCompare, head)) {
            if (probe.Failed())
                break;
            continue;
        }
        for (const int size : scheme.Sizes) {
            // The X24C01's first byte is its word address: no device address to have answered.
            const std::vector<int> devices = scheme.Addressing == Way::None ? std::vector<int>() : Devices(scheme.Addressing, size, base);
            if (!std::all_of(devices.begin(), devices.end(), answers))
                continue;
            // Read on from the last bytes: where the memory ends there, the
            // counter rolls over and the first bytes follow.
            QByteArray across;
            if (!probe.Read(scheme.Addressing, base, size - kCompare, 2 * kCompare, across)) {
                if (probe.Failed())
                    break;
                continue;
            }
            if (across.mid(kCompare) != head)
                continue;
            // The smallest that fits is the chip; the larger ones fit too,
            // as the address bits a smaller chip does not have are not looked at.
            ProbeGeometry g{scheme.Addressing, size, base, {}};
            for (const CatalogueRow& row : ChipCatalogue::Rows())
                if (RowFits(row, g))
                    g.Chips.push_back(&row);
            fits.push_back({g, AllBytes(head, '\xFF') && AllBytes(across, '\xFF')});
            break;
        }
        if (probe.Failed())
            break;
    }
    if (probe.Failed()) {
        report.What = ProbeReport::Verdict::Failed;
        return report;
    }
    // Nothing but one value: FF everywhere, or the chip's one value where
    // other reads met no chip.
    const QByteArray seen = probe.Seen().isEmpty() && probe.AnyAnswer() ? QByteArray(1, '\xFF') : probe.Seen();
    const bool blank = !seen.isEmpty() && AllBytes(seen, seen[0]);
    // A chip that is not blank answers with bytes of its own: where the
    // acknowledge cannot be seen, a way that read nothing but FF met no chip.
    const bool allFF = blank && uint8_t(seen[0]) == 0xFF;
    for (const Tried& t : fits) {
        if (!allFF && t.OnlyFF)
            continue;
        // A chip of one block is addressed alike whether its family puts
        // further blocks at the next addresses or at every other one: one
        // geometry, the chips of both.
        const ProbeGeometry& g = t.Geometry;
        auto same = std::find_if(report.Fits.begin(), report.Fits.end(), [&](const ProbeGeometry& f) {
            return f.Size == g.Size && f.AddressBytes() == g.AddressBytes() && f.Way != Way::None && g.Way != Way::None
                && Devices(f.Way, f.Size, f.Device) == Devices(g.Way, g.Size, g.Device);
        });
        if (same == report.Fits.end()) {
            report.Fits.push_back(g);
            continue;
        }
        same->Chips.insert(same->Chips.end(), g.Chips.begin(), g.Chips.end());
        if (g.Way != Way::Sda)
            same->Way = g.Way;
    }
    if (report.Fits.size() == 1 && !blank) {
        report.What = ProbeReport::Verdict::Certain;
        return report;
    }
    report.What = ProbeReport::Verdict::CannotTell;
    if (allFF)
        report.Why = report.SeesAcknowledge ? QStringLiteral("every byte reads FF: the chip is blank")
                                            : QStringLiteral("every byte reads FF: a blank chip, or no chip at all (the gateway "
                                                             "cannot see an acknowledge)");
    else if (blank)
        report.Why = QStringLiteral("every byte read is %1: nothing tells one size from another")
                         .arg(QString::number(uint8_t(seen[0]), 16).toUpper().rightJustified(2, QLatin1Char('0')));
    else if (report.Fits.empty())
        report.Why = QStringLiteral("what was read fits no chip of the catalogue");
    else
        report.Why = QStringLiteral("the contents repeat, so more than one size reads alike");
    return report;
}

QStringList DescribeProbe(const ProbeReport& report)
{
    QStringList lines;
    QStringList answering;
    for (int a : report.Answering)
        answering << QStringLiteral("0x%1").arg(a, 2, 16, QLatin1Char('0'));
    lines << (report.SeesAcknowledge ? QStringLiteral("answering: %1").arg(answering.join(QStringLiteral(", ")))
                                     : QStringLiteral("answering: cannot be seen through the gateway"));
    for (const ProbeGeometry& g : report.Fits) {
        QStringList chips;
        for (const CatalogueRow* r : g.Chips)
            chips << QString::fromStdString(r->Row.Name);
        lines << QStringLiteral("geometry: %1").arg(g.Text());
        lines << QStringLiteral("chips: %1").arg(chips.isEmpty() ? QStringLiteral("none of the catalogue") : chips.join(QStringLiteral(", ")));
        const QString differ = WritesDiffer(g.Chips);
        if (!differ.isEmpty())
            lines << QStringLiteral("writes differ: %1").arg(differ);
    }
    return lines;
}

QString WritesDiffer(const std::vector<const CatalogueRow*>& chips)
{
    if (chips.size() < 2)
        return QString();
    bool same = true;
    for (const CatalogueRow* r : chips)
        same = same && r->Row.PageSize == chips[0]->Row.PageSize && r->Row.PageWrite == chips[0]->Row.PageWrite
            && r->Row.Bus.PageCycleMs == chips[0]->Row.Bus.PageCycleMs && r->Row.Bus.ByteCycleMs == chips[0]->Row.Bus.ByteCycleMs;
    if (same)
        return QString();
    QStringList parts;
    for (const CatalogueRow* r : chips) {
        const chip& c = r->Row;
        parts << (c.PageWrite ? QStringLiteral("the %1 writes pages of %2 bytes, each in up to %3 ms")
                                    .arg(QString::fromStdString(c.Name))
                                    .arg(c.PageSize)
                                    .arg(c.Bus.PageCycleMs)
                              : QStringLiteral("the %1 writes byte by byte, each in up to %2 ms")
                                    .arg(QString::fromStdString(c.Name))
                                    .arg(c.Bus.ByteCycleMs));
    }
    return parts.join(QStringLiteral("; "));
}
