#pragma once
// What the job reader's parts share: a failure said with its line, an
// object's keys checked, a text member read.
#include "batch/JobFile.h"
#include "maps/MapJson.h"

#include <QString>
#include <QStringList>

namespace JobReading {

using Kind = JsonNode::Kind;

inline bool Fail(QString& why, int line, const QString& what)
{
    why = QStringLiteral("line %1: %2").arg(line).arg(what);
    return false;
}

inline bool OnlyKeys(const JsonNode& o, const QStringList& keys, const QString& place, QString& why)
{
    for (const JsonMember& m : o.Members)
        if (!keys.contains(m.Key))
            return Fail(why, m.Line, QStringLiteral("%1 has an unknown key \"%2\" (it takes %3)").arg(place, m.Key, keys.join(QStringLiteral(", "))));
    return true;
}

inline const JsonNode* Text(const JsonNode& o, const char* key, bool required, const QString& place, QString& why, bool& ok)
{
    ok = true;
    const JsonNode* v = o.Member(QLatin1String(key));
    if (!v) {
        if (required)
            ok = Fail(why, o.Line, QStringLiteral("%1 needs \"%2\"").arg(place, QLatin1String(key)));
        return nullptr;
    }
    if (!v->Is(Kind::Text))
        ok = Fail(why, v->Line, QStringLiteral("%1: \"%2\" is %3, not text").arg(place, QLatin1String(key), QLatin1String(JsonNode::KindName(v->What))));
    return ok ? v : nullptr;
}

// One entry of "fields", read and checked against the job's chip.
bool ReadField(const JsonNode& o, const Job& job, JobField& f, QString& why);

}  // namespace JobReading
