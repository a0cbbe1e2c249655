// The window's whole resident memory: idle with the AT24C02 it starts
// with, then with three 256 KiB pages (an AT24CM02) full of bytes, as
// after three reads. Prints the figures; fails above the limit.
#include "app/TForm1.h"
#include "chips/ChipCatalogue.h"
#include "support/PageText.h"
#include "support/ScriptedPrompter.h"
#include "view/HexPageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr double kLimitMb = 60;

// Events handled for a while, as a window idles.
void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The chip chosen is kept: in a folder of this run's own, never the user's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ScriptedPrompter prompter;
    TForm1 f(prompter);
    f.show();
    Settle(300);
    const double idle = StatusMb("VmRSS:");

    f.SelectChip(*ChipCatalogue::FindByName("AT24CM02"));
    for (int k = 0; k < 3; ++k) {
        FillPage(f.Pages[k], RandomBytes(262144, uint32_t(k + 1)));
        f.RichEdit1->EnsureCaretVisible();
        QApplication::processEvents();
    }
    Settle(300);
    const double full = StatusMb("VmRSS:");
    const double peak = StatusMb("VmHWM:");
    std::printf("window resident memory: %.1f MB idle (AT24C02), %.1f MB with three 256 KiB pages (peak %.1f MB), limit %.0f MB\n",
                idle, full, peak, kLimitMb);
    return full < kLimitMb ? 0 : 1;
}
