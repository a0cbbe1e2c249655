// The command line's arguments, parsed in-process.
#include "cli/Options.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

ParsedArguments Parse(std::initializer_list<const char*> args)
{
    return ParseArguments(std::vector<std::string>(args.begin(), args.end()));
}

}  // namespace

TEST(CliOptions, DefaultsAndOptionsAnywhere)
{
    ParsedArguments p = Parse({"read", "x.bin"});
    ASSERT_EQ(p.What, ParsedArguments::Outcome::Run);
    EXPECT_EQ(p.Opts.Command, "read");
    EXPECT_EQ(p.Opts.Files, (std::vector<QByteArray>{"x.bin"}));
    EXPECT_EQ(p.Opts.Port, QStringLiteral("COM1"));
    EXPECT_EQ(p.Opts.Setting("model"), QStringLiteral("ZT-2295"));
    EXPECT_EQ(p.Opts.Chip->Row.Name, "AT24C02");
    EXPECT_EQ(p.Opts.Setting("delay"), QStringLiteral("0"));
    EXPECT_EQ(p.Opts.Setting("window"), QStringLiteral("32"));
    EXPECT_TRUE(p.Opts.Verify);
    EXPECT_FALSE(p.Opts.ByteWrite || p.Opts.Pad || p.Opts.Truncate || p.Opts.IgnoreChecksums);

    p = Parse({"write", "--chip", "at24c512", "x.hex", "--gateway", "zt-2271", "--delay", "3", "--window", "1", "--byte-write",
               "--no-verify", "--pad", "--truncate", "--ignore-checksums", "--port", "/dev/ttyUSB0"});
    ASSERT_EQ(p.What, ParsedArguments::Outcome::Run) << p.Why.toStdString();
    EXPECT_EQ(p.Opts.Command, "write");
    EXPECT_EQ(p.Opts.Files, (std::vector<QByteArray>{"x.hex"}));
    EXPECT_EQ(p.Opts.Chip->Row.Name, "AT24C512");
    EXPECT_EQ(p.Opts.Setting("model"), QStringLiteral("ZT-2271"));
    EXPECT_EQ(p.Opts.Setting("delay"), QStringLiteral("3"));
    EXPECT_EQ(p.Opts.Setting("window"), QStringLiteral("1"));
    EXPECT_EQ(p.Opts.Port, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(p.Opts.ByteWrite && p.Opts.Pad && p.Opts.Truncate && p.Opts.IgnoreChecksums && !p.Opts.Verify);

    // After "--" everything is a file name; "-" alone always is.
    p = Parse({"convert", "--", "-in.bin", "--pad"});
    ASSERT_EQ(p.What, ParsedArguments::Outcome::Run) << p.Why.toStdString();
    EXPECT_EQ(p.Opts.Files, (std::vector<QByteArray>{"-in.bin", "--pad"}));
    EXPECT_FALSE(p.Opts.Pad);
    p = Parse({"read", "-"});
    ASSERT_EQ(p.What, ParsedArguments::Outcome::Run);
    EXPECT_EQ(p.Opts.Files, (std::vector<QByteArray>{"-"}));

    EXPECT_EQ(Parse({"read", "--help", "--bogus"}).What, ParsedArguments::Outcome::Help);
    EXPECT_EQ(Parse({"--version"}).What, ParsedArguments::Outcome::Version);
}

TEST(CliOptions, UsageErrorsSayWhatIsWrong)
{
    struct Case {
        std::initializer_list<const char*> args;
        const char* says;
    };
    const Case cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"read"}, "read takes 1 file name"},
        {{"convert", "a"}, "convert takes 2 file names"},
        {{"sum"}, "sum takes at least 1 file name"},
        {{"read", ""}, "an empty file name"},
        {{"read", "x", "--foo"}, "unknown option --foo"},
        {{"read", "x", "--port"}, "--port needs a value"},
        {{"--chip", "AT24C99", "read", "x"}, "unknown chip 'AT24C99'"},
        {{"--gateway", "ZT-9999", "read", "x"}, "unknown gateway 'ZT-9999'"},
        {{"--delay", "11", "read", "x"}, "--delay takes a whole number of milliseconds from 0 to 10, not '11'"},
        {{"--delay", "-1", "read", "x"}, "--delay takes"},
        {{"--window", "0", "read", "x"}, "--window takes a whole number from 1 to 128, not '0'"},
        {{"--window", "abc", "read", "x"}, "--window takes"},
    };
    for (const Case& c : cases) {
        const ParsedArguments p = ParseArguments(std::vector<std::string>(c.args.begin(), c.args.end()));
        EXPECT_EQ(p.What, ParsedArguments::Outcome::Usage) << c.says;
        EXPECT_TRUE(p.Why.contains(QLatin1String(c.says))) << p.Why.toStdString();
    }
}

