#include "cli/KnownCommands.h"

#include "cli/CommandFiles.h"
#include "cli/ExitCodes.h"
#include "cli/Messages.h"

#include "chips/ChipCatalogue.h"
#include "maps/KnownMaps.h"

#include <QFile>
#include <QStringList>

int MapsCommand()
{
    const std::vector<KnownMap> maps = KnownMaps::All();
    if (maps.empty()) {
        Err(QStringLiteral("burnwick-cli: no shipped maps are found (looked for share/burnwick/maps beside the program)"));
        return kUsage;
    }
    for (const KnownMap& m : maps)
        Out(QStringLiteral("%1  %2 (%3 bytes)").arg(m.Name.leftJustified(13), m.Title, QString::number(m.Size)));
    return kDone;
}

const CatalogueRow* ChipOfSize(int size, bool& exact)
{
    const CatalogueRow* larger = nullptr;
    exact = false;
    for (const CatalogueRow& r : ChipCatalogue::Rows()) {
        if (r.Row.Bus.Family != ChipFamily::At24)
            continue;
        if (r.Row.Size == size) {
            exact = true;
            return &r;
        }
        if (r.Row.Size > size && (!larger || r.Row.Size < larger->Row.Size))
            larger = &r;
    }
    return larger;
}

namespace {

// The options a map's check of a file of `size` bytes needs to run: the
// chip in use where it has that size, else a 24-series chip of that size,
// else the smallest larger one with --pad (or the largest with --truncate).
QString CheckOptions(const Options& o, int size, bool whole)
{
    QStringList words;
    const CatalogueRow* row = nullptr;
    if (o.Chip->Row.Size == size) {
        row = o.ChipGiven ? o.Chip : nullptr;
    } else {
        bool exact = false;
        row = ChipOfSize(size, exact);
        if (!row) {
            row = ChipOfSize(65536, exact);
            words << QStringLiteral("--truncate");
        } else if (!exact) {
            whole = false;
        }
    }
    if (row)
        words.prepend(QStringLiteral("--chip ") + ShellQuoted(row->Row.Name));
    if (!whole)
        words << QStringLiteral("--pad");
    if (o.IgnoreChecksums)
        words << QStringLiteral("--ignore-checksums");
    return words.isEmpty() ? QString() : words.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

}  // namespace

int IdentifyCommand(const Options& o, const QByteArray& name)
{
    QByteArray image;
    bool whole = true;
    if (!ImageOfFile(o, name, image, &whole))
        return kUsage;
    const QString file = QFile::decodeName(name);
    const std::vector<Recognised> found = IdentifyImage(image);
    if (found.empty()) {
        Err(QStringLiteral("burnwick-cli: %1 (%2 bytes) is of no format burnwick-cli knows").arg(file).arg(image.size()));
        return kMismatch;
    }
    // The command suggested runs as printed: the options the file's size needs, the name quoted.
    const QString options = CheckOptions(o, int(image.size()), whole);
    const QString quoted = ShellQuoted(name.toStdString());
    for (const Recognised& r : found) {
        Out(QStringLiteral("%1: %2, %3 (burnwick-cli %4--map %5 check %6)").arg(file, r.Format, r.Checks, options, r.Map, quoted));
        Out(QStringLiteral("%1: known by %2").arg(file, r.KnownBy));
    }
    return kDone;
}

bool ResolveMapName(Options& o)
{
    const QString given = QFile::decodeName(o.Map);
    if (!KnownMaps::IsName(given))
        return true;
    KnownMap known;
    if (KnownMaps::Find(given, known)) {
        o.Map = QFile::encodeName(known.Path);
        return true;
    }
    QStringList names;
    for (const KnownMap& m : KnownMaps::All())
        names << m.Name;
    Err(QStringLiteral("burnwick-cli: no shipped map is named '%1'%2; a file's name has a / or ends in .json")
            .arg(given, names.isEmpty() ? QString() : QStringLiteral(" (burnwick-cli maps lists them: %1)").arg(names.join(QStringLiteral(", ")))));
    return false;
}
