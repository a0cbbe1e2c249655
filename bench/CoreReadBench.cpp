// What a read costs the program itself, with the line taken away: the
// in-process gateway on virtual time, the AT24C512 read into the window's
// page (its text, byte by byte) or into plain bytes as the command line does.
#include "chips/ChipCatalogue.h"
#include "files/ImageFiles.h"
#include "sim/SimLink.h"
#include "transfer/ChipTransfer.h"
#include "view/BlankPages.h"
#include "view/PageImage.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const chip& At24c512() { return ChipCatalogue::FindByName("AT24C512")->Row; }

struct Core {
    Core() : sim(std::make_unique<Eeprom>(At24c512())), link(sim, clock), gateway(link, 0) { sim.KeepTrace = false; }
    VirtualClock clock;
    GatewaySim sim;
    SimLink link;
    Gateway gateway;
};

}  // namespace

// Read the chip and save it as a binary file: into a page, as the command
// line did through page text, and into plain bytes, as it does now.
static void BM_ReadAndSaveAT24C512_IntoPage(benchmark::State& state)
{
    Core core;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chip.bin"));
    for (auto _ : state) {
        HexPage page;
        BuildBlankPages({&page}, 65536, nullptr);
        PageImage image(page, 65536);
        ReadChip(core.gateway, At24c512(), image, nullptr);
        SaveImageFile(file, FileKind::Binary, image, nullptr);
    }
}
BENCHMARK(BM_ReadAndSaveAT24C512_IntoPage)->Unit(benchmark::kMillisecond);

static void BM_ReadAndSaveAT24C512_IntoBytes(benchmark::State& state)
{
    Core core;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chip.bin"));
    for (auto _ : state) {
        BufferImage image(65536);
        ReadChip(core.gateway, At24c512(), image, nullptr);
        SaveImageFile(file, FileKind::Binary, image, nullptr);
    }
}
BENCHMARK(BM_ReadAndSaveAT24C512_IntoBytes)->Unit(benchmark::kMillisecond);
