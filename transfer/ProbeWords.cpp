// The probe's report in words, as both front ends show it.
#include "transfer/ChipProbe.h"

QString ProbeGeometry::Text() const
{
    if (Blocks > 1) {
        QStringList at;
        for (int b = 0; b < Blocks; ++b)
            at << QStringLiteral("0x%1").arg(Device + (b << BlockShift), 2, 16, QLatin1Char('0'));
        return QStringLiteral("%1 bytes, 2 address bytes, in blocks of %2 at %3").arg(Size).arg(Size / Blocks).arg(at.join(QStringLiteral(", ")));
    }
    if (Way == Addressing::None)
        return QStringLiteral("%1 bytes, no device address (the word address first)").arg(Size);
    return QStringLiteral("%1 bytes, %2 address byte%3, at 0x%4%5")
        .arg(Size)
        .arg(AddressBytes())
        .arg(AddressBytes() == 1 ? QString() : QStringLiteral("s"))
        .arg(Device, 2, 16, QLatin1Char('0'))
        .arg(Way == Addressing::Sda ? QStringLiteral(" (blocks at every other address)") : QString());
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
    if (!report.Limits.isEmpty())
        lines << QStringLiteral("adapter: %1").arg(report.Limits);
    if (!report.Fram.isEmpty())
        lines << report.Fram;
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
