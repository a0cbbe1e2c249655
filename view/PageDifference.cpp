#include "view/PageDifference.h"

#include "base/ImageDifference.h"
#include "view/PageImage.h"

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

bool BytesDiffer(const HexPage& a, const HexPage& b, int n)
{
    // Two pages of one window share their layout; pages of two layouts are
    // still compared byte by byte, each where it stands.
    const int p = a.HexPos(n), q = b.HexPos(n);
    const QByteArray& x = a.Text();
    const QByteArray& y = b.Text();
    if (p + 1 >= x.size() || q + 1 >= y.size())
        return x.size() != y.size();
    return Upper(x[p]) != Upper(y[q]) || Upper(x[p + 1]) != Upper(y[q + 1]);
}

PageDifference ComparePages(const HexPage& a, const HexPage& b, int size)
{
    const PageImage x(a, size), y(b, size);
    if (x.FirstMissing() < 0 && y.FirstMissing() < 0) {
        const ImageDifference bytes = CompareImages(x.Bytes(), y.Bytes(), size, 1);
        return {bytes.Count, bytes.FirstAt()};
    }
    // A pair that is not two hex digits is compared as it stands.
    PageDifference d;
    for (int n = 0; n < size; ++n) {
        if (BytesDiffer(a, b, n)) {
            if (d.First < 0)
                d.First = n;
            ++d.Count;
        }
    }
    return d;
}
