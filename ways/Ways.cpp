#include "ways/Way.h"

#include <algorithm>

namespace {

std::vector<const WayRow*>& Table()
{
    static std::vector<const WayRow*> rows;
    return rows;
}

}  // namespace

bool WaySetting::Takes(const QString& value) const
{
    if (Accepts)
        return Accepts(value);
    switch (What) {
    case Kind::Flag: return true;
    case Kind::Choice: return Choices.contains(value, Qt::CaseInsensitive);
    case Kind::Number: {
        bool ok = false;
        const int v = value.toInt(&ok);
        if (!ok)
            return false;
        return Choices.isEmpty() ? v >= Min && v <= Max : Choices.contains(QString::number(v));
    }
    }
    return false;
}

QString WaySetting::Normal(const QString& value) const
{
    if (What == Kind::Number) {
        bool ok = false;
        const int v = value.toInt(&ok);
        return ok ? QString::number(v) : value;
    }
    for (const QString& c : Choices)
        if (c.compare(value, Qt::CaseInsensitive) == 0)
            return c;
    return value;
}

QString WaySetting::Check(const QString& value, const QString& shownAs) const
{
    if (Takes(value))
        return QString();
    QString why = QString::fromUtf8(Refused);
    return why.replace(QLatin1String("%1"), shownAs).replace(QLatin1String("%2"), value);
}

const WaySetting* WayRow::Setting(const QString& key) const
{
    for (const WaySetting& s : Settings)
        if (key == QLatin1String(s.Key))
            return &s;
    return nullptr;
}

QString WayRow::Value(const WaySettings& s, const QString& key) const
{
    const auto given = s.find(key);
    if (given != s.end())
        return given->second;
    const WaySetting* setting = Setting(key);
    return setting ? QString::fromUtf8(setting->Default) : QString();
}

namespace Ways {

void Register(const WayRow& row)
{
    std::vector<const WayRow*>& rows = Table();
    rows.insert(std::upper_bound(rows.begin(), rows.end(), &row, [](const WayRow* a, const WayRow* b) { return a->Order < b->Order; }),
                &row);
}

const std::vector<const WayRow*>& All() { return Table(); }

const WayRow* ById(const QString& id)
{
    for (const WayRow* r : All())
        if (id == QLatin1String(r->Id))
            return r;
    return nullptr;
}

const WayRow& OfPort(const QString& port)
{
    const WayRow* fallback = nullptr;
    for (const WayRow* r : All()) {
        if (r->Fallback)
            fallback = fallback ? fallback : r;
        else if (r->OwnsPort && r->OwnsPort(port))
            return *r;
    }
    // The gateway's row is linked into every program.
    return fallback ? *fallback : *All().front();
}

const WayRow* OwnerOfKey(const QString& key, const WaySetting** setting)
{
    for (const WayRow* r : All())
        if (const WaySetting* s = r->Setting(key)) {
            if (setting)
                *setting = s;
            return r;
        }
    return nullptr;
}

const WayRow* OwnerOfOption(const QString& option, const WaySetting** setting)
{
    for (const WayRow* r : All())
        for (const WaySetting& s : r->Settings)
            if (option == QLatin1String(s.Option)) {
                if (setting)
                    *setting = &s;
                return r;
            }
    return nullptr;
}

bool SplitPort(const QString& text, QString& port, WaySettings& settings, QString& why)
{
    settings.clear();
    // Settings follow the first comma, each key=value (a flag: its key);
    // a port text without '=' or a known flag after a comma is taken whole.
    const int comma = text.indexOf(QLatin1Char(','));
    port = comma < 0 ? text : text.left(comma);
    if (comma < 0)
        return true;
    const WayRow& way = OfPort(port);
    const QStringList parts = text.mid(comma + 1).split(QLatin1Char(','));
    const bool meant = std::any_of(parts.begin(), parts.end(), [&](const QString& p) {
        return p.contains(QLatin1Char('=')) || way.Setting(p.trimmed()) || OwnerOfKey(p.trimmed());
    });
    if (!meant) {
        port = text;
        return true;
    }
    for (const QString& part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? part : part.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        const WaySetting* s = way.Setting(key);
        if (!s) {
            QStringList keys;
            for (const WaySetting& k : way.Settings)
                keys << QLatin1String(k.Key);
            why = keys.isEmpty() ? QStringLiteral("%1 has no settings, not '%2'").arg(port, key)
                                 : QStringLiteral("%1 has no setting '%2': its settings are %3").arg(port, key, keys.join(QStringLiteral(", ")));
            return false;
        }
        if (s->What == WaySetting::Kind::Flag) {
            if (eq >= 0) {
                why = QStringLiteral("%1 is a flag: give it without a value, not '%2'").arg(key, part);
                return false;
            }
            settings[key] = QStringLiteral("1");
            continue;
        }
        if (eq < 0 || value.isEmpty()) {
            why = QStringLiteral("%1 needs a value: %1=%2").arg(key, QLatin1String(s->ValueName));
            return false;
        }
        why = s->Check(value, key);
        if (!why.isEmpty())
            return false;
        if (settings.count(key) && settings[key] != s->Normal(value)) {
            why = QStringLiteral("%1 is given twice in %2").arg(key, text);
            return false;
        }
        settings[key] = s->Normal(value);
    }
    return true;
}

}  // namespace Ways
