// Test entry point: a Qt application object (offscreen unless a display
// platform is asked for), then GoogleTest.
//
// Tests that talk to the simulator over a pseudo-terminal judge the chip's
// timing by when the program wrote each byte, which the wire tap reports;
// the binary starts itself again with the tap preloaded when it lacks it.
#include "sim/WireTapPreload.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const std::string tapDir = PreloadWireTap(argv, BURNWICK_WIRETAP_LIB);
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
