#include "TestbedDevices.h"

#include <umockdev.h>

#include <stdexcept>

void AddTestbedDevice(UMockdevTestbed* testbed, const std::string& text)
{
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed, text.c_str(), &error)) {
        const std::string why = error->message;
        g_error_free(error);
        throw std::runtime_error("umockdev device: " + why);
    }
}

void AddDrmConnector(UMockdevTestbed* testbed, const std::string& card, const std::string& connector, int ddcAdapter)
{
    const std::string path = "/devices/platform/drm/" + card + "/" + card + "-" + connector;
    AddTestbedDevice(testbed, "P: " + path + "\nE: SUBSYSTEM=drm\nA: status=connected\n");
    // The adapters stand at /sys/devices/platform/i2c-N.
    if (ddcAdapter >= 0)
        umockdev_testbed_set_attribute_link(testbed, ("/sys" + path).c_str(), "ddc", ("../../../i2c-" + std::to_string(ddcAdapter)).c_str());
}
