#include "transfer/FactoryAreas.h"

#include "chips/ChipCatalogue.h"
#include "transfer/ChipProbe.h"

#include <algorithm>

namespace {

QString Hex2(int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }

// The device address and the word address bytes an area is read with.
void Where(const chip& c, const FactoryArea& a, int& device, std::vector<uint8_t>& address)
{
    uint32_t word = a.Word;
    int bytes = a.AddrBytes;
    if (a.Device) {
        // Its own device space: 1011 with the pins the memory is strapped to.
        device = a.Device | (c.Bus.Address & c.Bus.Pins);
    } else {
        // In the memory: at its block's address, as a read of the memory goes.
        const uint32_t block = uint32_t(c.Size / (c.Blocks ? c.Blocks : 1));
        device = c.Bus.Address + int((word / block) << c.Bus.BlockShift);
        word %= block;
        bytes = c.AddrBytes;
    }
    address.clear();
    if (bytes == 2)
        address.push_back(uint8_t(word >> 8));
    address.push_back(uint8_t(word));
}

}  // namespace

FactoryReport ReadFactoryAreas(ChipProgrammer& p, const chip& c)
{
    FactoryReport report;
    for (const FactoryArea& a : c.Factory.Areas) {
        if (a.Kind == FactoryKind::None)
            continue;
        FactoryRead r;
        r.Area = a;
        std::vector<uint8_t> address;
        Where(c, a, r.Device, address);
        const TransferOutcome t = p.ProbeRead(uint8_t(r.Device), address, a.Length, r.Bytes, r.Answered);
        if (t.Result != TransferResult::Done) {
            report.Failure = t;
            return report;
        }
        report.BytesRead += int(r.Bytes.size());
        report.Areas.push_back(r);
    }
    return report;
}

FactoryReport ProbeFactoryAreas(ChipProgrammer& p, const ProbeReport& report)
{
    FactoryReport out;
    if (report.Fits.empty())
        return out;
    // Every row of the size and addressing found, not only those the probe names.
    const ProbeGeometry& g = report.Fits.front();
    for (const CatalogueRow* row : ChipCatalogue::All()) {
        if (row->Row.Size != g.Size || row->Row.AddrBytes != g.AddressBytes() || row->Row.Bus.Family != ChipFamily::At24)
            continue;
        for (const FactoryArea& a : row->Row.Factory.Areas) {
            if (a.Kind == FactoryKind::None || !a.Device)
                continue;
            const int device = a.Device | (g.Device & row->Row.Bus.Pins);
            const QString name = QString::fromStdString(row->Row.Name);
            auto same = [&](const FactoryRead& r) {
                return r.Device == device && r.Area.Word == a.Word && r.Area.Length == a.Length && r.Area.Kind == a.Kind;
            };
            auto known = std::find_if(out.Areas.begin(), out.Areas.end(), same);
            if (known != out.Areas.end()) {
                known->Rows += QStringLiteral(", ") + name;
                continue;
            }
            FactoryRead r;
            r.Area = a;
            r.Device = device;
            r.Rows = name;
            std::vector<uint8_t> address;
            if (a.AddrBytes == 2)
                address.push_back(uint8_t(a.Word >> 8));
            address.push_back(uint8_t(a.Word));
            const TransferOutcome t = p.ProbeRead(uint8_t(device), address, a.Length, r.Bytes, r.Answered);
            if (t.Result != TransferResult::Done) {
                out.Failure = t;
                return out;
            }
            out.BytesRead += int(r.Bytes.size());
            out.Areas.push_back(r);
        }
    }
    // Kept: what answered with bytes that are not blank; an EUI the factory
    // gave is never a group address (the first byte's lowest bit set), as
    // the EUI-64 read where an AT24MAC402 has its EUI-48 would be.
    out.Areas.erase(std::remove_if(out.Areas.begin(), out.Areas.end(),
                                   [](const FactoryRead& r) {
                                       const bool eui = r.Area.Kind == FactoryKind::Eui48 || r.Area.Kind == FactoryKind::Eui64;
                                       return !r.Answered || r.Bytes.count(char(0xFF)) == r.Bytes.size()
                                           || r.Bytes.count(char(0)) == r.Bytes.size() || (eui && (r.Bytes[0] & 1));
                                   }),
                    out.Areas.end());
    return out;
}

