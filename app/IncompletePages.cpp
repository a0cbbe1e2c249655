#include "app/IncompletePages.h"

#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"

#include <QStringList>

namespace {

// Enough runs to find one's way; a file of records with many gaps would
// make a line no one reads.
constexpr size_t kRunsNamed = 4;

QString RunText(const std::pair<int, int>& run, int size)
{
    return run.second - run.first == 1 ? HexAt(run.first, size)
                                       : HexAt(run.first, size) + QChar(0x2013) + HexAt(run.second - 1, size);
}

}  // namespace

QString Incompleteness::RangesText(const ByteRanges& ranges, int size)
{
    QStringList runs;
    for (size_t k = 0; k < ranges.size() && k < kRunsNamed; ++k)
        runs << RunText(ranges[k], size);
    if (ranges.size() > kRunsNamed)
        runs << QStringLiteral("...");
    return runs.join(QStringLiteral(", "));
}

Incompleteness Incompleteness::ReadStopped(int at, int size)
{
    Incompleteness m;
    at = qBound(0, at, size);
    if (at >= size)
        return m;
    m.Missing = {{at, size}};
    m.Read = true;
    const QString runs = RangesText(m.Missing, size);
    m.Said = Tr8(Texts::MarkReadStopped).arg(HexAt(at, size), runs);
    m.OnTab = Tr8(Texts::MarkNotRead).arg(runs);
    return m;
}

Incompleteness Incompleteness::FromFile(const QString& name, const ByteRanges& missing, int size)
{
    Incompleteness m;
    if (missing.empty())
        return m;
    m.Missing = missing;
    const QString runs = RangesText(missing, size);
    // At once: a file's name may hold a per cent sign and a digit.
    m.Said = Tr8(Texts::MarkShortFile).arg(name, QString::number(size - BytesIn(missing)), QString::number(size), runs);
    m.OnTab = Tr8(Texts::MarkNotFromFile).arg(runs);
    return m;
}

QString Incompleteness::Paragraph(int page) const
{
    return Whole() ? QString() : Tr8(Texts::PageIncomplete).arg(QString::number(page + 1), Said);
}

ByteRanges NotingImage::NotSet() const
{
    ByteRanges runs;
    const int size = int(set_.size());
    for (int n = 0; n < size;) {
        if (set_[size_t(n)]) {
            ++n;
            continue;
        }
        const int from = n;
        while (n < size && !set_[size_t(n)])
            ++n;
        runs.push_back({from, n});
    }
    return runs;
}
