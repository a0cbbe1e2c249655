#pragma once

// burnwick-cli and burnwick-gatewaysim as a user runs them: processes of
// their own, the simulator on its pseudo-terminal.
#include "files/ImageFiles.h"
#include "support/Files.h"
#include "support/PageText.h"
#include "view/BlankPages.h"
#include "view/PageImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

inline QByteArray Bytes(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size())); }

struct Result {
    int code;
    QString err;
    QString out;
};

// `inChild` runs in the program's process before it starts (a limit to
// set); `environment`, where given, is the program's.
inline Result Cli(const QStringList& args, const std::function<void()>& inChild = nullptr,
                  const QProcessEnvironment& environment = QProcessEnvironment())
{
    QProcess p;
    if (inChild)
        p.setChildProcessModifier(inChild);
    if (!environment.isEmpty())
        p.setProcessEnvironment(environment);
    p.start(QStringLiteral(BURNWICK_CLI), args);
    p.waitForFinished(600000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError()),
            QString::fromUtf8(p.readAllStandardOutput())};
}

// The gateways and their lines' speeds.
struct SimLine {
    const char* model;
    int baud;
};
inline const SimLine kZt2295{"ZT-2295", 250000};
inline const SimLine kZt2271{"ZT-2271", 115200};

// The simulator as a user runs it: its own process, its device path on the
// first line. The line is paced at the gateway's speed and the chip takes
// 10 ms to write, the data sheets' maximum; the chip is timed by when the
// program wrote each byte, which the wire tap (preloaded into this test and
// so into the programs it starts) reports.
class Sim {
public:
    Sim(const QString& chip, const QString& image, const QString& dump, const QStringList& extra = {},
        const SimLine& gateway = kZt2295)
    {
        QStringList args{QStringLiteral("--chip"), chip, QStringLiteral("--dump"), dump, QStringLiteral("--write-cycle-ms"),
                         QStringLiteral("10"), QStringLiteral("--baud"), QString::number(gateway.baud)};
        if (const char* tap = std::getenv("BURNWICK_WIRETAP"))
            args << QStringLiteral("--send-times") << QString::fromLocal8Bit(tap);
        if (!image.isEmpty())
            args << QStringLiteral("--image") << image;
        args += extra;
        p_.start(QStringLiteral(BURNWICK_SIM), args);
        p_.waitForStarted();
        while (!p_.canReadLine() && p_.waitForReadyRead(5000)) {
        }
        device_ = QString::fromUtf8(p_.readLine()).trimmed();
    }
    ~Sim() { Stop(); }
    // Ends the simulator; returns its summary line.
    QString Stop()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.terminate();
            p_.waitForFinished(5000);
            summary_ = QString::fromUtf8(p_.readAllStandardError());
        }
        return summary_;
    }
    const QString& Device() const { return device_; }

private:
    QProcess p_;
    QString device_;
    QString summary_;
};

// Nothing lost on the line: no write while the chip was busy, every byte timed.
inline void ExpectNothingLost(const QString& summary)
{
    EXPECT_TRUE(summary.contains(QStringLiteral(" 0 writes lost")) && summary.contains(QStringLiteral(" 0 untimed")))
        << summary.toStdString();
}