// Addresses are hex wherever the program shows them, so a range's START and
// END are hex with or without 0x (an address copied from "0040: chip 3A"
// means that byte); a LENGTH is a count, decimal or hex with 0x.
TEST(CliOptions, RangeAddressesAreHexAndLengthsAreCounts)
{
    struct Case {
        const char* range;
        long long start, end; // [start, end); end 0: refused
    };
    const Case cases[] = {
        {"0010-001F", 0x10, 0x20},
        {"0040:1", 0x40, 0x41},
        {"40:16", 0x40, 0x50},
        {"0x40:0x10", 0x40, 0x50},
        {"0X1d8-0x1FF", 0x1D8, 0x200},
        {"10-10", 0x10, 0x11},
        {"0:65536", 0, 0x10000},
        {"FFFF:1", 0xFFFF, 0x10000},
        {"0040:0F", 0, 0},  // a length in hex needs its 0x
        {"0040:-1", 0, 0},
        {"0040:0", 0, 0},
        {"20-10", 0, 0},    // the end before the start
        {"0x:4", 0, 0},
        {"+10:4", 0, 0},
        {"10", 0, 0},
        {"10-20-30", 0, 0},
        {"G0:4", 0, 0},
        {"123456789:1", 0, 0},
    };
    for (const Case& c : cases) {
        const ParsedArguments p = Parse({"--range", c.range, "read", "x.bin"});
        if (c.end == 0) {
            EXPECT_EQ(p.What, ParsedArguments::Outcome::Usage) << c.range;
            EXPECT_TRUE(p.Why.contains(QStringLiteral("--range takes"))) << c.range << ": " << p.Why.toStdString();
            continue;
        }
        ASSERT_EQ(p.What, ParsedArguments::Outcome::Run) << c.range << ": " << p.Why.toStdString();
        EXPECT_EQ(p.Opts.RangeStart, c.start) << c.range;
        EXPECT_EQ(p.Opts.RangeEnd, c.end) << c.range;
    }
}

