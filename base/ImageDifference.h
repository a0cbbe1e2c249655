#pragma once

#include "base/Addresses.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

// Where two images of one chip differ: the one comparison behind Verify
// Chip, the read-back after a write, the command line's list of
// differences and the comparison of two pages; and the runs of differing
// bytes, behind the window's way from difference to difference and the
// command line's diff.
struct ImageDifference {
    int Count = 0;          // differing bytes
    std::vector<int> First; // the first differing addresses, at most the number asked for
    int FirstAt() const { return First.empty() ? -1 : First.front(); }
};

// Compares the first `size` bytes of a and b (a byte one of them lacks
// differs), listing at most `listed` addresses.
inline ImageDifference CompareImages(const QByteArray& a, const QByteArray& b, int size, int listed)
{
    ImageDifference d;
    for (int n = 0; n < size; ++n) {
        if (n < a.size() && n < b.size() && a[n] == b[n])
            continue;
        if (d.Count++ < listed)
            d.First.push_back(n);
    }
    return d;
}

// One run of bytes that differ (or are marked), [Start, End): what the
// window goes from difference to difference by, and what its list and the
// command line's diff name.
struct DifferenceRun {
    int Start = 0, End = 0;
    int Size() const { return End - Start; }
};

// The runs of the bytes marked, in order.
inline std::vector<DifferenceRun> MarkedRuns(const std::vector<bool>& marked)
{
    std::vector<DifferenceRun> runs;
    for (int n = 0; n < int(marked.size()); ++n) {
        if (!marked[size_t(n)])
            continue;
        if (!runs.empty() && runs.back().End == n)
            ++runs.back().End;
        else
            runs.push_back({n, n + 1});
    }
    return runs;
}

// The runs in which a and b differ, over the longer of the two: the bytes
// past the end of the shorter one differ.
inline std::vector<DifferenceRun> DifferingRuns(const QByteArray& a, const QByteArray& b)
{
    std::vector<bool> marked(size_t(std::max(a.size(), b.size())), false);
    for (int n = 0; n < int(marked.size()); ++n)
        marked[size_t(n)] = n >= a.size() || n >= b.size() || a[n] != b[n];
    return MarkedRuns(marked);
}

// A run's addresses as the command line writes them, first and last with
// `between` (the window sets a dash), or the one address of a run of one.
inline QString RunRange(const DifferenceRun& run, QChar between)
{
    return run.Size() == 1 ? Hex0x(run.Start) : Hex0x(run.Start) + between + Hex0x(run.End - 1);
}

// A run's bytes in `image` as hex pairs ("DE AD BE EF"), at most `shown`
// of them and "..." after; those past the image's end are not there to show.
inline QString RunBytes(const QByteArray& image, const DifferenceRun& run, int shown = 16)
{
    QStringList pairs;
    const int end = std::min<int>(run.End, int(image.size()));
    for (int n = run.Start; n < end && n < run.Start + shown; ++n)
        pairs << QStringLiteral("%1").arg(uint8_t(image[n]), 2, 16, QLatin1Char('0')).toUpper();
    if (end > run.Start + shown)
        pairs << QStringLiteral("...");
    return pairs.join(QLatin1Char(' '));
}
