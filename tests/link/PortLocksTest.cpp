// Whether a port is free: its lock files in the forms programs write them,
// and the programs that hold it open without one.
#include "link/PortAccess.h"
#include "link/PortHolders.h"
#include "link/PortLocks.h"
#include "link/SerialLink.h"

#include "support/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose slave this test holds open, as a gateway would.
struct Pty {
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        path = QString::fromLatin1(ptsname(master));
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty()
    {
        ::close(slave);
        ::close(master);
    }
    int master = -1;
    int slave = -1;
    QString path;
};

// A process that is running, and one that has been and is gone.
struct Live {
    Live()
    {
        p.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        p.waitForStarted();
        pid = p.processId();
    }
    ~Live()
    {
        p.kill();
        p.waitForFinished();
    }
    QProcess p;
    long pid = 0;
};
long GonePid()
{
    QProcess p;
    p.start(QStringLiteral("true"));
    p.waitForStarted();
    const long pid = p.processId();
    p.waitForFinished();
    return pid;
}

// The forms programs write lock files in.
QByteArray Binary(long pid)
{
    const int32_t n = int32_t(pid);
    return QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
}
QByteArray Hdb(long pid) { return QByteArray::number(qlonglong(pid)).rightJustified(10, ' ') + '\n'; }
QByteArray OneLine(long pid) { return Hdb(pid).chopped(1) + " minicom root\n"; }
// QLockFile's, as QSerialPort writes it: the program is the application's
// name, not always its executable's.
QByteArray QLockFileForm(long pid, const QByteArray& program = "sleep",
                         const QByteArray& host = QSysInfo::machineHostName().toUtf8(),
                         const QByteArray& hostId = QSysInfo::machineUniqueId(),
                         const QByteArray& bootId = QSysInfo::bootUniqueId())
{
    return QByteArray::number(qlonglong(pid)) + '\n' + program + '\n' + host + '\n' + hostId + '\n' + bootId + '\n';
}

QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

}  // namespace

TEST(PortLocks, TheFormsProgramsWriteAreRead)
{
    struct Case {
        QByteArray bytes;
        long pid;
        QString program;
        QString why;
    };
    for (const Case& c : {Case{Binary(4242), 4242, {}, {}}, Case{"      4242\n", 4242, {}, {}},
                          Case{"     4242 minicom root\n", 4242, "minicom", {}}, Case{"4242", 4242, {}, {}},
                          Case{"4242\nburnwick-cli\nbench\nid\nboot\n", 4242, "burnwick-cli", {}},
                          Case{"4242\n", 4242, {}, {}},
                          Case{"", 0, {}, "is empty"}, Case{"hello\n", 0, {}, "holds no process number"},
                          Case{QByteArray(4, '\0'), 0, {}, "holds no process number"},
                          Case{"   \n", 0, {}, "holds no process number"}, Case{"-4242\n", 0, {}, "holds no process number"},
                          Case{"99999999999\n", 0, {}, "holds no process number"}}) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const LockFileContent r = ReadLockFile(c.bytes);
        EXPECT_EQ(r.Pid, c.pid);
        EXPECT_EQ(r.Program.toStdString(), c.program.toStdString());
        EXPECT_EQ(r.Why.toStdString(), c.why.toStdString());
    }
}

