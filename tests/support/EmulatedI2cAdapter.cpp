#include "EmulatedI2cAdapter.h"

#include "I2cIoctlHandler.h"
#include "TestbedDevices.h"
#include "chips/ChipCatalogue.h"

#include <umockdev.h>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

std::string Hex4(uint8_t a)
{
    char s[8];
    std::snprintf(s, sizeof s, "%04x", a);
    return s;
}

}  // namespace

EmulatedI2cAdapter::EmulatedI2cAdapter(UMockdevTestbed* testbed, const EmulatedAdapterOptions& options)
    : testbed_(testbed), options_(options)
{
    const std::string n = std::to_string(options.Number);
    adapterPath_ = "/sys/devices/platform/i2c-" + n;
    classPath_ = adapterPath_ + "/i2c-dev/i2c-" + n;
    // The adapter on the i2c bus, and its i2c-dev class device with the
    // node. "N:" makes /dev/i2c-N a plain file that stat() shows as the
    // character device 89:N; the ioctl handler answers on it.
    AddTestbedDevice(testbed, "P: /devices/platform/i2c-" + n + "\nE: SUBSYSTEM=i2c\n");
    AddTestbedDevice(testbed, "P: /devices/platform/i2c-" + n + "/i2c-dev/i2c-" + n + "\nN: i2c-" + n
            + "=00\nE: SUBSYSTEM=i2c-dev\nE: DEVNAME=/dev/i2c-" + n + "\nE: MAJOR=89\nE: MINOR=" + n
            + "\nA: dev=89:" + n + "\n");
    // The kernel ends its attributes with a newline.
    for (const std::string& path : {adapterPath_, classPath_})
        umockdev_testbed_set_attribute(testbed, path.c_str(), "name", (options.Name + "\n").c_str());
    umockdev_testbed_set_attribute(testbed, classPath_.c_str(), "dev", ("89:" + n + "\n").c_str());
    umockdev_testbed_set_attribute_link(testbed, classPath_.c_str(), "device", ("../../../i2c-" + n).c_str());
    handler_ = std::make_unique<I2cIoctlHandler>(*this, testbed, Node());
}

EmulatedI2cAdapter::~EmulatedI2cAdapter() = default;

std::string EmulatedI2cAdapter::Node() const { return "/dev/i2c-" + std::to_string(options_.Number); }

Eeprom& EmulatedI2cAdapter::AddChip(const char* name, int address)
{
    const CatalogueRow* row = ChipCatalogue::FindByName(name);
    if (!row)
        throw std::invalid_argument(std::string("no chip ") + name);
    return bus_.Add(row->Row, address);
}

void EmulatedI2cAdapter::BindDriver(uint8_t address, const std::string& driver, const std::string& device)
{
    std::lock_guard<std::mutex> hold(lock_);
    const std::string name = std::to_string(options_.Number) + "-" + Hex4(address);
    AddTestbedDevice(testbed_, "P: /devices/platform/i2c-" + std::to_string(options_.Number) + "/" + name
            + "\nE: SUBSYSTEM=i2c\nE: DRIVER=" + driver + "\n");
    const std::string path = adapterPath_ + "/" + name;
    umockdev_testbed_set_attribute(testbed_, path.c_str(), "name", (device + "\n").c_str());
    // As the kernel links them: the device to its driver, the driver back.
    umockdev_testbed_set_attribute_link(testbed_, path.c_str(), "driver", ("../../../../bus/i2c/drivers/" + driver).c_str());
    gchar* sys = umockdev_testbed_get_sys_dir(testbed_);
    const std::string driverDir = std::string(sys) + "/bus/i2c/drivers/" + driver;
    g_free(sys);
    g_mkdir_with_parents(driverDir.c_str(), 0755);
    const std::string back = driverDir + "/" + name;
    if (symlink(("../../../../devices/platform/i2c-" + std::to_string(options_.Number) + "/" + name).c_str(), back.c_str()) == 0)
        driverLinks_.push_back(back);
    chipPaths_.push_back(path);
    bound_.insert(address);
}

void EmulatedI2cAdapter::PullOutAfter(uint64_t calls)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (calls == 0)
        PullOut();
    else
        pullAfter_ = calls;
}

bool EmulatedI2cAdapter::PulledOut() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return pulled_;
}

I2cBusCounters EmulatedI2cAdapter::Counters() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return bus_.Counters;
}

void EmulatedI2cAdapter::AddEdidSegment(int segment, uint8_t standsFor)
{
    std::lock_guard<std::mutex> hold(lock_);
    segments_[segment] = standsFor;
}

uint64_t EmulatedI2cAdapter::RdwrCalls() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return rdwrCalls_;
}

void EmulatedI2cAdapter::CountTransferCall()
{
    if (pullAfter_ && --pullAfter_ == 0)
        PullOut();
}

void EmulatedI2cAdapter::PullOut()
{
    if (pulled_)
        return;
    pulled_ = true;
    // The handler stays attached, so descriptors still open get ENODEV.
    // (umockdev then also hands it an ioctl on the -1 of a failed open.)
    // Each device on its own: removing the adapter alone would leave the
    // node and the chips' links in /sys/bus behind.
    for (const std::string& path : chipPaths_)
        umockdev_testbed_remove_device(testbed_, path.c_str());
    umockdev_testbed_remove_device(testbed_, classPath_.c_str());
    umockdev_testbed_remove_device(testbed_, adapterPath_.c_str());
    for (const std::string& link : driverLinks_)
        unlink(link.c_str());
    driverLinks_.clear();
}
