// Page rebuilds and typing into big pages.
#include "view/BlankPages.h"
#include "view/PageEditor.h"

#include "base/FindBytes.h"

#include <benchmark/benchmark.h>

static void BM_ResetPagesAT24C512(benchmark::State& state)
{
    HexPage a, b, c;
    int last = 0;
    for (auto _ : state) {
        BuildBlankPages({&a, &b, &c}, 65536, [&](int p) { last = p; });
        benchmark::DoNotOptimize(a.Text().data());
    }
    benchmark::DoNotOptimize(last);
}
BENCHMARK(BM_ResetPagesAT24C512)->Unit(benchmark::kMillisecond);

// A hex digit typed into line `line` of a 65536-byte page, with the caret step after it.
static void BM_TypeDigit(benchmark::State& state)
{
    HexPage page;
    BuildBlankPages({&page}, 65536, nullptr);
    PageEditor ed;
    const int line = int(state.range(0));
    int i = 0;
    for (auto _ : state) {
        page.SetCaret(line * 46 + 6);
        ed.Key(page, Vk::Other, false, "0123456789ABCDEF"[i++ & 15], 65536);
    }
}
BENCHMARK(BM_TypeDigit)->Arg(0)->Arg(8191);

// Find over a 65536-byte image: a pattern that is nowhere, the whole way round.
static void BM_Find64K(benchmark::State& state)
{
    QByteArray image(65536, '\x00');
    for (int n = 0; n < image.size(); ++n)
        image[n] = char(n * 7);
    BytePattern p;
    ParseHexPattern(QStringLiteral("DE AD ?? EF"), p);
    for (auto _ : state) {
        bool wrapped = false;
        benchmark::DoNotOptimize(FindPattern(image, p, 1000, true, wrapped));
    }
}
BENCHMARK(BM_Find64K)->Unit(benchmark::kMicrosecond);

// A blank page of a 256 KiB chip (AT24CM02: 47-position lines), one page
// and the window's three.
static void BM_BlankPage256K(benchmark::State& state)
{
    std::vector<HexPage> pages(size_t(state.range(0)));
    std::vector<HexPage*> each;
    for (HexPage& p : pages)
        each.push_back(&p);
    int last = 0;
    for (auto _ : state) {
        BuildBlankPages(each, 262144, [&](int p) { last = p; });
        benchmark::DoNotOptimize(pages[0].Text().data());
    }
    benchmark::DoNotOptimize(last);
}
BENCHMARK(BM_BlankPage256K)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// A hex digit typed into the last line of a 256 KiB page.
static void BM_TypeDigit256K(benchmark::State& state)
{
    HexPage page;
    BuildBlankPages({&page}, 262144, nullptr);
    PageEditor ed;
    int i = 0;
    for (auto _ : state) {
        page.SetCaret(page.HexPos(262136));
        ed.Key(page, Vk::Other, false, "0123456789ABCDEF"[i++ & 15], 262144);
    }
}
BENCHMARK(BM_TypeDigit256K);
