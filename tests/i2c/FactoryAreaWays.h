#pragma once
// The cases of FactoryAreaCases.h over an emulated Linux I2C adapter or an
// emulated CH341A.
#include "CliOverTheBus.h"
#include "cli/FactoryAreaCases.h"
#include "support/I2cTestbed.h"

#include <memory>

// Over one way: `ch341` the board, else the adapter.
inline void FactoryAreasOverTheWay(bool ch341)
{
    QTemporaryDir dir;
    std::unique_ptr<I2cTestbed> bed;
    Eeprom* chip = nullptr;
    FactoryWay way;
    way.Put = [&](const char* name, const QByteArray& held) {
        bed.reset();
        bed = std::make_unique<I2cTestbed>();
        chip = ch341 ? &bed->AddCh341().AddChip(name) : &bed->AddAdapter().AddChip(name);
        std::copy(held.begin(), held.end(), chip->Memory.begin());
    };
    way.Memory = [&] { return Memory(*chip); };
    way.On = [&](const char* name, const QStringList& more) {
        QStringList on{QStringLiteral("--port"), ch341 ? QStringLiteral("ch341a") : QStringLiteral("/dev/i2c-1")};
        if (name)
            on << QStringLiteral("--chip") << QLatin1String(name);
        return on + more;
    };
    FactoryAreasShownAndKept(way, dir);
}

