// burnwick-cli diff: where two images differ, run by run.
#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/MapCommands.h"
#include "cli/Messages.h"

#include "base/ImageDifference.h"
#include "maps/MapNames.h"

#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// The image to compare: as the file gives it on its own; with --chip or
// --map, an image of the chip's size, as a write or a verify takes it.
bool ImageToCompare(const Options& o, bool chipSized, const QByteArray& name, QByteArray& image)
{
    if (!chipSized)
        return ImageOfFile(o, name, image);
    BufferImage buffer(o.Chip->Row.Size);
    if (!LoadFile(o, name, buffer, true))
        return false;
    image = buffer.Data();
    return true;
}


}  // namespace

int Diff(const Options& o)
{
    const bool chipSized = o.ChipGiven || !o.Map.isEmpty();
    const QString nameA = Visible(QFile::decodeName(o.Files[0])), nameB = Visible(QFile::decodeName(o.Files[1]));
    QByteArray a, b;
    if (!ImageToCompare(o, chipSized, o.Files[0], a) || !ImageToCompare(o, chipSized, o.Files[1], b))
        return kUsage;
    ImageMap map;
    if (!o.Map.isEmpty() && !LoadMap(o, map))
        return kUsage;
    const std::unique_ptr<MapNames> names = o.Map.isEmpty() ? nullptr : std::make_unique<MapNames>(map);
    const std::vector<DifferenceRun> runs = DifferingRuns(a, b);
    // One line a run on standard output: its addresses, its bytes in A and
    // in B (none where a file has ended), the map's fields there.
    int bytes = 0;
    for (const DifferenceRun& run : runs) {
        bytes += run.Size();
        auto side = [&run](const QByteArray& image) {
            const QString shown = RunBytes(image, run);
            return shown.isEmpty() ? QStringLiteral("(past its end)") : shown;
        };
        const QStringList fields = names ? names->In(run.Start, run.End) : QStringList();
        Out(QStringLiteral("%1, %2: %3 | %4%5")
                .arg(RunRange(run, QLatin1Char('-')), Counted(run.Size(), "byte", "bytes"), side(a), side(b),
                     fields.isEmpty() ? QString() : QStringLiteral(", in ") + fields.join(QStringLiteral(", "))));
    }
    std::fflush(stdout);
    if (a.size() != b.size())
        Err(QStringLiteral("burnwick-cli: %1 is %2, %3 is %4: the bytes past the shorter one's end differ")
                .arg(nameA, Counted(a.size(), "byte", "bytes"), nameB, Counted(b.size(), "byte", "bytes")));
    if (runs.empty()) {
        Err(QStringLiteral("burnwick-cli: %1 and %2 are the same, %3").arg(nameA, nameB, Counted(a.size(), "byte", "bytes")));
        return kDone;
    }
    Err(QStringLiteral("burnwick-cli: %1 and %2 differ in %3, in %4, the first at %5")
            .arg(nameA, nameB, Counted(bytes, "byte", "bytes"), Counted(int(runs.size()), "run", "runs"), Hex0x(runs.front().Start)));
    return kMismatch;
}
