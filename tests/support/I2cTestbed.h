#pragma once

#include "EmulatedCh341.h"
#include "EmulatedI2cAdapter.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A umockdev testbed of emulated Linux I2C adapters and CH341A boards, for
// the program's real open(), ioctl() and /sys reads (see EmulatedI2cAdapter
// and EmulatedCh341 for what each one has).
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
//   EmulatedCh341& b = bed.AddCh341();   // ch341a:1-1.2, /dev/bus/usb/001/005
//   b.AddChip("AT24C512");               // libusb's bulk transfers answered by the board
class I2cTestbed {
public:
    I2cTestbed();
    ~I2cTestbed();
    I2cTestbed(const I2cTestbed&) = delete;
    I2cTestbed& operator=(const I2cTestbed&) = delete;

    EmulatedI2cAdapter& AddAdapter(const EmulatedAdapterOptions& options = {});
    EmulatedI2cAdapter& Adapter(int number);
    EmulatedCh341& AddCh341(const EmulatedCh341Options& options = {});
    // A monitor's connector whose DDC bus is the adapter i2c-N (-1: no link).
    void AddConnector(const std::string& card, const std::string& connector, int ddcAdapter);

    std::string RootDir() const; // what UMOCKDEV_DIR names
    std::vector<std::pair<std::string, std::string>> ChildEnvironment() const;

private:
    UMockdevTestbed* testbed_;
    std::map<int, std::unique_ptr<EmulatedI2cAdapter>> adapters_;
    std::map<std::string, std::unique_ptr<EmulatedCh341>> boards_;
};
