#pragma once

#include "sim/I2cBus.h"

#include <linux/i2c.h>

#include <map>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
class I2cIoctlHandler;

// What I2C_FUNCS reports, for the adapters the tests have.
namespace I2cFunctionality {
// A plain I2C controller: combined transfers, and SMBus emulated on them.
inline constexpr unsigned long Plain = I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL;
// An SMBus host controller: no I2C_RDWR, and no I2C block transfers.
inline constexpr unsigned long Smbus =
    I2C_FUNC_SMBUS_QUICK | I2C_FUNC_SMBUS_BYTE | I2C_FUNC_SMBUS_BYTE_DATA | I2C_FUNC_SMBUS_WORD_DATA;
inline constexpr unsigned long SmbusI2cBlock = Smbus | I2C_FUNC_SMBUS_I2C_BLOCK;
}  // namespace I2cFunctionality

// An adapter driver's limits on I2C_RDWR, which the kernel refuses with
// EOPNOTSUPP (a CP2112 takes writes of 61 bytes and reads of 512). 0: no limit.
struct I2cQuirks {
    int MaxMessages = 0;
    int MaxReadLen = 0;
    int MaxWriteLen = 0;
    bool NoZeroLength = false;
    // I2C_AQ_COMB_WRITE_THEN_READ: one message, or a write then a read of
    // the same address (a CP2112's only combined transfer).
    bool WriteThenReadOnly = false;
};

struct EmulatedAdapterOptions {
    int Number = 1; // /dev/i2c-N
    std::string Name = "Burnwick test adapter";
    unsigned long Functionality = I2cFunctionality::Plain;
    I2cQuirks Quirks;
    // A PC's SMBus whose firmware set its SPD write disable: the controller
    // fails every SMBus write at 0x50-0x57 as a device error (ENXIO).
    bool SpdWriteDisable = false;
    // A call is answered no sooner than a bus at this clock carries its
    // bytes (9 clocks a byte); 0: at once.
    int PacedKhz = 0;
};

// One emulated adapter: its sysfs entries, its node /dev/i2c-N, and the
// ioctl handler that answers on that node from a bus of chip models.
//
// The handler runs on the testbed's worker thread while the caller waits
// for its answer. Touch Bus() and its chips only while no call is under
// way: before and after a test's own calls, or when a child process has
// ended. Counters() may be read at any time.
class EmulatedI2cAdapter {
public:
    EmulatedI2cAdapter(UMockdevTestbed* testbed, const EmulatedAdapterOptions& options);
    ~EmulatedI2cAdapter();
    EmulatedI2cAdapter(const EmulatedI2cAdapter&) = delete;
    EmulatedI2cAdapter& operator=(const EmulatedI2cAdapter&) = delete;

    const EmulatedAdapterOptions& Options() const { return options_; }
    std::string Node() const; // "/dev/i2c-N"

    I2cBus& Bus() { return bus_; }
    // A catalogue chip on the bus, at its family's address unless given one.
    Eeprom& AddChip(const char* name, int address = -1);
    // Changes the bus between two of the handler's calls, while a child
    // runs: a chip taken off (Present) and put on with other contents.
    void WithBus(const std::function<void(I2cBus&)>& change)
    {
        std::lock_guard<std::mutex> hold(lock_);
        change(bus_);
    }

    // A kernel driver holds the chip at `address`: the device N-00AA with
    // its driver link appears, and I2C_SLAVE on that address gives EBUSY.
    void BindDriver(uint8_t address, const std::string& driver = "at24", const std::string& device = "24c02");

    // After `calls` more transfers (I2C_RDWR, I2C_SMBUS, read(), write();
    // 0: now) the adapter
    // is pulled out: its node and sysfs entries go, and every call on a
    // descriptor still open fails with ENODEV.
    void PullOutAfter(uint64_t calls);
    bool PulledOut() const;

    I2cBusCounters Counters() const;

    // E-DDC: a write of segment S to 0x30 at the start of a transfer points
    // the transfer's messages to 0x50 at the chip at `standsFor` (one of 256
    // bytes: the EDID's bytes from S * 256). Without one, 0x30 does not answer.
    void AddEdidSegment(int segment, uint8_t standsFor);
    // I2C_RDWR calls answered, those the kernel refuses included.
    uint64_t RdwrCalls() const;

private:
    friend class I2cIoctlHandler;
    // Under lock_: a transfer call was answered; pulls out when it is time.
    void CountTransferCall();
    void PullOut();

    UMockdevTestbed* testbed_;
    EmulatedAdapterOptions options_;
    std::string adapterPath_, classPath_;
    std::set<uint8_t> bound_;
    std::vector<std::string> chipPaths_, driverLinks_;
    mutable std::mutex lock_;
    I2cBus bus_;
    bool pulled_ = false;
    uint64_t pullAfter_ = 0; // calls left; 0: not armed
    uint64_t rdwrCalls_ = 0;
    std::map<int, uint8_t> segments_;
    std::unique_ptr<I2cIoctlHandler> handler_;
};
