#include "app/MapCommands.h"

#include "app/MapWindow.h"
#include "app/Prompter.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "files/SafeFile.h"
#include "maps/KnownMaps.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// The last map used with each chip.
QString SettingFor(const QString& chipName) { return QStringLiteral("Maps/") + chipName; }

// The shipped map that `file` is, by where it lies.
bool Shipped(const QString& file, KnownMap& out)
{
    const QString path = QFileInfo(file).canonicalFilePath();
    if (path.isEmpty())
        return false;
    for (const KnownMap& m : KnownMaps::All())
        if (QFileInfo(m.Path).canonicalFilePath() == path) {
            out = m;
            return true;
        }
    return false;
}

}  // namespace

namespace MapCommands {

void Load(MapWindow& map, QWidget& owner, Prompter& p, const QString& chipName)
{
    QSettings settings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick"));
    QString name = settings.value(SettingFor(chipName)).toString();
    if (!p.OpenMap(&owner, name))
        return;
    LoadFile(map, p, chipName, name);
}

void LoadFile(MapWindow& map, Prompter& p, const QString& chipName, const QString& name)
{
    QSettings settings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick"));
    QByteArray json;
    const QString unreadable = ReadWholeFile(name, json);
    if (!unreadable.isEmpty()) {
        p.Message(unreadable, Tr8(Texts::TitleMap));
        return;
    }
    // A shipped map for another format than the page's asks first.
    const QByteArray bytes = map.FrontBytes();
    KnownMap known;
    const QString misfit = Misfit(name, bytes);
    if (!misfit.isEmpty() && Shipped(name, known) && known.Size <= bytes.size()
        && !p.AskYesNo(map.parentWidget(), Tr8(Texts::MapMisfitLoad).arg(map.Front() + 1).arg(misfit, known.Title), Tr8(Texts::TitleMap)))
        return;
    QString why;
    // A map refused leaves the one loaded before as it was.
    if (!map.Load(json, name, chipName, why)) {
        p.Message(Tr8(Texts::MapRefused).arg(name, why), Tr8(Texts::TitleMap));
        return;
    }
    settings.setValue(SettingFor(chipName), name);
    map.show();
    map.raise();
}

void Close(MapWindow& map) { map.Close(); }

QString Misfit(const QString& mapFile, const QByteArray& bytes)
{
    KnownMap known;
    if (!Shipped(mapFile, known))
        return QString();
    const std::vector<Recognised> found = IdentifyImage(bytes);
    for (const Recognised& r : found)
        if (r.Map.compare(known.Name, Qt::CaseInsensitive) == 0)
            return QString();
    return found.empty() ? QString() : found.front().Format;
}

bool FixAllowed(MapWindow& map, Prompter& p)
{
    const QString misfit = Misfit(map.File(), map.FrontBytes());
    KnownMap known;
    if (misfit.isEmpty() || !Shipped(map.File(), known))
        return true;
    return p.AskYesNo(map.parentWidget(), Tr8(Texts::MapMisfitFix).arg(map.Front() + 1).arg(misfit, known.Title), Tr8(Texts::TitleMap));
}

QString FormatNote(const QByteArray& bytes)
{
    const std::vector<Recognised> found = IdentifyImage(bytes);
    if (found.empty())
        return QString();
    const Recognised& r = found.front();
    KnownMap known;
    const QString where = KnownMaps::Find(r.Map, known) ? QStringLiteral(": Tools > Known Maps > %1").arg(known.Title) : QString();
    return QStringLiteral("Looks like %1, %2%3").arg(r.Format, r.Checks, where);
}

bool WriteAllowed(MapWindow& map, QWidget& owner, Prompter& p)
{
    if (!map.Loaded())
        return true;
    map.Refresh(); // the page may have changed a moment ago
    const MapCheck& check = map.Check();
    const int sums = check.ChecksumsDisagreeing(), copies = check.CopiesDisagreeing();
    if (sums + copies == 0)
        return true;
    QString what;
    if (sums && copies)
        what = Tr8(Texts::MapAnd).arg(TrN(Texts::MapChecksums, sums), TrN(Texts::MapCopies, copies));
    else
        what = sums ? TrN(Texts::MapChecksums, sums) : TrN(Texts::MapCopies, copies);
    const bool one = sums + copies == 1;
    return p.AskYesNo(&owner, Tr8(one ? Texts::MapDisagreesOne : Texts::MapDisagreesMany).arg(what), Tr8(Texts::TitleMap));
}

}  // namespace MapCommands
