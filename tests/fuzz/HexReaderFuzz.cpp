// Fuzz target for the Intel HEX reader: whatever the file holds, the page
// keeps its length and its layout, and every hex pair still reads as a byte.
#include "files/IntelHex.h"
#include "view/BlankPages.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "hex reader broke the page: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the chip size, so small and large pages are both tried.
    static const int kSizes[] = {128, 256, 2048, 65536};
    const int chipSize = size ? kSizes[data[0] & 3] : 256;
    static HexPage blank[4];
    HexPage& model = blank[size ? data[0] & 3 : 1];
    if (model.Length() == 0)
        BuildBlankPages({&model}, chipSize, nullptr);
    HexPage page = model;
    page.Changed = nullptr;

    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    HexLoadStats stats;
    LoadHexText(text, page, chipSize, nullptr, &stats);
    FirstCorruptHexLine(text);

    Check(page.Length() == model.Length(), "length");
    Check(page.FirstUnreadableByte(chipSize) == -1, "a hex pair");
    const QByteArray& t = page.Text();
    const QByteArray& b = model.Text();
    for (int p = 0; p < t.size(); ++p) {
        const int col = p % HexPage::LineLen;
        const bool pair = col >= 6 && col <= 28 && col % 3 != 2;
        const bool cell = col >= 36 && col <= 43;
        if (!pair && !cell)
            Check(t[p] == b[p], "layout");
    }
    for (int n = 0; n < chipSize; ++n) {
        uint8_t v = 0;
        page.ReadByte(n, v);
        Check(t[HexPage::CharPos(n)] == HexPage::CharFor(v), "character column");
    }
    Check(stats.Dropped >= 0 && stats.Covered >= 0 && stats.Covered <= chipSize, "counts");
    return 0;
}
