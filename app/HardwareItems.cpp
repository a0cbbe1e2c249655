#include "app/HardwareItems.h"

QString HardwareItem::Caption() const { return Setting ? Choice : QString::fromUtf8(Way->Name); }

QString HardwareItem::KeptName() const
{
    if (Setting)
        return Choice;
    return QString::fromUtf8(Way->KeptName ? Way->KeptName : Way->Name);
}

QString HardwareItem::ObjectName() const
{
    QString name;
    for (const QChar c : Caption())
        if (c.isLetterOrNumber())
            name += c;
    return name + QLatin1Char('1');
}

namespace HardwareItems {

const std::vector<HardwareItem>& All()
{
    // The table is whole once the program runs: the ways register before main().
    static const std::vector<HardwareItem> items = [] {
        std::vector<HardwareItem> all;
        for (const WayRow* way : Ways::All()) {
            const WaySetting* inMenu = nullptr;
            for (const WaySetting& s : way->Settings)
                if (s.MenuChoices && !inMenu)
                    inMenu = &s;
            if (!inMenu) {
                all.push_back({way, nullptr, QString()});
                continue;
            }
            for (const QString& choice : inMenu->Choices)
                all.push_back({way, inMenu, choice});
        }
        return all;
    }();
    return items;
}

const HardwareItem* Number(int kind)
{
    const auto& all = All();
    return kind >= 1 && kind <= int(all.size()) ? &all[size_t(kind - 1)] : nullptr;
}

int Default()
{
    const auto& all = All();
    if (all.empty())
        return 0;
    const HardwareItem& first = all.front();
    const int atDefault = first.Setting ? Of(*first.Way, QString::fromUtf8(first.Setting->Default)) : 0;
    return atDefault ? atDefault : 1;
}

int Kept(const QString& name)
{
    const auto& all = All();
    for (size_t i = 0; i < all.size(); ++i)
        if (!name.isEmpty() && all[i].KeptName() == name)
            return int(i) + 1;
    return 0;
}

int Of(const WayRow& way, const QString& choice)
{
    const auto& all = All();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].Way == &way && (choice.isEmpty() || all[i].Choice.compare(choice, Qt::CaseInsensitive) == 0))
            return int(i) + 1;
    return 0;
}

}  // namespace HardwareItems
