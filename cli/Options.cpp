#include "cli/Options.h"
#include "cli/Messages.h"

#include "base/Addresses.h"
#include "chips/ChipNames.h"
#include "ways/Way.h"

#include <QRegularExpression>

#include <functional>

namespace {

// The commands, up to the one that lists the ports.
const char* const kCommandsHead =
    "usage:\n"
    "  burnwick-cli [options] read FILE      read the whole chip into FILE\n"
    "  burnwick-cli [options] write FILE     write FILE into the chip\n"
    "  burnwick-cli [options] verify FILE    compare the chip with FILE\n"
    "  burnwick-cli [options] probe          find out, by reading only, how the chip on the\n"
    "                                        bus is addressed and how large it is, and which\n"
    "                                        chips fit; exit 3 when more than one size fits\n"
    "                                        (blank or repeating contents), 1 when nothing answers\n"
    "  burnwick-cli chips [TEXT...]          list the chips, or those any of whose names holds TEXT\n";
// And after it, to the options.
const char* const kCommandsTail =
    "  burnwick-cli [--chip NAME] sum FILE...  each image's size, CRC-32 (as zlib) and 16-bit sum,\n"
    "                                        both in hex; with --chip an Intel HEX or S-record file\n"
    "                                        is an image of the chip's size, FF where no record writes\n"
    "  burnwick-cli [--chip NAME] [--truncate] convert IN OUT\n"
    "                                        between binary, Intel HEX and S-records, by the\n"
    "                                        names' endings; OUT holds the chip's size (--chip,\n"
    "                                        default AT24C02): FF where IN gives no byte, which\n"
    "                                        it says, and IN larger than the chip is refused\n"
    "                                        unless --truncate\n"
    "  burnwick-cli --map MAP [--chip NAME] check FILE\n"
    "                                        every field of the map with its value, every checksum\n"
    "                                        (stored, computed) and copy; exit 3 when any disagrees\n"
    "  burnwick-cli --map MAP [--chip NAME] fix IN OUT\n"
    "                                        OUT is IN with the map's copies and checksums put\n"
    "                                        right, each after what it covers; the bytes changed\n"
    "                                        are listed\n"
    "  burnwick-cli [--chip NAME] identify FILE\n"
    "                                        the formats FILE holds (EDID, SFP module, DDR3 or DDR4\n"
    "                                        SPD) and whether their checksums agree; exit 3 when none\n"
    "  burnwick-cli maps                     the maps shipped for those formats, by the names\n"
    "                                        --map takes (--map edid)\n"
    "  burnwick-cli [--chip NAME] [--map MAP] diff A B\n"
    "                                        every run of bytes in which the two images differ:\n"
    "                                        its addresses, the bytes of each, the map's fields\n"
    "                                        there; without --chip or --map at their own lengths\n"
    "                                        (a difference in length is one), with either as\n"
    "                                        images of the chip's size; exit 3 when they differ\n"
    "  burnwick-cli [--units N] batch check JOB\n"
    "                                        the next N units of the batch JOB (default 3): each\n"
    "                                        field as stamped and as bytes, the bytes that change\n"
    "                                        against the job's image, each checksum of its map\n"
    "                                        after the fix; writes and reserves nothing; exit 3\n"
    "                                        when the numbers run out before N units\n"
    "  burnwick-cli [options] [--units N] batch run JOB\n"
    "                                        program N chips (default 3), one a unit: put each\n"
    "                                        on and press Enter; each unit's numbers are drawn\n"
    "                                        from the ledger first, then the stamped image is\n"
    "                                        written as write --changed --backup --map writes it\n"
    "                                        (the backup beside the log), and the outcome is\n"
    "                                        recorded in the ledger and a JSON line in the log;\n"
    "                                        exit 0 when all are done, 1 if any failed, 3 when\n"
    "                                        the numbers ran out, 130 on Ctrl-C (after the chip\n"
    "                                        in hand; a second Ctrl-C after the page on the bus)\n"
    "  burnwick-cli batch ledger JOB         the units the job's ledger holds: each field's\n"
    "                                        number, the outcome (done, failed at a step and why,\n"
    "                                        void and why, or under way), time and station\n"
    "  burnwick-cli --help | --version\n";
// The options not of a way: the chip, the file, the transfer.
const char* const kOptionsRest =
    "  --chip NAME       chip (default AT24C02); for every command but probe, chips, ports,\n"
    "                    maps and batch (a job names its chip)\n"
    "  --address ADDR    read, write, verify, probe: the chip's device address (of its\n"
    "                    block 0), hex, as its address\n"
    "                    pins set it: 0x51 (7-bit) or 0xA2 (8-bit); default the family's\n"
    "                    own (0x50; 0x51 for the SDA25xx); refused for one the chip cannot have\n"
    "  --byte-write      write byte by byte even where the chip takes pages\n"
    "  --no-verify       write without reading the chip back (by default a write\n"
    "                    is read back and compared, and only a match exits 0)\n"
    "  --truncate        write, verify, convert, check, fix or diff a file larger than the\n"
    "                    chip: its first bytes only\n"
    "  --pad             write, verify, check, fix or diff a file smaller than the chip: the\n"
    "                    rest is FF (without it such a file is refused, so a short or empty\n"
    "                    file never erases the rest of a chip); convert makes the rest FF\n"
    "                    with or without it\n"
    "  --ignore-checksums  write, verify, convert, sum, check, fix or diff: take an Intel HEX\n"
    "                    or S-record file whose records do not add up\n"
    "  --changed         write: read the chip first and write only the pages (bytes,\n"
    "                    for a chip written byte by byte) that differ, then read back\n"
    "                    only those; after a failed or cut-off write it finishes the job\n"
    "  --skip-protected  write: where the file differs from the chip in a range written\n"
    "                    at the factory (a MAC address), write the rest and leave the\n"
    "                    chip's own bytes there (without it such a write is refused, exit 2)\n"
    "  --backup FILE     write: save what the chip holds to FILE before a byte is written\n"
    "                    (an existing FILE is never replaced)\n"
    "  --passes N        read: read the chip N times (2..9); the file is written only when\n"
    "                    all agree, else the unstable addresses are listed (exit 3)\n"
    "  --list            verify: list every difference on standard output\n"
    "  --map MAP         check, fix, read, write, verify, diff: a map of the image (JSON:\n"
    "                    named fields, checksums, copies; a name without / or .json is\n"
    "                    a shipped map, as burnwick-cli maps lists them); the chip is\n"
    "                    the map's where no --chip is given; write refuses an image\n"
    "                    whose checksums or copies disagree\n"
    "                    (exit 3, nothing written); read and verify print the check of the\n"
    "                    chip; with --range, read and verify check the entries wholly\n"
    "                    inside it, and write checks what the chip will hold: each entry\n"
    "                    touching the range, with the bytes it needs outside it read first\n"
    "  --range START:LENGTH or START-END (inclusive)\n"
    "                    read, write or verify only those bytes; START and END are hex\n"
    "                    addresses, as the program shows them (0040 or 0x0040), LENGTH\n"
    "                    a count (decimal, or hex with 0x); the file holds just them, an\n"
    "                    Intel HEX or S-record file at the chip's addresses (read saves\n"
    "                    them there, write and verify take them from there)\n"
    "  --at-image        write or verify with --range: the binary file is chip-sized and\n"
    "                    the range's bytes stand at their own addresses in it\n"
    "  --units N         batch check and batch run: this many units (1..1000000, default 3)\n"
    "  --stop-on-fail    batch run: end the batch at the first unit that fails (without it\n"
    "                    the run goes on to the next chip)\n"
    "  --                the next argument is a file name, even if it starts with -\n"
    "An option given to a command it is not for is a usage error.\n"
    "A file name ending in HEX (any case) is Intel HEX; .s19, .s28, .s37, .srec and .mot\n"
    "are Motorola S-records (S1, S2, S3 by the name; S1 for .srec and .mot); any other\n"
    "name is a binary image.\n"
    "Start-address records (types 03 and 05) in an Intel HEX file are passed over.\n"
    "read and verify end with the chip's CRC-32 and 16-bit sum, in hex, as sum gives them.\n"
    "A failed read names the address of the stretch of replies it failed in: every byte\n"
    "below that address was read.\n"
    "A batch job is JSON: the chip, its address, the image, a map, the fields (int,\n"
    "bcd, ascii-decimal, ascii-hex, eui48, eui64, date, text) and the ledger: a SQLite\n"
    "file on this PC's own disk (SQLite on a network share is not safe), or a\n"
    "postgresql:// URL without a password (libpq takes it from ~/.pgpass, PGPASSFILE\n"
    "or PGSERVICE).\n"
    "Ctrl-C ends a transfer after the page or byte it is on and says how far it got.\n"
    "Exit status: 0 done (after write: the chip holds the file), 1 transfer or port\n"
    "failure, 2 usage or file error, 3 the chip differs from the file (verify, or\n"
    "the read-back after write) or a map's checksum or copy disagrees (check,\n"
    "write --map), or the two images differ (diff), or probe cannot tell one geometry\n"
    "(more than one size fits: blank, alike or repeating contents), or identify\n"
    "recognises no format; 130 interrupted.\n";

// A whole number from lo to hi, or false.
bool Number(const QString& s, int lo, int hi, int& out)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// The commands an option means something to; given to any other it is a
// usage error, not passed over: the user meant it to do something.
constexpr const char* kChipCommands = "read write verify probe";
// And a batch, which takes its chip's address from its job.
constexpr const char* kWayCommands = "read write verify probe batch";

// One option: its name, whether a value follows, what it sets (an error
// text when the value will not do), and the commands it is for.
struct OptionRow {
    const char* Name;
    bool TakesValue;
    std::function<QString(Options&, const QString&)> Set;
    const char* For;
    const WayRow* Way = nullptr; // a way's setting: the way
    const WaySetting* Setting = nullptr;
};

// The way's settings as options, each setting its key.
void AddWaySettings(std::vector<OptionRow>& rows)
{
    for (const WayRow* way : Ways::All())
        for (const WaySetting& s : way->Settings) {
            const WaySetting* setting = &s;
            rows.push_back({s.Option, s.What != WaySetting::Kind::Flag,
                            [setting](Options& o, const QString& v) {
                                if (setting->What == WaySetting::Kind::Flag) {
                                    o.Settings[QLatin1String(setting->Key)] = QStringLiteral("1");
                                    return QString();
                                }
                                const QString why = setting->Check(v, QLatin1String(setting->Option));
                                if (why.isEmpty())
                                    o.Settings[QLatin1String(setting->Key)] = setting->Normal(v);
                                return why;
                            },
                            s.Commands ? s.Commands : kWayCommands, way, setting});
        }
}

const std::vector<OptionRow>& OptionTable()
{
    static const std::vector<OptionRow> rows = [] {
    std::vector<OptionRow> rows = {
        {"--port", true, [](Options& o, const QString& v) { o.Port = v; return QString(); }, kWayCommands},
        {"--chip", true,
         [](Options& o, const QString& v) {
             o.ChipGiven = true;
             const ChipNameMatch m = ChipNames::Resolve(v.toStdString());
             o.Chip = m.Row;
             return o.Chip ? QString() : QString::fromStdString(m.Message(v.toStdString()));
         }, "read write verify convert sum check fix identify diff"},
        {"--address", true,
         [](Options& o, const QString& v) {
             long long a = -1;
             if (!RangeAddress(v, a) || a > 0xFF)
                 return QStringLiteral("--address takes the chip's device address in hex (0x51, or 0xA2 as the "
                                       "gateway writes it), not '%1'")
                     .arg(v);
             o.Address = int(a);
             return QString();
         }, kChipCommands},
        {"--byte-write", false, [](Options& o, const QString&) { o.ByteWrite = true; return QString(); }, "write"},
        {"--no-verify", false, [](Options& o, const QString&) { o.Verify = false; return QString(); }, "write"},
        {"--truncate", false, [](Options& o, const QString&) { o.Truncate = true; return QString(); }, "write verify convert check fix diff"},
        {"--pad", false, [](Options& o, const QString&) { o.Pad = true; return QString(); }, "write verify convert check fix diff"},
        {"--ignore-checksums", false, [](Options& o, const QString&) { o.IgnoreChecksums = true; return QString(); },
         "write verify convert sum check fix diff"},
        {"--changed", false, [](Options& o, const QString&) { o.Changed = true; return QString(); }, "write"},
        {"--skip-protected", false, [](Options& o, const QString&) { o.SkipProtected = true; return QString(); }, "write"},
        {"--list", false, [](Options& o, const QString&) { o.List = true; return QString(); }, "verify"},
        {"--map", true, [](Options&, const QString& v) { return v.isEmpty() ? QStringLiteral("--map needs a file name") : QString(); },
         "check fix read write verify diff"},
        {"--at-image", false, [](Options& o, const QString&) { o.AtImage = true; return QString(); }, "write verify"},
        {"--range", true,
         [](Options& o, const QString& v) {
             return ParseRange(v, o.RangeStart, o.RangeEnd)
                 ? QString()
                 : QStringLiteral("--range takes START:LENGTH or START-END: addresses in hex (0040 or 0x0040), "
                                   "a length in decimal or hex with 0x, not '%1'").arg(v);
         }, "read write verify"},
        // The file name itself is taken byte for byte (ParseArguments).
        {"--backup", true,
         [](Options&, const QString& v) { return v.isEmpty() ? QStringLiteral("--backup needs a file name") : QString(); }, "write"},
        {"--passes", true,
         [](Options& o, const QString& v) {
             return Number(v, 2, 9, o.Passes) ? QString()
                                              : QStringLiteral("--passes takes a whole number from 2 to 9, not '%1'").arg(v);
         }, "read"},
        {"--units", true,
         [](Options& o, const QString& v) {
             return Number(v, 1, 1000000, o.Units) ? QString()
                                                   : QStringLiteral("--units takes a whole number from 1 to 1000000, not '%1'").arg(v);
         }, "batch"},
        {"--stop-on-fail", false, [](Options& o, const QString&) { o.StopOnFail = true; return QString(); }, "batch"},
    };
    AddWaySettings(rows);
    return rows;
    }();
    return rows;
}

// The commands and how many file names each takes.
struct CommandRow {
    const char* Name;
    size_t Files;
    bool More; // and any number after them
};
constexpr CommandRow kCommands[] = {{"read", 1, false},  {"write", 1, false},   {"verify", 1, false},
                                    {"chips", 0, true}, {"ports", 0, false}, {"convert", 2, false}, {"sum", 1, true},
                                    {"check", 1, false}, {"fix", 2, false},  {"diff", 2, false}, {"maps", 0, false},
                                    {"identify", 1, false}, {"probe", 0, false}, {"batch", 2, false}};

// "read, write and verify".
QString Listed(const QStringList& words)
{
    if (words.size() < 2)
        return words.join(QString());
    return words.mid(0, words.size() - 1).join(QLatin1String(", ")) + QLatin1String(" and ") + words.last();
}

ParsedArguments Usage(const QString& why)
{
    ParsedArguments p;
    p.What = ParsedArguments::Outcome::Usage;
    p.Why = why;
    return p;
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args)
{
    ParsedArguments p;
    Options& o = p.Opts;
    std::vector<std::string> words;
    std::vector<const OptionRow*> given;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            words.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            p.What = ParsedArguments::Outcome::Help;
            return p;
        }
        if (a == "--version") {
            p.What = ParsedArguments::Outcome::Version;
            return p;
        }
        const OptionRow* row = nullptr;
        for (const OptionRow& r : OptionTable())
            if (a == r.Name)
                row = &r;
        if (!row)
            return Usage(QStringLiteral("unknown option %1").arg(QString::fromStdString(a)));
        QString value;
        if (row->TakesValue) {
            if (i + 1 >= args.size())
                return Usage(QStringLiteral("%1 needs a value").arg(QString::fromStdString(a)));
            value = QString::fromLocal8Bit(args[++i].c_str());
            if (a == "--backup")
                o.Backup = QByteArray(args[i].c_str());
            if (a == "--map")
                o.Map = QByteArray(args[i].c_str());
        }
        const QString why = row->Set(o, value);
        if (!why.isEmpty())
            return Usage(why);
        given.push_back(row);
    }
    if (words.empty())
        return Usage(QStringLiteral("no command"));
    o.Command = words[0];
    const CommandRow* command = nullptr;
    for (const CommandRow& c : kCommands)
        if (o.Command == c.Name)
            command = &c;
    if (!command)
        return Usage(QStringLiteral("unknown command '%1'").arg(QString::fromStdString(o.Command)));
    if (command->More ? words.size() < command->Files + 1 : words.size() != command->Files + 1)
        return Usage(QStringLiteral("%1 takes %2%3")
                         .arg(QString::fromStdString(o.Command), QLatin1String(command->More ? "at least " : ""),
                              Counted(command->Files, "file name", "file names")));
    for (const OptionRow* r : given) {
        const QStringList commands = QString::fromLatin1(r->For).split(QLatin1Char(' '));
        if (commands.contains(QString::fromStdString(o.Command)))
            continue;
        return Usage(QStringLiteral("%1 does not apply to %2: it is for %3")
                         .arg(QLatin1String(r->Name), QString::fromStdString(o.Command), Listed(commands)));
    }
    // Settings after the port text are the port's way's; given as an option
    // too, the two must agree.
    QString port, why;
    WaySettings after;
    if (!Ways::SplitPort(o.Port, port, after, why))
        return Usage(why);
    const WayRow& way = Ways::OfPort(port);
    for (const auto& [key, value] : after) {
        const WaySetting* s = way.Setting(key);
        const QStringList commands = QString::fromLatin1(s->Commands ? s->Commands : kWayCommands).split(QLatin1Char(' '));
        if (!commands.contains(QString::fromStdString(o.Command)))
            return Usage(QStringLiteral("%1 does not apply to %2: it is for %3")
                             .arg(key, QString::fromStdString(o.Command), Listed(commands)));
        const auto option = o.Settings.find(key);
        const QString normal = s->What == WaySetting::Kind::Flag ? value : s->Normal(value);
        if (option != o.Settings.end() && option->second != normal)
            return Usage(QStringLiteral("%1 says %2=%3, %4 says %5: give one")
                             .arg(o.Port, key, value, QLatin1String(s->Option), option->second));
        o.Settings[key] = normal;
    }
    o.Port = port;
    // An option of one way means nothing to another: given, it was meant to
    // do something.
    for (const OptionRow* r : given) {
        if (!r->Way || r->Way == &way)
            continue;
        const auto lacks = way.Lacks.find(QLatin1String(r->Setting->Key));
        return Usage(QStringLiteral("%1 does not apply to %2 (%3): %4it is for %5%6")
                         .arg(QLatin1String(r->Name), QLatin1String(way.Called), port,
                              lacks != way.Lacks.end() ? QLatin1String(lacks->second) + QStringLiteral("; ") : QString(),
                              QLatin1String(r->Way->Called),
                              r->Way->PortExample ? QStringLiteral(" (%1)").arg(QLatin1String(r->Way->PortExample)) : QString()));
    }
    if (o.AtImage && o.RangeEnd < 0)
        return Usage(QStringLiteral("--at-image needs --range: it says where the range's bytes stand in the file"));
    for (size_t k = 1; k < words.size(); ++k) {
        if (words[k].empty())
            return Usage(QStringLiteral("an empty file name"));
        o.Files.push_back(QByteArray(words[k].c_str()));
    }
    return p;
}