QString FactoryLabel(FactoryKind kind)
{
    switch (kind) {
    case FactoryKind::Serial: return QStringLiteral("serial number");
    case FactoryKind::Eui48: return QStringLiteral("EUI-48");
    case FactoryKind::Eui64: return QStringLiteral("EUI-64");
    case FactoryKind::IdPage: return QStringLiteral("identification page");
    case FactoryKind::None: break;
    }
    return QString();
}

QString FactoryValue(const FactoryRead& r)
{
    if (!r.Answered || r.Bytes.size() != r.Area.Length)
        return QString();
    // A factory never writes a serial number or an EUI of FF bytes: that is
    // what a bus reads where nothing answers (the gateway cannot tell).
    if (r.Area.Kind != FactoryKind::IdPage && r.Bytes.count(char(0xFF)) == r.Bytes.size())
        return QString();
    QString text;
    const bool eui = r.Area.Kind == FactoryKind::Eui48 || r.Area.Kind == FactoryKind::Eui64;
    for (int k = 0; k < r.Bytes.size(); ++k) {
        if (k > 0 && eui)
            text += QLatin1Char('-');
        else if (k > 0 && k % 4 == 0)
            text += QLatin1Char(' ');
        text += Hex2(uint8_t(r.Bytes[k]));
    }
    return text;
}

QStringList FactoryLines(const FactoryReport& report)
{
    QStringList lines;
    for (const FactoryRead& r : report.Areas) {
        const QString value = FactoryValue(r);
        lines << FactoryLabel(r.Area.Kind) + QStringLiteral(": ")
                     + (value.isEmpty() ? QStringLiteral("none at 0x%1 (%2)")
                                              .arg(Hex2(r.Device), r.Answered ? QStringLiteral("every byte reads FF")
                                                                              : QStringLiteral("nothing answers"))
                                        : value)
                     + (r.Rows.isEmpty() ? QString() : QStringLiteral(" (at 0x%1 on the %2)").arg(Hex2(r.Device), r.Rows));
    }
    return lines;
}

QString FactorySummary(const chip& c)
{
    QStringList parts;
    for (const FactoryArea& a : c.Factory.Areas) {
        if (a.Kind == FactoryKind::None)
            continue;
        const QString at = a.Device ? QStringLiteral("at device 0x%1 + pins, word 0x%2").arg(Hex2(a.Device), Hex2(int(a.Word)))
                                    : QStringLiteral("at 0x%1").arg(Hex2(int(a.Word)));
        parts << QStringLiteral("%1 %2%3").arg(FactoryLabel(a.Kind), at,
                                               a.Kind == FactoryKind::IdPage ? QStringLiteral(" (written by users, lockable)") : QString());
    }
    if (c.Factory.Protects())
        parts << ProtectedRangeText(c);
    return parts.join(QStringLiteral("; "));
}

QString ProtectedSpan(const chip& c)
{
    const ChipFactory& f = c.Factory;
    if (!f.Protects())
        return QString();
    const int digits = c.Size > 0x10000 ? 5 : c.Size > 0x100 ? 4 : 2;
    auto hex = [digits](int v) { return QStringLiteral("0x") + QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper(); };
    return QStringLiteral("%1–%2").arg(hex(f.ProtectFrom), hex(f.ProtectTo - 1));
}

QString ProtectedRangeText(const chip& c)
{
    const ChipFactory& f = c.Factory;
    if (!f.Protects())
        return QString();
    QString text = ProtectedSpan(c) + QStringLiteral(" is write-protected at the factory");
    if (f.Holds)
        text += QStringLiteral(" (it holds %1)").arg(QString::fromUtf8(f.Holds));
    return text;
}
