#include "transfer/ChipLimits.h"

#include "chips/ChipCatalogue.h"

namespace ChipLimits {

int HighestKhz(const chip& c)
{
    // A strapped chip is a copy of its row under the same name.
    const CatalogueRow* row = ChipCatalogue::FindByName(c.Name);
    return row ? row->Clock.Khz : 100;
}

QString ClockRefusal(const chip& c, int khz)
{
    const int highest = HighestKhz(c);
    if (khz <= highest)
        return QString();
    return QStringLiteral("the %1 takes at most %2 kHz, not %3").arg(QString::fromStdString(c.Name)).arg(highest).arg(khz);
}

}  // namespace ChipLimits
