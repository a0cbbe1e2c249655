#pragma once
// What burnwick-cli must do the same over every way onto the bus, shared by
// the tests of each way.
#include "cli/SimProcess.h"
#include "sim/Eeprom.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

inline QByteArray Memory(const Eeprom& e) { return QByteArray(reinterpret_cast<const char*>(e.Memory.data()), int(e.Memory.size())); }

// Over the way `on` puts in front of the options, to an AT24C64 that holds
// `held`: reads in passes that must agree (a cell that does not is listed,
// exit 3), a map's sum stored outside a write's range is read and checked
// (nothing written), and a read of a range (`range`, its bytes from `from`).
inline void PassesMapsAndRanges(const std::function<QStringList(QStringList)>& on, Eeprom& chip, const QTemporaryDir& dir,
                                const QByteArray& held, const QString& range, int from, int count)
{
    Result r = Cli(on({QStringLiteral("--passes"), QStringLiteral("3"), QStringLiteral("read"), dir.filePath(QStringLiteral("p.bin"))}));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    chip.Unstable = {0x40};
    r = Cli(on({QStringLiteral("--passes"), QStringLiteral("2"), QStringLiteral("read"), dir.filePath(QStringLiteral("u.bin"))}));
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("0040:"))) << r.out.toStdString();
    chip.Unstable.clear();

    WriteFile(dir.filePath(QStringLiteral("map.json")),
              R"({"chip": "AT24C64", "checksums": [{"name": "S", "algorithm": "sum8", "range": "0-7", "at": "8"}]})");
    WriteFile(dir.filePath(QStringLiteral("part.bin")), QByteArray(8, '\x01'));
    r = Cli(on({QStringLiteral("--map"), dir.filePath(QStringLiteral("map.json")), QStringLiteral("--range"), QStringLiteral("0-7"),
                QStringLiteral("write"), dir.filePath(QStringLiteral("part.bin"))}));
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_EQ(Memory(chip), held); // nothing written
    r = Cli(on({QStringLiteral("--range"), range, QStringLiteral("read"), dir.filePath(QStringLiteral("r.bin"))}));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("r.bin"))), held.mid(from, count));
}