// Each form, its holder running or gone: the port is refused naming the
// holder, or taken over with a word; a lock that names no live process is
// refused naming the file. QSerialPort's own words never reach the user.
TEST(PortLocks, EachFormOfLockIsTakenOverOrRefusedInWords)
{
    Live live;
    ASSERT_GT(live.pid, 0);
    const long gone = GonePid();
    ASSERT_GT(gone, 0);
    QTemporaryDir emptyProc; // a process table that shows nothing: the lock's own name is all there is
    enum Result { TakenOver, InUse, Refused };
    struct Case {
        const char* form;
        QByteArray bytes;
        Result result;
        QString words; // %1 the device, %2 the lock file, %3 the process
        bool seeNoProcesses = false;
    };
    const QString inUse = QStringLiteral("%1 is in use by sleep (process %3)");
    const QString stale = QStringLiteral("a stale lock file %2 of process %3, which is gone, was removed");
    const QString nameless = QStringLiteral("%1 is locked by %2, a lock file that %4; if no program uses the port, remove it: rm %2");
    const std::vector<Case> cases{
        {"binary, live", Binary(live.pid), InUse, inUse},
        {"binary, gone", Binary(gone), TakenOver, stale},
        {"HDB, live", Hdb(live.pid), InUse, inUse},
        {"HDB, gone", Hdb(gone), TakenOver, stale},
        {"one line, live", OneLine(live.pid), InUse, inUse},
        {"one line, live, unseen", OneLine(live.pid), InUse, QStringLiteral("%1 is in use by minicom (process %3)"), true},
        {"one line, gone", OneLine(gone), TakenOver, stale},
        {"QLockFile, live", QLockFileForm(live.pid), InUse, inUse},
        {"QLockFile, gone", QLockFileForm(gone), TakenOver, stale},
        {"QLockFile, live, of another name", QLockFileForm(live.pid, "Burnwick"), InUse, inUse},
        {"QLockFile, before the machine started", QLockFileForm(live.pid, "sleep", QSysInfo::machineHostName().toUtf8(),
                                                                QSysInfo::machineUniqueId(), "another-boot"),
         TakenOver, stale},
        {"QLockFile, another machine", QLockFileForm(gone, "minicom", "elsewhere", "another-machine"), Refused,
         QStringLiteral("%1 is locked by minicom (process %3) on the machine elsewhere, in %2; "
                        "if no program uses the port, remove it: rm %2")},
        {"empty", "", Refused, nameless.arg(QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("is empty"))},
        {"text", "hello\n", Refused, nameless.arg(QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("holds no process number"))},
        {"zeros", QByteArray(4, '\0'), Refused,
         nameless.arg(QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("holds no process number"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        QTemporaryDir locks;
        Pty pty;
        const QString lock = Canonical(locks.path()) + QStringLiteral("/LCK..") + pty.path.mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
        WriteFile(lock, c.bytes);
        const long pid = ReadLockFile(c.bytes).Pid;
        const QString words = QString(c.words).replace(QLatin1String("%1"), pty.path).replace(QLatin1String("%2"), lock)
                                  .replace(QLatin1String("%3"), QString::number(pid));
        SerialLink link({{locks.path()}, c.seeNoProcesses ? emptyProc.path() : QStringLiteral("/proc")});
        const SerialLink::OpenResult r = link.Open(pty.path, GatewayModels::Default());
        if (c.result == TakenOver) {
            EXPECT_EQ(r, SerialLink::OpenResult::Ok) << link.OpenProblem().toStdString();
            EXPECT_TRUE(link.IsOpen());
            EXPECT_EQ(link.OpenNote().toStdString(), words.toStdString());
            EXPECT_FALSE(QFileInfo::exists(lock));
        } else {
            EXPECT_EQ(r, SerialLink::OpenResult::OpenFailed);
            EXPECT_FALSE(link.IsOpen());
            EXPECT_EQ(link.OpenProblem().toStdString(), words.toStdString());
            EXPECT_FALSE(link.ErrorText().contains(QLatin1String("Permission error"))) << link.ErrorText().toStdString();
            EXPECT_TRUE(QFileInfo::exists(lock)); // left for the user, who is told of it
        }
    }
}

// Another program locks the device a link names ("LCK..pts_5" for
// /dev/serial/by-id/... -> /dev/pts/5), and its number is read as QSerialPort
// writes it, to the same words.
TEST(PortLocks, TheLockOfTheDeviceALinkNamesCounts)
{
    Live live;
    QTemporaryDir locks;
    Pty pty;
    const QString link = locks.filePath(QStringLiteral("by-id-adapter"));
    ASSERT_TRUE(QFile::link(pty.path, link));
    const QString lock = Canonical(locks.path()) + QStringLiteral("/LCK..") + pty.path.mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
    WriteFile(lock, OneLine(live.pid));
    SerialLink port({{locks.path()}, QStringLiteral("/proc")});
    EXPECT_EQ(port.Open(link, GatewayModels::Default()), SerialLink::OpenResult::OpenFailed);
    EXPECT_EQ(port.OpenProblem().toStdString(), QStringLiteral("%1 is in use by sleep (process %2)").arg(link).arg(live.pid).toStdString());
}

// A process table of our own making: the holder is found by its fd links,
// on a device that is not a pseudo-terminal; on a pseudo-terminal it is not
// asked (the simulator holds the slave open).
TEST(PortHolders, AProgramWithTheDeviceOpenIsNamedFromTheProcessTable)
{
    QTemporaryDir proc;
    Pty pty;
    const auto process = [&](long pid, const char* name, const QStringList& targets) {
        const QString fd = proc.filePath(QStringLiteral("%1/fd").arg(pid));
        ASSERT_TRUE(QDir().mkpath(fd));
        WriteFile(proc.filePath(QStringLiteral("%1/comm").arg(pid)), QByteArray(name) + '\n');
        for (int i = 0; i < targets.size(); ++i)
            ASSERT_EQ(::symlink(targets[i].toLocal8Bit().constData(), QFile::encodeName(QStringLiteral("%1/%2").arg(fd).arg(i)).constData()), 0);
    };
    process(4242, "minicom", {QStringLiteral("pipe:[36123]"), QStringLiteral("/dev/zero"), QStringLiteral("/dev/null")});
    process(4343, "cat", {QStringLiteral("/dev/zero")});
    process(4444, "burnwick-gatewaysim", {pty.path});
    process(long(::getpid()), "link_tests", {QStringLiteral("/dev/full")});

    struct stat null {}, full {}, tty {}, ptmx {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    ASSERT_EQ(::stat("/dev/full", &full), 0);
    ASSERT_EQ(::stat(QFile::encodeName(pty.path).constData(), &tty), 0);
    ASSERT_EQ(::stat("/dev/ptmx", &ptmx), 0);
    EXPECT_FALSE(IsPseudoTerminal(null));
    EXPECT_TRUE(IsPseudoTerminal(tty));
    EXPECT_TRUE(IsPseudoTerminal(ptmx));
    EXPECT_EQ(OpenedBy(null, proc.path()), 4242);
    EXPECT_EQ(OpenedBy(full, proc.path()), 0); // this process is no other program
    EXPECT_EQ(ProcessText(4242, proc.path()).toStdString(), "minicom (process 4242)");
    EXPECT_EQ(ProcessText(4545, proc.path()).toStdString(), "another program (process 4545)");

    QTemporaryDir locks;
    const PortPlaces places{{locks.path()}, proc.path()};
    EXPECT_EQ(CheckPortBeforeOpen(QStringLiteral("/dev/null"), places).Problem.toStdString(), "/dev/null is in use by minicom (process 4242)");
    EXPECT_EQ(CheckPortBeforeOpen(QStringLiteral("/dev/full"), places).Problem.toStdString(), "");
    EXPECT_EQ(CheckPortBeforeOpen(pty.path, places).Problem.toStdString(), "");
    SerialLink link(places);
    EXPECT_EQ(link.Open(pty.path, GatewayModels::Default()), SerialLink::OpenResult::Ok) << link.OpenProblem().toStdString();
}

// A terminal that is no pseudo-terminal (a node of virtual console 62, made
// here; the command line's test has 63), held open by a program that takes
// no lock: refused, naming it. Once it has gone the port opens, exclusively
// (TIOCEXCL), so that no program coming later shares it.
TEST(PortHolders, ATerminalHeldOpenWithoutALockIsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to make the node of a terminal that is not a pseudo-terminal (mknod)";
    QTemporaryDir dir;
    const QString node = dir.filePath(QStringLiteral("ttyVT62"));
    const QByteArray path = QFile::encodeName(node);
    if (::mknod(path.constData(), S_IFCHR | 0600, makedev(4, 62)) != 0)
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    const int probe = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (probe < 0)
        GTEST_SKIP() << "the virtual console 62 cannot be opened here: " << std::strerror(errno);
    ::close(probe);

    QProcess holder;
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 60 <>\"$0\""), node});
    ASSERT_TRUE(holder.waitForStarted());
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    for (int i = 0; i < 500 && OpenedBy(st, QStringLiteral("/proc")) != holder.processId(); ++i)
        ::usleep(10000);
    QTemporaryDir locks;
    SerialLink link({{locks.path()}, QStringLiteral("/proc")});
    EXPECT_EQ(link.Open(node, GatewayModels::Default()), SerialLink::OpenResult::OpenFailed);
    EXPECT_EQ(link.OpenProblem().toStdString(),
              QStringLiteral("%1 is in use by sleep (process %2)").arg(node).arg(holder.processId()).toStdString());
    EXPECT_FALSE(link.IsOpen());
    holder.kill();
    holder.waitForFinished();

    ASSERT_EQ(link.Open(node, GatewayModels::Default()), SerialLink::OpenResult::Ok) << link.ErrorText().toStdString();
    const int other = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK); // root is let in regardless
    ASSERT_GE(other, 0);
    int exclusive = 0;
    ASSERT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    ::close(other);
    link.Close();
}
