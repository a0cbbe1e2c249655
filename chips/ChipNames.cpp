#include "chips/ChipNames.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Edits (insert, delete, replace, two neighbours swapped) from one name to
// the other.
int Distance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = int(i);
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = int(j);
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// Parts that are EEPROMs or flash of another bus, by the prefixes their
// makers give them.
struct OtherBusPrefix {
    const char* Prefix;
    const char* Bus;
};
constexpr OtherBusPrefix kOtherBuses[] = {
    {"93C", "Microwire EEPROM"},  {"93LC", "Microwire EEPROM"}, {"93AA", "Microwire EEPROM"},
    {"25AA", "SPI EEPROM"},       {"25LC", "SPI EEPROM"},       {"M95", "SPI EEPROM"},
    {"AT25", "SPI EEPROM"},       {"W25Q", "SPI flash"},        {"MX25", "SPI flash"},
    {"25Q", "SPI flash"},         {"11AA", "UNI/O EEPROM"},     {"11LC", "UNI/O EEPROM"},
    {"DS24", "1-Wire EEPROM"},    {"DS28", "1-Wire EEPROM"},
};

std::string JoinedNames(const std::vector<std::string>& names)
{
    std::string s;
    for (size_t i = 0; i < names.size(); ++i)
        s += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return s;
}

}  // namespace

std::string ChipNameMatch::Message(const std::string& text) const
{
    switch (What) {
    case Kind::Found: return {};
    case Kind::Ambiguous: return "'" + text + "' fits more than one chip: " + JoinedNames(Candidates);
    case Kind::NotI2c: return "the " + Upper(Trimmed(text)) + " is a " + Bus + ": this program speaks I2C only";
    case Kind::Unknown: break;
    }
    std::string s = "unknown chip '" + text + "'";
    if (!Candidates.empty())
        s += ": did you mean " + JoinedNames(Candidates) + "?";
    return s + " (burnwick-cli chips lists them)";
}

namespace ChipNames {

std::vector<std::string> NamesOf(const CatalogueRow& row)
{
    std::vector<std::string> names{row.Row.Name};
    for (const ChipAlias& a : row.Aliases)
        names.push_back(a.Name);
    const std::string& n = row.Row.Name;
    if (n.find('/') != std::string::npos) {
        size_t from = 0;
        for (size_t slash; (slash = n.find('/', from)) != std::string::npos; from = slash + 1)
            names.push_back(n.substr(from, slash - from));
        names.push_back(n.substr(from));
    }
    return names;
}

std::string OtherBus(const std::string& text)
{
    const std::string want = Upper(Trimmed(text));
    for (const OtherBusPrefix& p : kOtherBuses)
        if (want.rfind(p.Prefix, 0) == 0)
            return p.Bus;
    return {};
}

ChipNameMatch Resolve(const std::string& text)
{
    ChipNameMatch m;
    const std::string want = Upper(Trimmed(text));
    const CatalogueRow* exact = nullptr;
    const CatalogueRow* longest = nullptr;
    size_t longestLength = 0;
    std::vector<const CatalogueRow*> tied;
    for (const CatalogueRow* row : ChipCatalogue::All())
        for (const std::string& name : NamesOf(*row)) {
            const CatalogueRow& r = *row;
            const std::string u = Upper(name);
            if (u == want && !exact)
                exact = &r;
            // A whole name, then a suffix that begins with a separator.
            if (want.size() > u.size() && want.compare(0, u.size(), u) == 0 && (want[u.size()] == '-' || want[u.size()] == '/')) {
                if (u.size() > longestLength) {
                    longestLength = u.size();
                    longest = &r;
                    tied.clear();
                } else if (u.size() == longestLength && &r != longest
                           && std::find(tied.begin(), tied.end(), &r) == tied.end()) {
                    tied.push_back(&r);
                }
            }
        }
    if (exact || (longest && tied.empty())) {
        m.What = ChipNameMatch::Kind::Found;
        m.Row = exact ? exact : longest;
        return m;
    }
    if (longest) {
        m.What = ChipNameMatch::Kind::Ambiguous;
        m.Candidates.push_back(longest->Row.Name);
        for (const CatalogueRow* r : tied)
            m.Candidates.push_back(r->Row.Name);
        return m;
    }
    m.Bus = OtherBus(want);
    if (!m.Bus.empty()) {
        m.What = ChipNameMatch::Kind::NotI2c;
        return m;
    }
    // The nearest names: at most a third of the text away, the closest
    // first; of two as near, one the text begins (letters left off the end).
    std::vector<std::pair<int, std::string>> near;
    for (const CatalogueRow* row : ChipCatalogue::All()) {
        const CatalogueRow& r = *row;
        int best = 1 << 30;
        for (const std::string& name : NamesOf(r)) {
            const std::string u = Upper(name);
            const int edits = Distance(want, u);
            if (edits <= std::max<int>(1, int(want.size()) / 3))
                best = std::min(best, 2 * edits - (u.rfind(want, 0) == 0 ? 1 : 0));
        }
        if (best < (1 << 30))
            near.emplace_back(best, r.Row.Name);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < near.size() && i < 3 && near[i].first == near[0].first; ++i)
        m.Candidates.push_back(near[i].second);
    return m;
}

const char* VendorOf(const CatalogueRow& row, const std::string& name)
{
    for (const ChipAlias& a : row.Aliases)
        if (Upper(a.Name) == Upper(name))
            return a.Vendor;
    return row.Vendor;
}

std::string ClockText(const ChipClock& c)
{
    std::string s = std::to_string(c.Khz) + " kHz";
    if (c.LowMillivolts && c.LowKhz < c.Khz)
        s += " (" + std::to_string(c.LowKhz) + " kHz at " + std::to_string(c.LowMillivolts / 1000) + "." +
             std::to_string(c.LowMillivolts % 1000 / 100) + " V)";
    return s;
}

}  // namespace ChipNames