QString Options::Setting(const char* key) const
{
    const WayRow* way = Ways::OwnerOfKey(QLatin1String(key));
    return way ? way->Value(Settings, QLatin1String(key)) : QString();
}

namespace {

// `text` in lines of at most `width`, the first after `head` (padded to
// `indent` where it is shorter), the others indented by `indent`.
std::string Wrapped(const QString& head, int indent, const QString& text, int width)
{
    QString out = head.isEmpty() ? QString() : head.size() < indent - 1 ? head.leftJustified(indent) : head + QStringLiteral("  ");
    int column = int(out.size());
    bool first = true;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!first && column + 1 + word.size() > width) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (!first) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += int(word.size());
        first = false;
    }
    return (out + QLatin1Char('\n')).toStdString();
}

}  // namespace

const std::string& UsageText()
{
    static const std::string text = [] {
        QStringList lists, ports, general;
        for (const WayRow* way : Ways::All()) {
            lists << QLatin1String(way->ListHelp);
            ports << QLatin1String(way->PortHelp);
        }
        std::string s = kCommandsHead;
        s += Wrapped(QStringLiteral("  burnwick-cli ports"), 40, QStringLiteral("list %1 found").arg(Listed(lists)), 92);
        s += kCommandsTail;
        general << QStringLiteral("--port");
        for (const WayRow* way : Ways::All())
            for (const WaySetting& setting : way->Settings)
                if (!setting.Commands)
                    general << QLatin1String(setting.Option);
        s += Wrapped(QString(), 0,
                     QStringLiteral("options (%1 are for read, write, verify, probe and batch; the others say which "
                                    "commands they are for):")
                         .arg(Listed(general)),
                     88);
        // An example of settings after a port: a way's that has a value to give.
        QString example;
        for (const WayRow* way : Ways::All())
            for (const WaySetting& setting : way->Settings)
                if (way->PortExample && setting.What != WaySetting::Kind::Flag)
                    example = QStringLiteral("%1,%2=%3")
                                  .arg(QString::fromLatin1(way->PortExample).section(QLatin1Char(' '), -1), QLatin1String(setting.Key),
                                       setting.Choices.isEmpty() ? QLatin1String(setting.Default) : setting.Choices.last());
        s += Wrapped(QStringLiteral("  --port DEV"), 20,
                     ports.join(QStringLiteral("; or ")) + QStringLiteral("; a way's settings may follow its port text after "
                                                                          "commas, KEY=VALUE or a flag's KEY%1, as each "
                                                                          "setting below says; given as an option too, the "
                                                                          "two must agree")
                                                               .arg(example.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(example)),
                     88);
        for (const WayRow* way : Ways::All())
            for (const WaySetting& setting : way->Settings) {
                const bool flag = setting.What == WaySetting::Kind::Flag;
                QString head = QStringLiteral("  ") + QLatin1String(setting.Option);
                if (!flag)
                    head += QLatin1Char(' ') + QLatin1String(setting.ValueName);
                const QString after = flag ? QLatin1String(setting.Key)
                                           : QStringLiteral("%1=%2").arg(QLatin1String(setting.Key), QLatin1String(setting.ValueName));
                s += Wrapped(head, 20,
                             QStringLiteral("%1; %2 after the port").arg(QLatin1String(setting.Help), after),
                             88);
            }
        s += kOptionsRest;
        return s;
    }();
    return text;
}
