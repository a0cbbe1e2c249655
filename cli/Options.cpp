#include "cli/Options.h"

#include "link/Gateway.h"

#include <QRegularExpression>

#include <functional>

const char* const UsageText =
    "usage:\n"
    "  burnwick-cli [options] read FILE      read the whole chip into FILE\n"
    "  burnwick-cli [options] write FILE     write FILE into the chip\n"
    "  burnwick-cli [options] verify FILE    compare the chip with FILE\n"
    "  burnwick-cli chips                    list the chips\n"
    "  burnwick-cli [--chip NAME] sum FILE...  each image's size, CRC-32 (as zlib) and 16-bit sum;\n"
    "                                        with --chip an Intel HEX file is an image of the chip's\n"
    "                                        size, FF where no record writes\n"
    "  burnwick-cli [--chip NAME] [--truncate] convert IN OUT\n"
    "                                        binary to Intel HEX or back, by the names' endings\n"
    "  burnwick-cli --help | --version\n"
    "options:\n"
    "  --port DEV        serial port: COMn or a device path (default COM1)\n"
    "  --gateway MODEL   ZT-2271 or ZT-2295 (default ZT-2295)\n"
    "  --chip NAME       chip (default AT24C02)\n"
    "  --delay MS        pause after each gateway command, 0..10 (default 0)\n"
    "  --window N        read commands in flight while reading, 1..128 (default 32;\n"
    "                    1 is one at a time, as any --delay above 0 also makes it)\n"
    "  --byte-write      write byte by byte even where the chip takes pages\n"
    "  --no-verify       write without reading the chip back (by default a write\n"
    "                    is read back and compared, and only a match exits 0)\n"
    "  --truncate        write or convert a file larger than the chip: its first bytes only\n"
    "  --pad             write or verify a file smaller than the chip: the rest is FF\n"
    "                    (without it such a file is refused, so a short or empty file\n"
    "                    never erases the rest of a chip)\n"
    "  --ignore-checksums  take an Intel HEX file whose records do not add up\n"
    "  --changed         write: read the chip first and write only the pages (bytes,\n"
    "                    for a chip written byte by byte) that differ, then read back\n"
    "                    only those; after a failed or cut-off write it finishes the job\n"
    "  --backup FILE     write: save what the chip holds to FILE before a byte is written\n"
    "                    (an existing FILE is never replaced)\n"
    "  --passes N        read: read the chip N times (2..9); the file is written only when\n"
    "                    all agree, else the unstable addresses are listed (exit 3)\n"
    "  --list            verify: list every difference on standard output\n"
    "  --range START:LENGTH or START-END (inclusive)\n"
    "                    read, write or verify only those bytes (decimal, or hex with 0x;\n"
    "                    a number with A-F is hex too); the file holds just them\n"
    "  --at-image        with --range, the file is chip-sized and the bytes stand at\n"
    "                    their own addresses\n"
    "  --                the next argument is a file name, even if it starts with -\n"
    "A file name ending in HEX (any case) is Intel HEX; .s19, .s28, .s37, .srec and .mot\n"
    "are Motorola S-records (S1, S2, S3 by the name; S1 for .srec and .mot); any other\n"
    "name is a binary image.\n"
    "Start-address records (types 03 and 05) in an Intel HEX file are passed over.\n"
    "Ctrl-C ends a transfer after the page or byte it is on and says how far it got.\n"
    "Exit status: 0 done (after write: the chip holds the file), 1 transfer or port\n"
    "failure, 2 usage or file error, 3 the chip differs from the file (verify, or\n"
    "the read-back after write), 130 interrupted.\n";

