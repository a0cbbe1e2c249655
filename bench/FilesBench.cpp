// Opening and saving a 65536-byte image as binary and as Intel HEX.
#include "files/ImageFiles.h"
#include "view/BlankPages.h"
#include "view/PageImage.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One filled page and its binary and Intel HEX files, written once so that opening can be timed
// without a save before it; the QTemporaryDir removes them at exit.
struct Files {
    Files()
    {
        BuildBlankPages({&page}, kSize, nullptr);
        // As 7 is odd, n * 7 cut to a byte takes all 256 values before repeating: n = 37 gives
        // 259, stored as 3.
        for (int n = 0; n < kSize; ++n)
            page.WriteByte(n, uint8_t(n * 7));
        bin = dir.filePath(QStringLiteral("image.bin"));
        hex = dir.filePath(QStringLiteral("image.hex"));
        SaveImageFile(bin, FileKind::Binary, PageImage(page, kSize), nullptr);
        SaveImageFile(hex, FileKind::IntelHex, PageImage(page, kSize), nullptr);
    }
    static constexpr int kSize = 65536;
    QTemporaryDir dir;
    HexPage page;
    QString bin, hex;
};

Files& Shared()
{
    // Built on the first call, which Save and Open make before their timing loops, so the set-up
    // stays out of the figures.
    static Files f;
    return f;
}

void Save(benchmark::State& state, FileKind kind)
{
    Files& f = Shared();
    const QString name = kind == FileKind::Binary ? f.bin : f.hex;
    // Each save rewrites the same bytes, so Open's input does not depend on which benchmark ran
    // first.
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveImageFile(name, kind, PageImage(f.page, Files::kSize), [](int) {}).Ok);
}

void Open(benchmark::State& state, FileKind kind)
{
    Files& f = Shared();
    const QString name = kind == FileKind::Binary ? f.bin : f.hex;
    // Loading into a separate page leaves the shared one as Save needs it.
    HexPage page;
    BuildBlankPages({&page}, Files::kSize, nullptr);
    PageImage image(page, Files::kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadImageFile(name, kind, image, [](int) {}).Ok);
}

}  // namespace

static void BM_SaveBinary64K(benchmark::State& s) { Save(s, FileKind::Binary); }
static void BM_SaveIntelHex64K(benchmark::State& s) { Save(s, FileKind::IntelHex); }
static void BM_OpenBinary64K(benchmark::State& s) { Open(s, FileKind::Binary); }
static void BM_OpenIntelHex64K(benchmark::State& s) { Open(s, FileKind::IntelHex); }
BENCHMARK(BM_SaveBinary64K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveIntelHex64K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBinary64K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenIntelHex64K)->Unit(benchmark::kMillisecond);
