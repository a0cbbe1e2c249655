#include "app/MapCommands.h"

#include "app/MapWindow.h"
#include "app/Prompter.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "chips/ChipCatalogue.h"
#include "files/SafeFile.h"
#include "maps/KnownMaps.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// The last map used with each chip, by its row's own name: a chip chosen
// by another maker's name is offered the same map.
QString SettingFor(const QString& chipName)
{
    const CatalogueRow* row = ChipCatalogue::FindByName(chipName.toStdString());
    return QStringLiteral("Maps/") + (row ? QString::fromStdString(row->Row.Name) : chipName);
}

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

namespace {

// The first condition of a loaded map that the page in front fails (an SPD
// whose byte 0 says the other CRC coverage), in words; empty for none.
QString FailedCondition(MapWindow& map)
{
    if (!map.Loaded())
        return QString();
    map.Refresh(); // the page may have changed a moment ago
    const MapCheck& check = map.Check();
    for (size_t k = 0; k < check.Conditions.size(); ++k)
        if (!check.Conditions[k]) {
            const MapCondition& c = map.Map().Conditions.at(k);
            return QStringLiteral("'%1'").arg(c.Name) + (c.Note.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(c.Note));
        }
    return QString();
}

// The checksums and copies of a loaded map that disagree with the page in
// front, in words (`one` when it is one of them); empty for none.
QString Disagreeing(MapWindow& map, bool& one)
{
    if (!map.Loaded())
        return QString();
    map.Refresh();
    const MapCheck& check = map.Check();
    const int sums = check.ChecksumsDisagreeing(), copies = check.CopiesDisagreeing();
    one = sums + copies == 1;
    if (sums && copies)
        return Tr8(Texts::MapAnd).arg(TrN(Texts::MapChecksums, sums), TrN(Texts::MapCopies, copies));
    return sums ? TrN(Texts::MapChecksums, sums) : copies ? TrN(Texts::MapCopies, copies) : QString();
}

}  // namespace

QString Disagreement(MapWindow& map)
{
    const QString condition = FailedCondition(map);
    if (!condition.isEmpty())
        return Tr8(Texts::MapNotApplying).arg(condition);
    bool one = false;
    const QString what = Disagreeing(map, one);
    return what.isEmpty() ? what : Tr8(one ? Texts::MapDisagreeOne : Texts::MapDisagreeMany).arg(what);
}

bool WriteAllowed(MapWindow& map, QWidget& owner, Prompter& p)
{
    const QString condition = FailedCondition(map);
    if (!condition.isEmpty())
        return p.AskYesNo(&owner, Tr8(Texts::MapDoesNotApply).arg(condition), Tr8(Texts::TitleMap));
    bool one = false;
    const QString what = Disagreeing(map, one);
    if (what.isEmpty())
        return true;
    return p.AskYesNo(&owner, Tr8(one ? Texts::MapDisagreesOne : Texts::MapDisagreesMany).arg(what), Tr8(Texts::TitleMap));
}

}  // namespace MapCommands
