#include "cli/KnownCommands.h"

#include "cli/CommandFiles.h"
#include "cli/ExitCodes.h"
#include "cli/Messages.h"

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

int IdentifyCommand(const Options& o, const QByteArray& name)
{
    QByteArray image;
    if (!ImageOfFile(o, name, image))
        return kUsage;
    const QString file = QFile::decodeName(name);
    const std::vector<Recognised> found = IdentifyImage(image);
    if (found.empty()) {
        Err(QStringLiteral("burnwick-cli: %1 (%2 bytes) is of no format burnwick-cli knows").arg(file).arg(image.size()));
        return kMismatch;
    }
    for (const Recognised& r : found)
        Out(QStringLiteral("%1: %2, %3 (burnwick-cli --map %4 check %1)").arg(file, r.Format, r.Checks, r.Map));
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
