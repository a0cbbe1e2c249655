#pragma once

#include "EmulatedI2cAdapter.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A umockdev testbed of emulated Linux I2C adapters, for the program's real
// open(), ioctl() and /sys reads (see EmulatedI2cAdapter for what each one has).
//
// It sets UMOCKDEV_DIR for as long as it lives, so a process started
// meanwhile with the preload library sees the adapters too. The test
// binary itself runs preloaded (PreloadUmockdev in its main), and a child
// inherits LD_PRELOAD from it; ChildEnvironment() is for a child started
// with an environment of its own, or from a binary that is not preloaded.
// One testbed at a time.
//
//   I2cTestbed bed;
//   EmulatedI2cAdapter& a = bed.AddAdapter();   // /dev/i2c-1, plain I2C
//   Eeprom& chip = a.AddChip("AT24C02"); // at 0x50
//   int fd = open("/dev/i2c-1", O_RDWR); // ... I2C_RDWR answered by `chip`
class I2cTestbed {
public:
    I2cTestbed();
    ~I2cTestbed();
    I2cTestbed(const I2cTestbed&) = delete;
    I2cTestbed& operator=(const I2cTestbed&) = delete;

    EmulatedI2cAdapter& AddAdapter(const EmulatedAdapterOptions& options = {});
    EmulatedI2cAdapter& Adapter(int number);

    std::string RootDir() const; // what UMOCKDEV_DIR names
    std::vector<std::pair<std::string, std::string>> ChildEnvironment() const;

private:
    UMockdevTestbed* testbed_;
    std::map<int, std::unique_ptr<EmulatedI2cAdapter>> adapters_;
};
