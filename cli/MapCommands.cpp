#include "cli/MapCommands.h"

#include "cli/CommandFiles.h"
#include "cli/ExitCodes.h"
#include "cli/Interrupt.h"
#include "cli/KnownCommands.h"
#include "cli/Messages.h"

#include "base/Addresses.h"
#include "files/FileFormats.h"
#include "files/ImageFiles.h"
#include "files/SafeFile.h"
#include "maps/ImageMap.h"
#include "maps/MapRange.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

bool ReadMapText(const Options& o, QByteArray& json)
{
    // Names as the system's bytes, and never a pipe or a device, as for images.
    const QString unreadable = ReadWholeFileNamed(o.Map, json);
    if (!unreadable.isEmpty())
        Err(QStringLiteral("burnwick-cli: ") + unreadable);
    return unreadable.isEmpty();
}


QString Hex(uint32_t v, int bytes) { return QStringLiteral("0x%1").arg(v, 2 * bytes, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x")); }

// One line a field, checksum and copy on standard output.
int Print(const ImageMap& map, const MapCheck& check)
{
    for (size_t k = 0; k < map.Fields.size(); ++k) {
        const MapField& f = map.Fields[k];
        Out(QStringLiteral("field %1 at %2 (%3): %4%5")
                .arg(f.Name, Hex0x(f.At), f.TypeName, check.Fields[k].Value,
                     f.Note.isEmpty() ? QString() : QLatin1Char(' ') + Visible(f.Note)));
    }
    for (size_t k = 0; k < map.Checksums.size(); ++k) {
        const MapChecksum& c = map.Checksums[k];
        const MapCheck::Sum& s = check.Checksums[k];
        const int n = c.Algorithm->Bytes();
        Out(QStringLiteral("checksum %1, %2 over %3-%4 at %5: stored %6, computed %7, %8")
                .arg(c.Name, QLatin1String(c.Algorithm->Name), Hex0x(c.Start), Hex0x(c.End - 1), Hex0x(c.At), Hex(s.Stored, n),
                     Hex(s.Computed, n), s.Agrees() ? QStringLiteral("ok") : QStringLiteral("WRONG")));
    }
    for (size_t k = 0; k < map.Copies.size(); ++k) {
        const MapCopy& c = map.Copies[k];
        const int differ = check.Copies[k].Differ;
        Out(QStringLiteral("copy %1, %2:%3 at %4: %5")
                .arg(c.Name, Hex0x(c.From), QString::number(c.Count), Hex0x(c.To),
                     differ ? Counted(differ, "byte differs", "bytes differ") : QStringLiteral("same")));
    }
    std::fflush(stdout);
    return check.Disagreeing();
}

// "2 checksums and 1 copy of the map do not agree", counted apart.
QString Disagreement(const MapCheck& check)
{
    const int sums = check.ChecksumsDisagreeing(), copies = check.CopiesDisagreeing();
    QStringList parts;
    if (sums)
        parts << Counted(sums, "checksum", "checksums");
    if (copies)
        parts << Counted(copies, "copy", "copies");
    return QStringLiteral("%1 of the map %2 not agree").arg(parts.join(QStringLiteral(" and ")), sums + copies == 1 ? QStringLiteral("does") : QStringLiteral("do"));
}

// Whether the image meets the map's conditions; when not, why is said, with
// what the map was to do (`what`: "spd.bin") and what comes of it.
bool MapApplies(const Options& o, const ImageMap& map, const QByteArray& image, const QString& what, const QString& outcome)
{
    const int k = FailedCondition(map, image);
    if (k < 0)
        return true;
    Err(QStringLiteral("burnwick-cli: the map %1 does not apply to %2: %3; %4")
            .arg(QFile::decodeName(o.Map), what, ConditionFailure(map, k, image), outcome));
    return false;
}

}  // namespace

bool LoadMap(const Options& o, ImageMap& map)
{
    QByteArray json;
    if (!ReadMapText(o, json))
        return false;
    QString why;
    if (!ParseImageMap(json, o.Chip->Row.Size, map, why)) {
        // A map for images larger than the default chip: say which chip takes it.
        bool exact = false;
        const CatalogueRow* large = o.ChipGiven ? nullptr : ChipOfSize(MapSize(json), exact);
        if (large && MapSize(json) > o.Chip->Row.Size)
            why += QStringLiteral(" (--chip %1 takes it)").arg(QString::fromStdString(large->Row.Name));
        Err(QStringLiteral("burnwick-cli: the map %1: %2").arg(QFile::decodeName(o.Map), why));
        return false;
    }
    return true;
}

bool MapIsSound(const Options& o)
{
    ImageMap map;
    return LoadMap(o, map);
}

bool TakeMapChip(Options& o)
{
    QByteArray json;
    if (!ReadMapText(o, json))
        return false;
    const QString chip = MapChip(json);
    if (chip.isEmpty())
        return true;
    const CatalogueRow* row = ChipCatalogue::FindByName(chip.toStdString());
    if (!row) {
        Err(QStringLiteral("burnwick-cli: the map %1 is for the chip '%2', which burnwick-cli does not know")
                .arg(QFile::decodeName(o.Map), chip));
        return false;
    }
    if (o.ChipGiven && row != o.Chip) {
        Err(QStringLiteral("burnwick-cli: the map %1 is for the %2, not the %3 given with --chip")
                .arg(QFile::decodeName(o.Map), chip, QString::fromStdString(o.Chip->Row.Name)));
        return false;
    }
    o.Chip = row;
    return true;
}

namespace {

// Prints the check of the entries chosen of a map; the `left` others are
// named as not checked, `where` saying where they lie.
int PrintChosen(const Options& o, const ImageMap& map, int left, const QString& where, const QByteArray& image, QString* what,
                const QString& of, const QString& outcome)
{
    if (!MapApplies(o, map, image, of, outcome))
        return -1;
    if (left)
        Err(QStringLiteral("burnwick-cli: %1 of the map %2: not checked").arg(Counted(left, "entry", "entries"), where));
    const MapCheck check = CheckImage(map, image);
    const int disagree = Print(map, check);
    if (what)
        *what = Disagreement(check);
    return disagree;
}

QString RangeShown(int start, int end) { return QStringLiteral("%1-%2").arg(Hex0x(start), Hex0x(end - 1)); }

}  // namespace

int PrintMapCheck(const Options& o, const QByteArray& image, int start, int end, QString* what)
{
    ImageMap whole;
    if (!LoadMap(o, whole))
        return -1;
    if (image.size() < o.Chip->Row.Size)
        return 0; // nothing whole to check
    // Of an image known only in a range, what lies wholly inside it.
    int left = 0;
    const ImageMap map = MapWithin(whole, start, end, left);
    return PrintChosen(o, map, left,
                       QStringLiteral("%1 outside the range %2").arg(left == 1 ? QStringLiteral("lies") : QStringLiteral("lie"), RangeShown(start, end)),
                       image, what, QStringLiteral("what the chip holds"), QStringLiteral("not checked"));
}

bool MapNeedsAround(const Options& o, int start, int end, std::vector<std::pair<int, int>>& runs)
{
    ImageMap map;
    if (!LoadMap(o, map))
        return false;
    runs = NeedsOfRange(map, start, end).Outside;
    return true;
}

int PrintWriteCheck(const Options& o, const QByteArray& image, int start, int end, QString* what)
{
    ImageMap whole;
    if (!LoadMap(o, whole))
        return -1;
    const MapRangeNeeds needs = NeedsOfRange(whole, start, end);
    const int left = needs.Untouched;
    return PrintChosen(o, needs.Touching, left,
                       QStringLiteral("%1 no byte of the range %2").arg(left == 1 ? QStringLiteral("touches") : QStringLiteral("touch"), RangeShown(start, end)),
                       image, what, QStringLiteral("what the chip would hold"), QStringLiteral("nothing was written"));
}

int CheckCommand(const Options& o, const QByteArray& name)
{
    ImageMap map;
    BufferImage image(o.Chip->Row.Size);
    if (!LoadMap(o, map) || !LoadFile(o, name, image, true)
        || !MapApplies(o, map, image.Data(), QFile::decodeName(name), QStringLiteral("not checked")))
        return kUsage;
    const MapCheck check = CheckImage(map, image.Data(), [] { return CliInterrupt != 0; });
    if (check.Stopped) {
        Err(QStringLiteral("burnwick-cli: check interrupted"));
        return kInterrupted;
    }
    const int disagree = Print(map, check);
    if (disagree)
        Err(QStringLiteral("burnwick-cli: %1 with %2").arg(Disagreement(check), QFile::decodeName(name)));
    return disagree ? kMismatch : kDone;
}

int FixCommand(const Options& o, const QByteArray& in, const QByteArray& out)
{
    ImageMap map;
    BufferImage image(o.Chip->Row.Size);
    if (!LoadMap(o, map) || !LoadFile(o, in, image, true)
        || !MapApplies(o, map, image.Data(), QFile::decodeName(in), QStringLiteral("no file was written")))
        return kUsage;
    QByteArray bytes = image.Data();
    const QByteArray before = bytes;
    const MapFix fix = FixImage(map, bytes, [] { return CliInterrupt != 0; });
    if (fix.Stopped) {
        Err(QStringLiteral("burnwick-cli: fix interrupted; no file was written"));
        return kInterrupted;
    }
    if (!fix.Done) {
        Err(QStringLiteral("burnwick-cli: the map %1: %2").arg(QFile::decodeName(o.Map), fix.Why));
        return kUsage;
    }
    for (int a : fix.Changed)
        std::printf("%s: %02X -> %02X\n", qPrintable(Hex4(a)), uint8_t(before[a]), uint8_t(bytes[a]));
    std::fflush(stdout);
    const QString outName = QFile::decodeName(out);
    const FileOutcome s = SaveImageFileNamed(out, KindByName(outName), BufferImage(bytes), nullptr);
    if (!s.Ok) {
        Err(QStringLiteral("burnwick-cli: ") + s.Message);
        return kUsage;
    }
    Err(QStringLiteral("burnwick-cli: %1 changed; %2 holds the image with the map's copies and checksums put right")
            .arg(Counted(int(fix.Changed.size()), "byte", "bytes"), outName));
    return kDone;
}

ByteRanges MapLiveBytes(const Options& o)
{
    ByteRanges live;
    ImageMap map;
    if (o.Map.isEmpty() || !LoadMap(o, map))
        return live;
    QStringList named;
    for (const MapLive& l : map.Live) {
        live.push_back({l.Start, l.End});
        named << (l.End - l.Start == 1 ? QStringLiteral("%1 %2").arg(l.Name, Hex0x(l.Start))
                                       : QStringLiteral("%1 %2-%3").arg(l.Name, Hex0x(l.Start), Hex0x(l.End - 1)));
    }
    if (!live.empty())
        Err(QStringLiteral("burnwick-cli: %1 the map calls live (%2) change by themselves: left out of the comparison")
                .arg(Counted(BytesIn(live), "byte", "bytes"), named.join(QStringLiteral(", "))));
    return live;
}
