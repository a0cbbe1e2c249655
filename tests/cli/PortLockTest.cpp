// burnwick-cli on a port another program has, or had: the lock files in the
// system's own lock directory, and a terminal held open without a lock.
#include "SimProcess.h"
#include "link/PortPlaces.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The system's lock directory this test may write, by its real name.
QString WritableLockDir()
{
    for (const QString& dir : PortPlaces::System().LockDirs) {
        const QFileInfo info(dir);
        if (info.isDir() && info.isWritable() && !dir.endsWith(QLatin1String("tmp")))
            return info.canonicalFilePath();
    }
    return QString();
}

// A lock file this test wrote, gone when the test is.
struct LockFile {
    explicit LockFile(QString p) : path(std::move(p)) {}
    ~LockFile() { QFile::remove(path); }
    QString path;
};

QStringList ReadArgs(const QString& device, const QString& file)
{
    return {QStringLiteral("--port"), device, QStringLiteral("--chip"), QStringLiteral("AT24C02"), QStringLiteral("read"), file};
}

}  // namespace

// QSerialPort alone says "Permission error while locking the device" for a
// lock it cannot read, and names neither the file nor its holder.
TEST(CliPorts, ALockThatNamesNoLiveProcessIsNamedAndAStaleOneTakenOver)
{
    const QString dir = WritableLockDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "no lock directory of the system's may be written by this user";
    QTemporaryDir work;
    const auto image = RandomBytes(256, 71);
    WriteFile(work.filePath(QStringLiteral("chip.bin")), Bytes(image));
    Sim sim(QStringLiteral("AT24C02"), work.filePath(QStringLiteral("chip.bin")), work.filePath(QStringLiteral("dump.bin")));
    ASSERT_FALSE(sim.Device().isEmpty());
    LockFile lock(dir + QStringLiteral("/LCK..") + sim.Device().mid(5).replace(QLatin1Char('/'), QLatin1Char('_')));

    WriteFile(lock.path, "     minicom root\n");
    Result r = Cli(ReadArgs(sim.Device(), work.filePath(QStringLiteral("x.bin"))));
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("burnwick-cli: %1 is locked by %2, a lock file that holds no process number; "
                                              "if no program uses the port, remove it: rm %2")
                                   .arg(sim.Device(), lock.path)))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("Permission error"))) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(lock.path));

    // The one-line form of a process that is gone.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    WriteFile(lock.path, QByteArray::number(pid).rightJustified(10, ' ') + " minicom root\n");
    r = Cli(ReadArgs(sim.Device(), work.filePath(QStringLiteral("read.bin"))));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("burnwick-cli: a stale lock file %1 of process %2, which is gone, was removed").arg(lock.path).arg(pid)))
        << r.err.toStdString();
    EXPECT_EQ(ReadFile(work.filePath(QStringLiteral("read.bin"))), Bytes(image));
    EXPECT_FALSE(QFileInfo::exists(lock.path)); // the program's own lock, gone with it

    // A stale lock of root's in a directory with the sticky bit, run as a
    // user who may open the port but not remove root's file.
    if (::getuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run the program as another user";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
    if ((st.st_mode & (S_IWOTH | S_ISVTX)) != (S_IWOTH | S_ISVTX))
        GTEST_SKIP() << dir.toStdString() << " is not a directory all may write with the sticky bit";
    WriteFile(lock.path, QByteArray::number(pid).rightJustified(10, ' ') + '\n');
    ASSERT_EQ(::chmod(QFile::encodeName(sim.Device()).constData(), 0666), 0);
    QTemporaryDir open;
    ::chmod(QFile::encodeName(open.path()).constData(), 0777);
    QProcess p;
    p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                                   QStringLiteral(BURNWICK_CLI)}
                                           + ReadArgs(sim.Device(), open.filePath(QStringLiteral("x.bin"))));
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    // The system's reason (EPERM) in the system's language.
    EXPECT_TRUE(err.contains(QStringLiteral("burnwick-cli: %1 is locked by a stale lock file %2 of process %3, which is gone, and it "
                                            "could not be removed (")
                                 .arg(sim.Device(), lock.path, QString::number(pid))))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("); if no program uses the port, remove it: sudo rm %1\n").arg(lock.path))) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(lock.path));
}

// A terminal that is no pseudo-terminal (a node of virtual console 63, made
// here; the link's test has 62), held open by a program that takes no lock:
// the program is named, and nothing is sent on the line.
TEST(CliPorts, AProgramHoldingATerminalWithoutALockIsNamed)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to make the node of a terminal that is not a pseudo-terminal (mknod)";
    QTemporaryDir dir;
    const QString node = dir.filePath(QStringLiteral("ttyVT63"));
    const QByteArray path = QFile::encodeName(node);
    if (::mknod(path.constData(), S_IFCHR | 0600, makedev(4, 63)) != 0)
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    const int probe = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (probe < 0)
        GTEST_SKIP() << "the virtual console 63 cannot be opened here: " << std::strerror(errno);
    ::close(probe);

    QProcess holder;
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 60 <>\"$0\""), node});
    ASSERT_TRUE(holder.waitForStarted());
    const qint64 pid = holder.processId();
    // Until sh has become sleep with the terminal open.
    const QString fd0 = QStringLiteral("/proc/%1/fd/0").arg(pid);
    const QString comm = QStringLiteral("/proc/%1/comm").arg(pid);
    for (int i = 0; i < 500 && (QFile::symLinkTarget(fd0) != node || ReadFile(comm) != "sleep\n"); ++i)
        ::usleep(10000);
    const Result r = Cli(ReadArgs(node, dir.filePath(QStringLiteral("x.bin"))));
    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("burnwick-cli: %1 is in use by sleep (process %2)").arg(node).arg(pid)))
        << r.err.toStdString();
}
