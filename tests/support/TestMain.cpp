// Test entry point: a Qt application object (offscreen unless a display
// platform is asked for), then GoogleTest.
//
// Tests that talk to the simulator over a pseudo-terminal judge the chip's
// timing by when the program wrote each byte, which the wire tap reports;
// the binary starts itself again with the tap preloaded when it lacks it.
#include "sim/WireTap.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

void PreloadWireTap(char** argv)
{
#ifdef BURNWICK_WIRETAP_LIB
    if (dlsym(RTLD_DEFAULT, "burnwick_wiretap_loaded"))
        return;
    if (std::getenv("BURNWICK_WIRETAP_TRIED")) {
        std::fprintf(stderr, "warning: the wire tap did not load; line timing is judged by delivery\n");
        return;
    }
    std::string preload = BURNWICK_WIRETAP_LIB;
    if (const char* old = std::getenv("LD_PRELOAD"); old && *old)
        preload = std::string(old) + ":" + preload;
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("BURNWICK_WIRETAP_TRIED", "1", 1);
    // A sanitizer's runtime would otherwise insist on coming first.
    std::string asan = "verify_asan_link_order=0";
    if (const char* old = std::getenv("ASAN_OPTIONS"); old && *old)
        asan = std::string(old) + ":" + asan;
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("re-exec with the wire tap");
#else
    (void)argv;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    PreloadWireTap(argv);
    // Where simulators listen for the tap's reports, one socket per terminal.
    std::string tapDir;
    if (!std::getenv(WireTapEnv)) {
        char dir[] = "/tmp/bwtap.XXXXXX";
        if (mkdtemp(dir)) {
            tapDir = dir;
            setenv(WireTapEnv, dir, 1);
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!tapDir.empty())
        QDir(QString::fromStdString(tapDir)).removeRecursively();
    return result;
}
