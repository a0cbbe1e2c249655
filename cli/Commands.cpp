// The commands of burnwick-cli on the same core as the window: the same
// link, gateway exchange, transfers and file routines, so it sends the same
// bytes with the same pauses. Images are plain bytes here. The commands on
// the chip are in ChipCommands, what they do around a transfer in ChipRun.
#include "cli/Commands.h"
#include "cli/BatchCommand.h"
#include "cli/CommandFiles.h"
#include "cli/ExitCodes.h"
#include "cli/KnownCommands.h"
#include "cli/MapCommands.h"
#include "cli/Messages.h"

#include "base/ByteImage.h"
#include "files/ImageFiles.h"
#include "transfer/FactoryAreas.h"
#include "ways/Way.h"
#include "chips/ChipNames.h"
#include "transfer/ChipAddressing.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

volatile std::sig_atomic_t CliInterrupt = 0;
std::vector<std::string> CliArguments;

namespace {

// A row's other makers' names, one word: joined by commas, "-" for none.
std::string OtherNames(const CatalogueRow& r)
{
    std::string s;
    for (const ChipAlias& a : r.Aliases)
        s += (s.empty() ? "" : ",") + std::string(a.Name);
    return s.empty() ? "-" : s;
}

// As wide as the longest there is, so the columns after it stand still.
int OtherNamesWidth()
{
    size_t widest = 11;
    for (const CatalogueRow* r : ChipCatalogue::All())
        widest = std::max(widest, OtherNames(*r).size());
    return int(widest);
}

bool Holds(const std::string& name, const QStringList& texts)
{
    for (const QString& t : texts)
        if (QString::fromStdString(name).contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}

// Every row of the catalogue, or those any of whose names holds one of the
// texts: its name first (what --chip takes), then its shape, the clock,
// who makes it, its other names and where its wiring differs.
int Chips(const Options& o)
{
    QStringList texts;
    for (const QByteArray& f : o.Files)
        texts << QString::fromLocal8Bit(f);
    std::vector<std::string> lines;
    for (const CatalogueRow* r : ChipCatalogue::All()) {
        const std::vector<std::string> names = ChipNames::NamesOf(*r);
        if (!texts.isEmpty() && std::none_of(names.begin(), names.end(), [&](const std::string& n) { return Holds(n, texts); }))
            continue;
        const chip& c = r->Row;
        std::string about = r->Vendor ? r->Vendor : "";
        // The other names stand in a column of their own, what the bash
        // completion offers; here only who sells those another maker does.
        std::vector<std::pair<std::string, std::string>> others; // vendor, its names
        for (const ChipAlias& a : r->Aliases) {
            if (r->Vendor && std::string(a.Vendor) == r->Vendor)
                continue;
            auto v = std::find_if(others.begin(), others.end(), [&](const auto& o) { return o.first == a.Vendor; });
            if (v == others.end())
                others.push_back({a.Vendor, a.Name});
            else
                v->second += std::string(", ") + a.Name;
        }
        for (const auto& [vendor, names] : others)
            about += std::string(about.empty() ? "" : "; ") + names + " by " + vendor;
        if (!c.PageWrite)
            about += std::string(about.empty() ? "" : "; ") + "byte writes only";
        if (c.Bus.PageCycleMs == 0)
            about += std::string(about.empty() ? "" : "; ") + "FRAM: no write cycle";
        if (c.Factory.Any())
            about += std::string(about.empty() ? "" : "; ") + FactorySummary(c).toStdString();
        if (r->Wiring)
            about += std::string(about.empty() ? "" : "; ") + r->Wiring;
        char line[512];
        std::snprintf(line, sizeof line, "%-12s %-*s %6d %4d %5d %-28s %s", c.Name.c_str(), OtherNamesWidth(),
                      OtherNames(*r).c_str(), c.Size, c.PageSize, c.AddrBytes, ChipNames::ClockText(r->Clock).c_str(), about.c_str());
        lines.push_back(line);
    }
    if (lines.empty()) {
        for (const QString& t : texts) {
            const ChipNameMatch m = ChipNames::Resolve(t.toStdString());
            if (m.What == ChipNameMatch::Kind::NotI2c) {
                Err(QStringLiteral("burnwick-cli: ") + QString::fromStdString(m.Message(t.toStdString())));
                return kUsage;
            }
        }
        Err(QStringLiteral("burnwick-cli: no chip's name holds %1").arg(texts.join(QLatin1String(" or "))));
        return kMismatch;
    }
    std::printf("%-12s %-*s %6s %4s %5s %-28s %s\n", "name", OtherNamesWidth(), "other names", "size", "page", "addr", "clock",
                "maker, wiring");
    for (const std::string& l : lines)
        std::printf("%s\n", l.c_str());
    return kDone;
}

// Each way's ports the system reports, with what it knows of each; a way
// that finds none says so where it has a word for it.
int Ports()
{
    for (const WayRow* way : Ways::All()) {
        const std::vector<WayPort> ports = way->Ports(false);
        if (ports.empty() && way->NoPorts)
            Err(QStringLiteral("burnwick-cli: ") + QLatin1String(way->NoPorts));
        for (const WayPort& p : ports)
            Out(p.Line); // what a device says of itself may hold anything
    }
    return kDone;
}

int Convert(const Options& o, const QByteArray& in, const QByteArray& out)
{
    const chip& c = o.Chip->Row;
    BufferImage image(c.Size);
    long covered = 0;
    if (!LoadFile(o, in, image, false, &covered))
        return kUsage;
    // The output is always the chip's size: padding is said, so a short
    // file never passes for a whole image unnoticed.
    if (covered < c.Size)
        Err(QStringLiteral("burnwick-cli: %1 gives %2 of the %3 bytes of the %4%5: %6 added as FF")
                .arg(QFile::decodeName(in))
                .arg(covered)
                .arg(c.Size)
                .arg(QString::fromStdString(c.Name), o.ChipGiven ? QString() : QStringLiteral(" (the default; --chip names another)"),
                     Counted(c.Size - covered, "byte", "bytes")));
    const FileOutcome s = SaveImageFileNamed(out, KindByName(QFile::decodeName(out)), image, nullptr);
    if (!s.Ok) {
        Err(QStringLiteral("burnwick-cli: ") + s.Message);
        return kUsage;
    }
    return kDone;
}


// The chip's block 0 at `address`, or the message of why it cannot be.
bool StrapChip(chip& c, int address)
{
    const QString name = QString::fromStdString(c.Name);
    const std::vector<int> possible = ChipAddress::Possible(c);
    if (possible.empty()) {
        Err(QStringLiteral("burnwick-cli: the %1 has no device address (its word address travels in the first byte): "
                           "--address does not apply to it")
                .arg(name));
        return false;
    }
    if (ChipAddress::Strap(c, address))
        return true;
    address = ChipAddress::SevenBit(address); // named as the 7-bit address it stands for
    QStringList can;
    for (int a : possible)
        can << QStringLiteral("0x%1").arg(a, 2, 16, QLatin1Char('0'));
    Err(QStringLiteral("burnwick-cli: the %1 cannot answer at 0x%2: %3")
            .arg(name, QString::number(address, 16).rightJustified(2, QLatin1Char('0')),
                 possible.size() == 1 ? QStringLiteral("its address pins are inside it, so it answers at %1 only").arg(can[0])
                                      : QStringLiteral("its address pins give %1").arg(can.join(QStringLiteral(", ")))));
    return false;
}
}  // namespace

int RunCommand(const Options& given)
{
    // A map names its chip, where --chip does not.
    Options o = given;
    if (!o.Map.isEmpty() && (!ResolveMapName(o) || !TakeMapChip(o) || (o.Chip && !MapIsSound(o))))
        return kUsage;
    if (o.Map.isEmpty() && (o.Command == "check" || o.Command == "fix")) {
        Err(QStringLiteral("burnwick-cli: %1 needs a map: burnwick-cli --map MAP %1 ...").arg(QString::fromStdString(o.Command)));
        return kUsage;
    }
    // The chip as its address pins strap it.
    CatalogueRow strapped;
    if (o.Address >= 0) {
        strapped = *o.Chip;
        if (!StrapChip(strapped.Row, o.Address))
            return kUsage;
        o.Chip = &strapped;
    }
    auto file = [&o](size_t k) { return k < o.Files.size() ? o.Files[k] : QByteArray(); };
    struct Command {
        const char* Name;
        std::function<int()> Run;
    };
    const Command commands[] = {
        {"read", [&] { return Read(o, file(0)); }},
        {"write", [&] { return Write(o, file(0)); }},
        {"verify", [&] { return Verify(o, file(0)); }},
        {"chips", [&] { return Chips(o); }},
        {"ports", [] { return Ports(); }},
        {"convert", [&] { return Convert(o, file(0), file(1)); }},
        {"sum", [&] { return Sum(o); }},
        {"diff", [&] { return Diff(o); }},
        {"check", [&] { return CheckCommand(o, file(0)); }},
        {"fix", [&] { return FixCommand(o, file(0), file(1)); }},
        {"maps", [] { return MapsCommand(); }},
        {"identify", [&] { return IdentifyCommand(o, file(0)); }},
        {"probe", [&] { return Probe(o); }},
        {"batch", [&] { return BatchCommand(o, file(0), file(1)); }},
    };
    for (const Command& c : commands)
        if (o.Command == c.Name)
            return c.Run();
    // The arguments were parsed against the same names: this is a fault of ours, not the user's.
    Err(QStringLiteral("burnwick-cli: unknown command '%1'").arg(QString::fromStdString(o.Command)));
    return kUsage;
}
