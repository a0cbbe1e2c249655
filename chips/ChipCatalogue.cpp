#include "chips/ChipCatalogue.h"

#include "chips/ChipNames.h"
#include "chips/rows/MakerRows.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// The makers' rows, each given the next type index after Chip Select's.
const std::vector<CatalogueRow>& OtherRows()
{
    static const std::vector<CatalogueRow> rows = [] {
        std::vector<CatalogueRow> all;
        for (const auto* maker : {&MakerRows::Microchip(), &MakerRows::St(), &MakerRows::Onsemi(), &MakerRows::Rohm(), &MakerRows::Belling(),
                                  &MakerRows::Holtek(), &MakerRows::Issi(), &MakerRows::Fremont(), &MakerRows::Puya(),
                                  &MakerRows::Fram(), &MakerRows::Jedec()})
            all.insert(all.end(), maker->begin(), maker->end());
        int type = ChipCatalogue::Count;
        for (CatalogueRow& r : all)
            r.Row.Type = type++;
        return all;
    }();
    return rows;
}

}  // namespace

namespace ChipCatalogue {

const std::array<CatalogueRow, Count>& Rows() { return MakerRows::ChipSelect(); }

const std::vector<const CatalogueRow*>& All()
{
    static const std::vector<const CatalogueRow*> all = [] {
        std::vector<const CatalogueRow*> v;
        for (const CatalogueRow& r : Rows())
            v.push_back(&r);
        for (const CatalogueRow& r : OtherRows())
            v.push_back(&r);
        return v;
    }();
    return all;
}

const CatalogueRow* FindByName(const std::string& name)
{
    const std::string want = Upper(name);
    for (const CatalogueRow* r : All())
        for (const std::string& n : ChipNames::NamesOf(*r))
            if (Upper(n) == want)
                return r;
    return nullptr;
}

const CatalogueRow& Default() { return Rows()[2]; }

}  // namespace ChipCatalogue
