// The table of ways as the front ends build on it: rows that do not tread
// on each other, and Connection's choice of a way made before anything opens.
#include "ways/Connection.h"

#include <gtest/gtest.h>

#include <set>

// A new row must not take another's option or key (the command line and the
// port text would not know whose it is), and its defaults must pass its checks.
TEST(WayTable, RowsKeepToTheirOwn)
{
    const std::vector<const WayRow*>& ways = Ways::All();
    ASSERT_GE(ways.size(), 3u);
    std::set<QString> ids, options, keys, names;
    int fallbacks = 0;
    for (size_t k = 0; k < ways.size(); ++k) {
        const WayRow& w = *ways[k];
        SCOPED_TRACE(w.Id);
        EXPECT_TRUE(ids.insert(QLatin1String(w.Id)).second);
        EXPECT_TRUE(names.insert(QLatin1String(w.Name)).second);
        EXPECT_TRUE(k == 0 || ways[k - 1]->Order <= w.Order);
        fallbacks += w.Fallback;
        EXPECT_TRUE(w.Fallback || w.OwnsPort);
        EXPECT_TRUE(w.Open && w.Ports && w.DeviceOf);
        for (const WaySetting& s : w.Settings) {
            SCOPED_TRACE(s.Key);
            EXPECT_TRUE(options.insert(QLatin1String(s.Option)).second);
            EXPECT_TRUE(keys.insert(QLatin1String(s.Key)).second);
            EXPECT_EQ(s.Check(QLatin1String(s.Default), QLatin1String(s.Option)), QString());
            EXPECT_EQ(Ways::OwnerOfOption(QLatin1String(s.Option)), &w);
        }
    }
    EXPECT_EQ(fallbacks, 1);
    EXPECT_STREQ(Ways::OfPort(QStringLiteral("COM1")).Id, "gateway");
    EXPECT_STREQ(Ways::OfPort(QStringLiteral("/dev/i2c-3")).Id, "i2c");
    EXPECT_STREQ(Ways::OfPort(QStringLiteral("ch341a:1-1.2")).Id, "ch341a");
}

// A port of another way than the one chosen, or settings after the port
// that will not do, end the connect before any device is opened.
TEST(WayTable, ConnectRefusesBeforeOpening)
{
    struct Case {
        const char* port;
        const char* chosen; // nullptr: the port's own
        WaySettings settings;
        const char* says;
        bool usage;
    };
    const Case cases[] = {
        {"/dev/i2c-1", "gateway", {}, "/dev/i2c-1 is an I2C adapter, not a serial port: choose Hardware > Linux I2C adapter", false},
        {"ch341a", "i2c", {}, "ch341a is a CH341A, not an I2C adapter: choose Hardware > CH341A (USB)", false},
        {"COM1", "i2c", {}, "COM1 is not an I2C adapter (those are /dev/i2c-N)", false},
        {"/dev/ttyUSB0", "ch341a", {},
         "/dev/ttyUSB0 is not a CH341A (that is ch341a, or ch341a:PORT-PATH where there are several)", false},
        {"ch341a:1-1.2,khz=400", nullptr, {{QStringLiteral("khz"), QStringLiteral("100")}}, "khz is given twice, as 100 and as 400", true},
        {"ch341a,bogus=1", nullptr, {}, "ch341a has no setting 'bogus': its settings are khz", true},
        {"COM1,delay=20", nullptr, {}, "delay takes a whole number of milliseconds from 0 to 10, not '20'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        ConnectRequest r;
        r.Port = QLatin1String(c.port);
        r.Way = c.chosen ? Ways::ById(QLatin1String(c.chosen)) : nullptr;
        r.Settings = c.settings;
        Connection connection;
        const ConnectOutcome out = connection.Open(r);
        EXPECT_EQ(out.Failed, ConnectOutcome::Step::Open);
        EXPECT_EQ(out.Problem, QLatin1String(c.says));
        EXPECT_EQ(out.Usage, c.usage);
        EXPECT_FALSE(connection.IsOpen());
    }
}
