// Entry point of the tests of every way: it starts again with the wire tap
// (for the gateway's line) and umockdev's preload library (for the emulated
// adapters and boards); the programs it starts inherit both. The tap comes
// first: umockdev's wrappers call the C library itself, past any library
// preloaded after them.
#include "sim/WireTapPreload.h"
#include "support/UmockdevPreload.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if ((!UmockdevPreloaded() || !dlsym(RTLD_DEFAULT, "burnwick_wiretap_loaded")) && !std::getenv("BURNWICK_UMOCKDEV_TRIED")) {
        std::string preload = LdPreloadWithUmockdev(std::getenv("LD_PRELOAD"));
        if (preload.find(BURNWICK_WIRETAP_LIB) == std::string::npos)
            preload = std::string(BURNWICK_WIRETAP_LIB) + ":" + preload;
        setenv("LD_PRELOAD", preload.c_str(), 1);
        setenv("ASAN_OPTIONS", AsanOptionsForPreload(std::getenv("ASAN_OPTIONS")).c_str(), 1);
        setenv("BURNWICK_UMOCKDEV_TRIED", "1", 1);
        setenv("BURNWICK_WIRETAP_TRIED", "1", 1);
        execv("/proc/self/exe", argv);
        std::perror("re-exec with the wire tap and the umockdev preload");
    }
    PreloadUmockdev(argv); // says so where it did not load
    const std::string tapDir = PreloadWireTap(argv, BURNWICK_WIRETAP_LIB);
    int result = 0;
    {
        QCoreApplication app(argc, argv); // for QProcess
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!tapDir.empty())
        QDir(QString::fromStdString(tapDir)).removeRecursively();
    return result;
}
