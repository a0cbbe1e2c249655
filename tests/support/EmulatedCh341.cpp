#include "EmulatedCh341.h"

#include "TestbedDevices.h"
#include "UsbIoctlHandler.h"
#include "chips/ChipCatalogue.h"

#include <umockdev.h>

#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>

namespace {

std::string Three(int n)
{
    char s[8];
    std::snprintf(s, sizeof s, "%03d", n);
    return s;
}

// The board's descriptors as sysfs holds them (bus order): the device,
// then its one configuration with interface 0 and its three endpoints:
// bulk IN 0x82 and OUT 0x02 of 32 bytes, interrupt IN 0x81.
std::vector<uint8_t> Descriptors(bool serialMode)
{
    return {18, 1, 0x10, 0x01, 0xFF, 0x00, 0x00, 8, 0x86, 0x1A, uint8_t(serialMode ? 0x23 : 0x12), 0x55, 0x04, 0x03, 0, 2, 0, 1,
            9,  2, 39,   0,    1,    1,    0,    0x80, 48,
            9,  4, 0,    0,    3,    0xFF, 1,    2, 0,
            7,  5, 0x82, 2,    32,   0,    0,
            7,  5, 0x02, 2,    32,   0,    0,
            7,  5, 0x81, 3,    8,    0,    1};
}

}  // namespace

EmulatedCh341::EmulatedCh341(UMockdevTestbed* testbed, const EmulatedCh341Options& options)
    : testbed_(testbed), options_(options)
{
    const std::string bus = std::to_string(options.Bus), node = "bus/usb/" + Three(options.Bus) + "/" + Three(options.Address);
    const std::string path = "/devices/pci0000:00/0000:00:14.0/usb" + bus + "/" + options.PortPath;
    devicePath_ = "/sys" + path;
    AddTestbedDevice(testbed, "P: " + path + "\nN: " + node + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME=/dev/" + node
            + "\nE: BUSNUM=" + Three(options.Bus) + "\nE: DEVNUM=" + Three(options.Address) + "\nA: busnum=" + bus
            + "\nA: devnum=" + std::to_string(options.Address) + "\nA: speed=12\nA: idVendor=1a86\nA: idProduct="
            + (options.SerialMode ? "5523" : "5512") + "\nA: bConfigurationValue=1\nA: bNumInterfaces= 1\nA: product=USB UART-LPT\n");
    std::vector<uint8_t> d = Descriptors(options.SerialMode);
    umockdev_testbed_set_attribute_binary(testbed, devicePath_.c_str(), "descriptors", d.data(), gssize(d.size()));

    const std::string interface = path + "/" + options.PortPath + ":1.0";
    interfacePath_ = "/sys" + interface;
    AddTestbedDevice(testbed, "P: " + interface + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface"
            + (options.Driver.empty() ? std::string() : "\nE: DRIVER=" + options.Driver) + "\nA: bInterfaceNumber=00\nA: bInterfaceClass=ff\n");
    if (!options.Driver.empty()) {
        umockdev_testbed_set_attribute_link(testbed, interfacePath_.c_str(), "driver",
                                            ("../../../../../../bus/usb/drivers/" + options.Driver).c_str());
        gchar* sys = umockdev_testbed_get_sys_dir(testbed);
        g_mkdir_with_parents((std::string(sys) + "/bus/usb/drivers/" + options.Driver).c_str(), 0755);
        g_free(sys);
        driverBound_ = true;
    }
    if (options.I2cAdapter >= 0) {
        childPaths_.push_back(interfacePath_ + "/i2c-" + std::to_string(options.I2cAdapter));
        AddTestbedDevice(testbed, "P: " + interface + "/i2c-" + std::to_string(options.I2cAdapter) + "\nE: SUBSYSTEM=i2c\n");
    }
    if (options.SerialMode) {
        childPaths_.push_back(interfacePath_ + "/ttyUSB0");
        AddTestbedDevice(testbed, "P: " + interface + "/ttyUSB0\nE: SUBSYSTEM=usb-serial\n");
    }
    if (options.NoPermission) {
        gchar* root = umockdev_testbed_get_root_dir(testbed);
        chmod((std::string(root) + Node()).c_str(), 0);
        g_free(root);
    }
    engine_.Paced = options.Paced;
    if (!options.SerialMode)
        handler_ = std::make_unique<UsbIoctlHandler>(*this, testbed, Node());
}

EmulatedCh341::~EmulatedCh341() = default;

std::string EmulatedCh341::Node() const { return "/dev/bus/usb/" + Three(options_.Bus) + "/" + Three(options_.Address); }

Eeprom& EmulatedCh341::AddChip(const char* name, int address)
{
    const CatalogueRow* row = ChipCatalogue::FindByName(name);
    if (!row)
        throw std::invalid_argument(std::string("no chip ") + name);
    return bus_.Add(row->Row, address);
}

void EmulatedCh341::PullOutAfter(uint64_t urbs)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (urbs == 0)
        PullOut();
    else
        pullAfter_ = urbs;
}

void EmulatedCh341::PullOut()
{
    if (pulled_)
        return;
    pulled_ = true;
    // The handler stays: descriptors still open get ENODEV.
    for (const std::string& p : childPaths_)
        umockdev_testbed_remove_device(testbed_, p.c_str());
    umockdev_testbed_remove_device(testbed_, interfacePath_.c_str());
    umockdev_testbed_remove_device(testbed_, devicePath_.c_str());
}

std::vector<std::string> EmulatedCh341::Faults() const
{
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> all = engine_.Faults;
    all.insert(all.end(), faults_.begin(), faults_.end());
    return all;
}

Ch341Engine::Counts EmulatedCh341::EngineCounts() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return engine_.Counters;
}

int EmulatedCh341::Khz() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return engine_.Khz();
}

EmulatedCh341::UsbCounts EmulatedCh341::Usb() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return usb_;
}

bool EmulatedCh341::Claimed() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return claimed_;
}

bool EmulatedCh341::DriverBound() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return driverBound_;
}
