#pragma once
// burnwick-cli over the emulated adapters and boards: the program and its
// files, and what a chip model holds.
#include "cli/SimProcess.h"
#include "sim/Eeprom.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

inline QByteArray Memory(const Eeprom& e) { return QByteArray(reinterpret_cast<const char*>(e.Memory.data()), int(e.Memory.size())); }
