#pragma once
// What burnwick-cli must do the same over every way onto the bus, written
// once and run for each way (WayRigs.h).
#include "WayRigs.h"
#include "chips/ChipCatalogue.h"
#include "transfer/ChipAddressing.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct Way {
    const char* name;
    std::function<std::unique_ptr<WayRig>()> make;
};

class WayContract : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override { way = GetParam().make(); }

    // The way's options, the chip's where one is named, then `more`.
    QStringList On(const char* chip, const QStringList& more) const
    {
        QStringList args = way->Port();
        if (chip)
            args << QStringLiteral("--chip") << QLatin1String(chip);
        return args + more;
    }
    Result Run(const char* chip, const QStringList& more) const
    {
        const Result r = Cli(On(chip, more), nullptr, way->Environment());
        way->CheckTheWay();
        return r;
    }
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    std::unique_ptr<WayRig> way;
    QTemporaryDir dir;
};

// The address after `said` in `err` (4 hex digits), or -1.
inline int AddressAfter(const QString& err, const QString& said)
{
    const int at = err.indexOf(said);
    bool ok = false;
    const int address = at < 0 ? -1 : err.mid(at + int(said.size()), 4).toInt(&ok, 16);
    return ok ? address : -1;
}
