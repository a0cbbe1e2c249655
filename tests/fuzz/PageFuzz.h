// The check shared by the fuzz targets of the text image readers (Intel HEX,
// S-records): whatever the file holds, the page keeps its length and its
// layout, and every hex pair still reads as a byte.
//
// The pages live from one input to the next. After a load only the lines of
// the bytes it placed are checked and put back to blank, so a run costs what
// the input changed, not what the page holds. Every 4096th run, and on every
// input when replayed, the whole page is compared with a blank one as well:
// that catches a change the list of placed bytes left out.
#pragma once

#include "files/IntelHex.h"
#include "view/BlankPages.h"
#include "view/PageImage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern bool g_fuzzFullCheck; // set by the replay program

namespace pagefuzz {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "hex reader broke the page: %s\n", what);
        std::abort();
    }
}

struct Pages {
    HexPage blank;
    HexPage page;
    std::vector<bool> seen; // lines looked at in this run
};

bool IsDataColumn(int col) { return (col >= 6 && col <= 28 && col % 3 != 2) || (col >= 36 && col <= 43); }

// Line `line` of the page: its layout as the blank page has it, its pairs
// readable and its characters matching them.
void CheckLine(const Pages& p, int line)
{
    const QByteArray& t = p.page.Text();
    const QByteArray& b = p.blank.Text();
    const int from = line * p.page.Layout().LineLen();
    const int to = std::min<int>(from + p.page.Layout().LineLen(), int(t.size()));
    for (int q = from; q < to; ++q)
        if (!IsDataColumn(q - from))
            Check(t[q] == b[q], "layout");
    for (int n = line * 8; n < line * 8 + 8; ++n) {
        uint8_t v = 0;
        Check(p.page.ReadByte(n, v), "a hex pair");
        Check(t[p.page.Layout().CharPos(n)] == HexPage::CharFor(v), "character column");
    }
}

// Puts the line back to blank.
void RestoreLine(Pages& p, int line)
{
    const QByteArray& b = p.blank.Text();
    for (int n = line * 8; n < line * 8 + 8; ++n)
        p.page.WriteHexDigits(n, b[p.page.Layout().HexPos(n)], b[p.page.Layout().HexPos(n) + 1]);
}

// Loads `data` with `load(text, image, stats)`, asks `corrupt(text, size)`
// what it thinks of the lines, and checks the page.
template <typename Load, typename Corrupt>
int FuzzOne(const uint8_t* data, size_t size, Load load, Corrupt corrupt)
{
    // The first byte picks the chip size, so small and large pages are both tried.
    static const int kSizes[] = {128, 256, 2048, 65536};
    static Pages pages[4];
    static unsigned long runs = 0;
    const int which = size ? data[0] & 3 : 1;
    const int chipSize = kSizes[which];
    Pages& p = pages[which];
    if (p.blank.Length() == 0) {
        BuildBlankPages({&p.blank}, chipSize, nullptr);
        p.page = p.blank;
        p.page.Changed = nullptr;
        p.seen.assign(size_t(chipSize / 8), false);
    }

    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    LoadStats stats;
    stats.KeepPlaced = true;
    PageImage image(p.page, chipSize);
    load(text, image, stats);
    corrupt(text, chipSize);

    Check(p.page.Length() == p.blank.Length(), "length");
    Check(stats.Dropped >= 0 && stats.Covered == long(stats.Placed.size()) && stats.Covered <= chipSize, "counts");
    // Each line once: the bytes of a record mostly share their lines.
    for (int a : stats.Placed) {
        Check(a >= 0 && a < chipSize, "an address placed outside the chip");
        if (!p.seen[size_t(a / 8)]) {
            p.seen[size_t(a / 8)] = true;
            CheckLine(p, a / 8);
        }
    }
    for (int a : stats.Placed) {
        if (p.seen[size_t(a / 8)]) {
            p.seen[size_t(a / 8)] = false;
            RestoreLine(p, a / 8);
        }
    }
    if (g_fuzzFullCheck || ++runs % 4096 == 0)
        Check(p.page.Text() == p.blank.Text(), "a change outside the bytes placed");
    return 0;
}

}  // namespace pagefuzz
