#include "ways/Connection.h"

namespace {

// A port of one way where the user chose another: what it is, and what to choose.
QString WrongWay(const QString& port, const WayRow& owner, const WayRow& chosen)
{
    if (owner.Fallback)
        return QStringLiteral("%1 is not %2 (%3)").arg(port, QLatin1String(chosen.Noun), QLatin1String(chosen.PortHint));
    return QStringLiteral("%1 is %2, not %3: choose Hardware > %4")
        .arg(port, QLatin1String(owner.Noun), QLatin1String(chosen.Noun), QLatin1String(owner.Name));
}

ConnectOutcome Refused(const QString& problem)
{
    ConnectOutcome out;
    out.Failed = ConnectOutcome::Step::Open;
    out.Problem = problem;
    out.Usage = true;
    return out;
}

}  // namespace

ConnectOutcome Connection::Open(const ConnectRequest& r)
{
    Close();
    WayOpening opening;
    WaySettings given;
    QString why;
    if (!Ways::SplitPort(r.Port, opening.Port, given, why))
        return Refused(why);
    port_ = opening.Port;
    const WayRow& owner = Ways::OfPort(opening.Port);
    const WayRow& chosen = r.Way ? *r.Way : owner;
    if (&owner != &chosen) {
        ConnectOutcome out;
        out.Failed = ConnectOutcome::Step::Open;
        out.Problem = WrongWay(opening.Port, owner, chosen);
        return out;
    }
    opening.Settings = r.Settings;
    for (const auto& [key, value] : given) {
        const auto asked = r.Settings.find(key);
        if (asked != r.Settings.end() && asked->second != value)
            return Refused(QStringLiteral("%1 is given twice, as %2 and as %3").arg(key, asked->second, value));
        opening.Settings[key] = value;
    }
    opening.Stop = r.Stop;
    ConnectOutcome out;
    opened_ = chosen.Open(opening, out);
    if (opened_)
        way_ = &chosen;
    return out;
}

bool Connection::IsOpen() const { return opened_ && opened_->IsOpen(); }

void Connection::Close()
{
    opened_.reset();
    way_ = nullptr;
}

void Connection::Change(const QString& key, const QString& value)
{
    if (opened_)
        opened_->Change(key, value);
}

QString Connection::Shown() const { return opened_ && opened_->IsOpen() ? opened_->Shown() : port_; }

QString Connection::Refusal(const chip& c, bool write, const QString& granted) const
{
    return opened_ ? opened_->Refusal(c, write, granted) : QString();
}

WayCaution Connection::Caution(const chip& c, bool write) const { return opened_ ? opened_->Caution(c, write) : WayCaution{}; }

QString Connection::Notice(const chip& c, bool write) { return opened_ ? opened_->Notice(c, write) : QString(); }

WayCaution Connection::WriteCaution() { return opened_ ? opened_->WriteCaution() : WayCaution{}; }
