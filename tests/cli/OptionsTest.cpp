// The command line's arguments, parsed in-process.
#include "cli/Options.h"

#include <gtest/gtest.h>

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
    EXPECT_STREQ(p.Opts.Gateway->Name, "ZT-2295");
    EXPECT_EQ(p.Opts.Chip->Row.Name, "AT24C02");
    EXPECT_EQ(p.Opts.DelayMs, 0);
    EXPECT_EQ(p.Opts.Window, 32);
    EXPECT_TRUE(p.Opts.Verify);
    EXPECT_FALSE(p.Opts.ByteWrite || p.Opts.Pad || p.Opts.Truncate || p.Opts.IgnoreChecksums);

    p = Parse({"write", "--chip", "at24c512", "x.hex", "--gateway", "zt-2271", "--delay", "3", "--window", "1", "--byte-write",
               "--no-verify", "--pad", "--truncate", "--ignore-checksums", "--port", "/dev/ttyUSB0"});
    ASSERT_EQ(p.What, ParsedArguments::Outcome::Run) << p.Why.toStdString();
    EXPECT_EQ(p.Opts.Command, "write");
    EXPECT_EQ(p.Opts.Files, (std::vector<QByteArray>{"x.hex"}));
    EXPECT_EQ(p.Opts.Chip->Row.Name, "AT24C512");
    EXPECT_EQ(p.Opts.Gateway->Baud, 115200);
    EXPECT_EQ(p.Opts.DelayMs, 3);
    EXPECT_EQ(p.Opts.Window, 1);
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
        {{"chips", "a"}, "chips takes 0 file names"},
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
