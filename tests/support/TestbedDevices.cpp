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
