#include "I2cTestbed.h"

#include "TestbedDevices.h"
#include "UmockdevPreload.h"

#include <umockdev.h>

#include <cstdlib>
#include <stdexcept>

I2cTestbed::I2cTestbed() : testbed_(umockdev_testbed_new()) {}

I2cTestbed::~I2cTestbed()
{
    adapters_.clear(); // their handlers detach before the testbed goes
    boards_.clear();
    g_object_unref(testbed_);
}

EmulatedI2cAdapter& I2cTestbed::AddAdapter(const EmulatedAdapterOptions& options)
{
    if (adapters_.count(options.Number))
        throw std::invalid_argument("adapter i2c-" + std::to_string(options.Number) + " exists");
    auto& a = adapters_[options.Number];
    a = std::make_unique<EmulatedI2cAdapter>(testbed_, options);
    return *a;
}

EmulatedI2cAdapter& I2cTestbed::Adapter(int number) { return *adapters_.at(number); }

EmulatedCh341& I2cTestbed::AddCh341(const EmulatedCh341Options& options)
{
    if (boards_.count(options.PortPath))
        throw std::invalid_argument("a board at " + options.PortPath + " exists");
    auto& b = boards_[options.PortPath];
    b = std::make_unique<EmulatedCh341>(testbed_, options);
    return *b;
}

void I2cTestbed::AddConnector(const std::string& card, const std::string& connector, int ddcAdapter)
{
    AddDrmConnector(testbed_, card, connector, ddcAdapter);
}

std::string I2cTestbed::RootDir() const
{
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    std::string r = root;
    g_free(root);
    return r;
}

std::vector<std::pair<std::string, std::string>> I2cTestbed::ChildEnvironment() const
{
    return {
        {"UMOCKDEV_DIR", RootDir()},
        {"LD_PRELOAD", LdPreloadWithUmockdev(std::getenv("LD_PRELOAD"))},
        {"ASAN_OPTIONS", AsanOptionsForPreload(std::getenv("ASAN_OPTIONS"))},
    };
}
