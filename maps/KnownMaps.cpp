#include "maps/KnownMaps.h"

#include "base/ProgramFiles.h"
#include "maps/ImageMap.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>

namespace KnownMaps {

QString Folder()
{
    const QString folder = ProgramFiles::Find(QStringLiteral("maps"));
    return QFileInfo(folder).isDir() ? folder : QString();
}

namespace {

std::vector<KnownMap> ReadFolder(const QString& folder)
{
    std::vector<KnownMap> out;
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(f.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray json = file.readAll();
        ImageMap map;
        QString why;
        if (!ParseImageMap(json, std::max(MapSize(json), 1), map, why))
            continue; // a shipped map that does not read is not offered
        out.push_back({f.completeBaseName(), map.Title, f.filePath(), map.Size});
    }
    return out;
}

}  // namespace

std::vector<KnownMap> All()
{
    // The folder is read once: the shipped maps do not change under it.
    static std::optional<QString> read;
    static std::vector<KnownMap> known;
    const QString folder = Folder();
    if (folder != read) {
        read = folder;
        known = ReadFolder(folder);
    }
    return known;
}

bool Find(const QString& name, KnownMap& out)
{
    for (const KnownMap& m : All())
        if (m.Name.compare(name, Qt::CaseInsensitive) == 0) {
            out = m;
            return true;
        }
    return false;
}

bool IsName(const QString& argument)
{
    return !argument.isEmpty() && !argument.contains(QLatin1Char('/')) && !argument.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
}

}  // namespace KnownMaps