namespace {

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

// A number of the range: decimal, or hex with 0x (or with A-F in it).
bool RangeNumber(QString s, long long& out)
{
    s = s.trimmed();
    bool ok = false;
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        out = s.mid(2).toLongLong(&ok, 16);
    else if (s.contains(QRegularExpression(QStringLiteral("[A-Fa-f]"))))
        out = s.toLongLong(&ok, 16);
    else
        out = s.toLongLong(&ok, 10);
    return ok && out >= 0 && out < (1LL << 32);
}

// START:LENGTH or START-END (inclusive) into [start, end).
bool ParseRange(const QString& v, long long& start, long long& end)
{
    const bool byLength = v.contains(QLatin1Char(':'));
    const QStringList parts = v.split(byLength ? QLatin1Char(':') : QLatin1Char('-'));
    long long a = 0, b = 0;
    if (parts.size() != 2 || !RangeNumber(parts[0], a) || !RangeNumber(parts[1], b))
        return false;
    if (byLength ? b < 1 : b < a)
        return false;
    start = a;
    end = byLength ? a + b : b + 1;
    return true;
}

// One option: its name, whether a value follows, and what it sets (an
// error text when the value will not do).
struct OptionRow {
    const char* Name;
    bool TakesValue;
    std::function<QString(Options&, const QString&)> Set;
};

const std::vector<OptionRow>& OptionTable()
{
    static const std::vector<OptionRow> rows = {
        {"--port", true, [](Options& o, const QString& v) { o.Port = v; return QString(); }},
        {"--gateway", true,
         [](Options& o, const QString& v) {
             o.Gateway = GatewayModels::FindByName(v.toStdString());
             return o.Gateway ? QString() : QStringLiteral("unknown gateway '%1': ZT-2271 or ZT-2295").arg(v);
         }},
        {"--chip", true,
         [](Options& o, const QString& v) {
             o.ChipGiven = true;
             o.Chip = ChipCatalogue::FindByName(v.toStdString());
             return o.Chip ? QString() : QStringLiteral("unknown chip '%1' (burnwick-cli chips lists them)").arg(v);
         }},
        {"--delay", true,
         [](Options& o, const QString& v) {
             return Number(v, 0, 10, o.DelayMs)
                 ? QString()
                 : QStringLiteral("--delay takes a whole number of milliseconds from 0 to 10, not '%1'").arg(v);
         }},
        {"--window", true,
         [](Options& o, const QString& v) {
             return Number(v, 1, Gateway::MaxReadWindow, o.Window)
                 ? QString()
                 : QStringLiteral("--window takes a whole number from 1 to %1, not '%2'").arg(Gateway::MaxReadWindow).arg(v);
         }},
        {"--byte-write", false, [](Options& o, const QString&) { o.ByteWrite = true; return QString(); }},
        {"--no-verify", false, [](Options& o, const QString&) { o.Verify = false; return QString(); }},
        {"--truncate", false, [](Options& o, const QString&) { o.Truncate = true; return QString(); }},
        {"--pad", false, [](Options& o, const QString&) { o.Pad = true; return QString(); }},
        {"--ignore-checksums", false, [](Options& o, const QString&) { o.IgnoreChecksums = true; return QString(); }},
        {"--changed", false, [](Options& o, const QString&) { o.Changed = true; return QString(); }},
        {"--list", false, [](Options& o, const QString&) { o.List = true; return QString(); }},
        {"--at-image", false, [](Options& o, const QString&) { o.AtImage = true; return QString(); }},
        {"--range", true,
         [](Options& o, const QString& v) {
             return ParseRange(v, o.RangeStart, o.RangeEnd)
                 ? QString()
                 : QStringLiteral("--range takes START:LENGTH or START-END, in decimal or hex with 0x, not '%1'").arg(v);
         }},
        // The file name itself is taken byte for byte (ParseArguments).
        {"--backup", true, [](Options&, const QString& v) { return v.isEmpty() ? QStringLiteral("--backup needs a file name") : QString(); }},
        {"--passes", true,
         [](Options& o, const QString& v) {
             return Number(v, 2, 9, o.Passes) ? QString()
                                              : QStringLiteral("--passes takes a whole number from 2 to 9, not '%1'").arg(v);
         }},
    };
    return rows;
}

// The commands and how many file names each takes.
struct CommandRow {
    const char* Name;
    size_t Files;
    bool More; // and any number after them
};
constexpr CommandRow kCommands[] = {{"read", 1, false},  {"write", 1, false},   {"verify", 1, false},
                                    {"chips", 0, false}, {"convert", 2, false}, {"sum", 1, true}};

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
        }
        const QString why = row->Set(o, value);
        if (!why.isEmpty())
            return Usage(why);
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
        return Usage(QStringLiteral("%1 takes %2%3 file name%4")
                         .arg(QString::fromStdString(o.Command), QLatin1String(command->More ? "at least " : ""))
                         .arg(command->Files)
                         .arg(command->Files == 1 ? "" : "s"));
    for (size_t k = 1; k < words.size(); ++k) {
        if (words[k].empty())
            return Usage(QStringLiteral("an empty file name"));
        o.Files.push_back(QByteArray(words[k].c_str()));
    }
    return p;
}
