// Test entry point: a Qt application object (offscreen unless a display
// platform is asked for), then GoogleTest. The program's settings (where
// its windows were, the last maps, its options) are kept in a folder of the
// run's own, never the user's, and every test starts without any.
//
// Tests that talk to the simulator over a pseudo-terminal judge the chip's
// timing by when the program wrote each byte, which the wire tap reports;
// the binary starts itself again with the tap preloaded when it lacks it.
#include "sim/WireTapPreload.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FreshSettings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).clear(); }
};

}  // namespace

int main(int argc, char** argv)
{
    const std::string tapDir = PreloadWireTap(argv, BURNWICK_WIRETAP_LIB);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QTemporaryDir settings;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path())); // for the programs the tests start
        QApplication app(argc, argv);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
        result = RUN_ALL_TESTS();
    }
    if (!tapDir.empty())
        QDir(QString::fromStdString(tapDir)).removeRecursively();
    return result;
}
