// Entry point of a test binary that talks to emulated I2C adapters itself:
// it starts again with umockdev's preload library, so that its own open()
// and ioctl() calls reach the testbed (and children inherit the preload).
#include "UmockdevPreload.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    PreloadUmockdev(argv);
    QCoreApplication app(argc, argv); // for QProcess
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
