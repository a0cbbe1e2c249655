#pragma once

#include <QByteArray>

#include <vector>

// Where two images of one chip differ: the one comparison behind Verify
// Chip, the read-back after a write, the command line's list of
// differences and the comparison of two pages.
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
