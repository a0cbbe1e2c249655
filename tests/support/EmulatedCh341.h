#pragma once

#include "sim/Ch341Engine.h"
#include "sim/I2cBus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
class UsbIoctlHandler;

struct EmulatedCh341Options {
    int Bus = 1;
    int Address = 5;                   // its address on the bus: /dev/bus/usb/001/005
    std::string PortPath = "1-1.2";    // where it is plugged in: the sysfs name
    bool SerialMode = false;           // 1a86:5523 instead of 1a86:5512
    std::string Driver;                // a kernel driver bound to interface 0 ("spi-ch341", "ch341")
    int I2cAdapter = -1;               // that driver makes it /dev/i2c-N (an out-of-tree I2C driver)
    bool Paced = false;                // transfers complete no earlier than the bus at its clock carries them
    bool ClaimedElsewhere = false;     // another program has its interface
    bool NoPermission = false;         // its node may not be opened (mode 000)
    bool StallsVersion = false;        // firmware that stalls the version request
    uint64_t OverflowAtOut = 0;        // the answers of this OUT transfer (counting from 1) come back one byte too many
};

// One emulated CH341A: a sysfs usb_device with its descriptors (and its
// interface, with a driver where one is bound), the node
// /dev/bus/usb/BBB/DDD, and a usbdevfs handler in front of the CH341's
// stream engine and a bus of chip models.
//
// The handler runs on the testbed's worker thread. Touch Bus() and its chips
// only while no transfer is under way (before and after a child process);
// the accessors below may be read at any time.
class EmulatedCh341 {
public:
    EmulatedCh341(UMockdevTestbed* testbed, const EmulatedCh341Options& options);
    ~EmulatedCh341();
    EmulatedCh341(const EmulatedCh341&) = delete;
    EmulatedCh341& operator=(const EmulatedCh341&) = delete;

    const EmulatedCh341Options& Options() const { return options_; }
    std::string Node() const;
    std::string Name() const { return "ch341a:" + options_.PortPath; }

    I2cBus& Bus() { return bus_; }
    Eeprom& AddChip(const char* name, int address = -1);
    // Changes the bus between two of the handler's calls, while a child
    // runs: a chip taken off (Present) and put on with other contents.
    void WithBus(const std::function<void(I2cBus&)>& change)
    {
        std::lock_guard<std::mutex> hold(lock_);
        change(bus_);
    }

    // After `urbs` more bulk transfers submitted (0: now) the board is
    // pulled out: its sysfs entries and node go, transfers under way end
    // with ESHUTDOWN and every later call gives ENODEV.
    void PullOutAfter(uint64_t urbs);

    // What the stream engine and the handler found malformed.
    std::vector<std::string> Faults() const;
    Ch341Engine::Counts EngineCounts() const;
    int Khz() const;
    struct UsbCounts {
        uint64_t Out = 0, In = 0, Control = 0; // transfers submitted
        uint64_t Claims = 0, Releases = 0, Detaches = 0, Attaches = 0;
    };
    UsbCounts Usb() const;
    bool Claimed() const;
    bool DriverBound() const; // the kernel driver of the options holds the interface now

private:
    friend class UsbIoctlHandler;

    UMockdevTestbed* testbed_;
    EmulatedCh341Options options_;
    std::string devicePath_, interfacePath_;
    std::vector<std::string> childPaths_;
    mutable std::mutex lock_;
    I2cBus bus_;
    Ch341Engine engine_{bus_};
    std::vector<std::string> faults_;
    UsbCounts usb_;
    bool claimed_ = false;
    bool driverBound_ = false;
    bool pulled_ = false;
    uint64_t pullAfter_ = 0;
    std::unique_ptr<UsbIoctlHandler> handler_;
    void PullOut();
};