// An option given to a command it is not for is a usage error, never passed
// over: each option against each command.
TEST(CliOptions, AnOptionForAnotherCommandIsRefused)
{
    struct Row {
        std::vector<const char*> option; // with its value
        std::vector<const char*> forCommands;
    };
    const std::vector<const char*> chipCommands{"read", "write", "verify"};
    const Row rows[] = {
        {{"--port", "/dev/ttyUSB0"}, chipCommands},
        {{"--gateway", "ZT-2271"}, chipCommands},
        {{"--delay", "2"}, chipCommands},
        {{"--window", "4"}, chipCommands},
        {{"--i2c-khz", "400", "--port", "ch341a"}, chipCommands},
        {{"--range", "0:16"}, chipCommands},
        {{"--chip", "AT24C04"}, {"read", "write", "verify", "convert", "sum", "diff"}},
        {{"--byte-write"}, {"write"}},
        {{"--no-verify"}, {"write"}},
        {{"--changed"}, {"write"}},
        {{"--backup", "b.bin"}, {"write"}},
        {{"--passes", "2"}, {"read"}},
        {{"--list"}, {"verify"}},
        {{"--truncate"}, {"write", "verify", "convert", "diff"}},
        {{"--pad"}, {"write", "verify", "convert", "diff"}},
        {{"--ignore-checksums"}, {"write", "verify", "convert", "sum", "diff"}},
        {{"--at-image", "--range", "0:16"}, {"write", "verify"}},
    };
    const std::vector<std::vector<const char*>> commands{
        {"read", "a"}, {"write", "a"}, {"verify", "a"}, {"chips"}, {"convert", "a", "b"}, {"sum", "a", "b"}, {"diff", "a", "b"}};
    for (const Row& row : rows)
        for (const auto& command : commands) {
            std::vector<std::string> args(row.option.begin(), row.option.end());
            args.insert(args.end(), command.begin(), command.end());
            const std::string what = std::string(row.option[0]) + " with " + command[0];
            const bool applies = std::find_if(row.forCommands.begin(), row.forCommands.end(), [&](const char* c) {
                                     return std::string(c) == command[0];
                                 }) != row.forCommands.end();
            const ParsedArguments p = ParseArguments(args);
            if (applies) {
                EXPECT_EQ(p.What, ParsedArguments::Outcome::Run) << what << ": " << p.Why.toStdString();
                continue;
            }
            EXPECT_EQ(p.What, ParsedArguments::Outcome::Usage) << what;
            EXPECT_TRUE(p.Why.startsWith(QStringLiteral("%1 does not apply to %2: it is for ")
                                             .arg(QLatin1String(row.option[0]), QLatin1String(command[0]))))
                << what << ": " << p.Why.toStdString();
        }
    const ParsedArguments p = Parse({"--passes", "2", "verify", "a"});
    EXPECT_EQ(p.Why, QStringLiteral("--passes does not apply to verify: it is for read"));
    EXPECT_EQ(Parse({"--backup", "b", "read", "a"}).Why, QStringLiteral("--backup does not apply to read: it is for write"));
    EXPECT_EQ(Parse({"--pad", "sum", "a"}).Why, QStringLiteral("--pad does not apply to sum: it is for write, verify, convert, check, fix and diff"));
    // --at-image says where a range's bytes stand: alone it means nothing.
    for (const char* command : {"write", "verify"}) {
        const ParsedArguments q = Parse({"--at-image", command, "a"});
        EXPECT_EQ(q.What, ParsedArguments::Outcome::Usage) << command;
        EXPECT_TRUE(q.Why.startsWith(QStringLiteral("--at-image needs --range"))) << q.Why.toStdString();
    }
}

// Each way's own settings: the gateway's are refused with an I2C adapter or
// the CH341A, the CH341A's clock with the other two; the clock is one of
// the four the board has.
TEST(CliOptions, AWaysOwnSettingsAreRefusedWithAnother)
{
    struct Case {
        std::initializer_list<const char*> args;
        const char* says; // empty: taken
        int khz;
    };
    const Case cases[] = {
        {{"--port", "ch341a", "read", "x"}, "", 100},
        {{"--port", "CH341A:1-1.2", "--i2c-khz", "20", "read", "x"}, "", 20},
        {{"--i2c-khz", "750", "--port", "ch341a", "write", "x"}, "", 750},
        {{"--port", "ch341a", "--i2c-khz", "400", "probe"}, "", 400},
        {{"--port", "ch341a", "--i2c-khz", "300", "read", "x"}, "--i2c-khz takes 20, 100, 400 or 750, not '300'", 0},
        {{"--port", "ch341a", "--i2c-khz", "100k", "read", "x"}, "--i2c-khz takes 20, 100, 400 or 750, not '100k'", 0},
        {{"--port", "ch341a", "--gateway", "ZT-2271", "read", "x"},
         "--gateway does not apply to the CH341A (ch341a): it is for the gateway on a serial port", 0},
        {{"--port", "ch341a:1-3", "--delay", "1", "read", "x"}, "--delay does not apply to the CH341A (ch341a:1-3)", 0},
        {{"--window", "8", "--port", "ch341a", "verify", "x"}, "--window does not apply to the CH341A", 0},
        {{"--port", "/dev/i2c-1", "--window", "8", "read", "x"}, "--window does not apply to an I2C adapter (/dev/i2c-1)", 0},
        {{"--port", "/dev/i2c-1", "--i2c-khz", "400", "read", "x"},
         "--i2c-khz does not apply to an I2C adapter (/dev/i2c-1): the kernel sets an adapter's clock", 0},
        {{"--i2c-khz", "400", "read", "x"}, "--i2c-khz does not apply to the gateway on a serial port (COM1)", 0},
    };
    for (const Case& c : cases) {
        const ParsedArguments p = ParseArguments(std::vector<std::string>(c.args.begin(), c.args.end()));
        SCOPED_TRACE(*(c.args.begin() + 1));
        if (!*c.says) {
            ASSERT_EQ(p.What, ParsedArguments::Outcome::Run) << p.Why.toStdString();
            EXPECT_EQ(p.Opts.Setting("khz").toInt(), c.khz);
            continue;
        }
        EXPECT_EQ(p.What, ParsedArguments::Outcome::Usage);
        EXPECT_TRUE(p.Why.startsWith(QLatin1String(c.says))) << p.Why.toStdString();
    }
}

