#include "chips/FramId.h"

#include <cstring>

namespace {

struct Maker {
    const char* Name;
    uint16_t Id;         // the 12-bit manufacturer ID
    const char* Prefix;  // the names of its parts that have a Device ID
    int KbitAtZero;      // the density of code 0; each code above doubles it
    uint8_t Proprietary; // the product ID's last byte our model answers with
};

// Fujitsu MB85RC256V data sheet (DS501-00017-3v0-E): manufacturer 00A,
// product 510, density 5 for 256 Kbit; the MB85RC64TA, 512T and 1MT take 3,
// 6 and 7 in the same doubling. Ramtron/Cypress FM24V02 data sheet (Rev.
// 2.0, May 2010): manufacturer 004, density 01h to 04h for 128 Kbit to 1
// Mbit (00 42 00 for the FM24V02). The MB85RC04V, 16V and 128A and the
// FM24C/CL have no Device ID.
const Maker kMakers[] = {
    {"Fujitsu", 0x00A, "MB85RC", 8, 0x10},
    {"Cypress", 0x004, "FM24V", 64, 0x00},
};

const char* const kWithoutId[] = {"MB85RC04V", "MB85RC16V", "MB85RC16", "MB85RC128A"};

bool HasId(const char* name, const Maker& m)
{
    if (std::strncmp(name, m.Prefix, std::strlen(m.Prefix)) != 0)
        return false;
    for (const char* n : kWithoutId)
        if (std::strcmp(name, n) == 0)
            return false;
    return true;
}

// The row's name of this maker that has an ID, or nullptr.
const char* NameOf(const CatalogueRow& row, const Maker& m)
{
    if (row.Row.Bus.ByteCycleMs != 0)
        return nullptr;
    if (HasId(row.Caption, m))
        return row.Caption;
    for (const ChipAlias& a : row.Aliases)
        if (HasId(a.Name, m))
            return a.Name;
    return nullptr;
}

int Code(const Maker& m, int kbit)
{
    for (int d = 0; d < 16; ++d)
        if ((m.KbitAtZero << d) == kbit)
            return d;
    return -1;
}

}  // namespace

namespace FramId {

bool Decode(const std::array<uint8_t, 3>& id, Decoded& out)
{
    const int maker = id[0] << 4 | id[1] >> 4;
    for (const Maker& m : kMakers) {
        if (maker != m.Id)
            continue;
        out.Maker = m.Name;
        out.Kbit = m.KbitAtZero << (id[1] & 0x0F);
        out.Rows.clear();
        for (const CatalogueRow* r : ChipCatalogue::All())
            if (r->Row.Size == out.Kbit * 128 && NameOf(*r, m))
                out.Rows.push_back(r);
        return true;
    }
    return false;
}

bool Of(const CatalogueRow& row, std::array<uint8_t, 3>& id)
{
    for (const Maker& m : kMakers) {
        const int d = Code(m, row.Row.Size / 128);
        if (d < 0 || !NameOf(row, m))
            continue;
        id = {uint8_t(m.Id >> 4), uint8_t((m.Id & 0x0F) << 4 | d), m.Proprietary};
        return true;
    }
    return false;
}

std::string Text(const Decoded& d)
{
    std::string s = "FRAM: " + d.Maker + ", ";
    s += d.Kbit >= 1024 && d.Kbit % 1024 == 0 ? std::to_string(d.Kbit / 1024) + " Mbit" : std::to_string(d.Kbit) + " Kbit";
    std::string names;
    for (const CatalogueRow* r : d.Rows)
        for (const Maker& m : kMakers)
            if (d.Maker == m.Name)
                if (const char* n = NameOf(*r, m))
                    names += (names.empty() ? "" : ", ") + std::string(n);
    if (!names.empty())
        s += " (" + names + ")";
    return s;
}

}  // namespace FramId