// A way's settings after its port text, as flashrom takes them: the port
// text alone goes on, each setting is checked as its option is, one given
// both ways must agree, and a setting of another way is named as such.
TEST(CliOptions, SettingsAfterThePortText)
{
    struct Case {
        std::initializer_list<const char*> args;
        const char* says; // empty: taken
        const char* port; // as taken
        std::initializer_list<std::pair<const char*, const char*>> settings;
    };
    const Case cases[] = {
        {{"--port", "ch341a:1-1.2,khz=400", "read", "x"}, "", "ch341a:1-1.2", {{"khz", "400"}}},
        {{"--port", "ch341a,khz=0400", "--i2c-khz", "400", "probe"}, "", "ch341a", {{"khz", "400"}}},
        {{"--port", "COM3,model=zt-2271,delay=2", "write", "x"}, "", "COM3", {{"model", "ZT-2271"}, {"delay", "2"}, {"window", "32"}}},
        {{"--port", "/dev/i2c-1,allow-ddc-write", "write", "x"}, "", "/dev/i2c-1", {{"allow-ddc-write", "1"}, {"allow-smbus-write", ""}}},
        // A comma with nothing like a setting after it is the port's own.
        {{"--port", "/dev/serial/by-id/usb-Maker,_Inc-if00", "read", "x"}, "", "/dev/serial/by-id/usb-Maker,_Inc-if00", {}},
        {{"--port", "ch341a,khz=400", "--i2c-khz", "100", "read", "x"}, "ch341a,khz=400 says khz=400, --i2c-khz says 100: give one", "", {}},
        {{"--port", "ch341a,khz=300", "read", "x"}, "khz takes 20, 100, 400 or 750, not '300'", "", {}},
        {{"--port", "ch341a,khz", "read", "x"}, "khz needs a value: khz=KHZ", "", {}},
        {{"--port", "ch341a,delay=2", "read", "x"}, "ch341a has no setting 'delay': its settings are khz", "", {}},
        {{"--port", "COM1,window=500", "read", "x"}, "window takes a whole number from 1 to 128, not '500'", "", {}},
        {{"--port", "/dev/i2c-1,allow-ddc-write", "read", "x"}, "allow-ddc-write does not apply to read: it is for write", "", {}},
        {{"--port", "/dev/i2c-1,allow-ddc-write=yes", "write", "x"}, "allow-ddc-write is a flag", "", {}},
        {{"--allow-smbus-write", "read", "x"},
         "--allow-smbus-write does not apply to the gateway on a serial port (COM1): it is for an I2C adapter (--port /dev/i2c-N)", "", {}},
        {{"--port", "ch341a,khz=400", "--allow-ddc-write", "write", "x"}, "--allow-ddc-write does not apply to the CH341A (ch341a)", "", {}},
    };
    for (const Case& c : cases) {
        const ParsedArguments p = ParseArguments(std::vector<std::string>(c.args.begin(), c.args.end()));
        SCOPED_TRACE(*(c.args.begin() + 1));
        if (!*c.says) {
            ASSERT_EQ(p.What, ParsedArguments::Outcome::Run) << p.Why.toStdString();
            EXPECT_EQ(p.Opts.Port, QLatin1String(c.port));
            for (const auto& [key, value] : c.settings)
                EXPECT_EQ(p.Opts.Setting(key), QLatin1String(value)) << key;
            continue;
        }
        EXPECT_EQ(p.What, ParsedArguments::Outcome::Usage);
        EXPECT_TRUE(p.Why.startsWith(QLatin1String(c.says))) << p.Why.toStdString();
    }
}
