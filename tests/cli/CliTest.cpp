// burnwick-cli end to end against burnwick-gatewaysim on its pseudo-terminal.
#include "SimProcess.h"
#include "support/CheckCost.h"
#include "chips/ChipCatalogue.h"

#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>

class CliOnLine : public ::testing::TestWithParam<SimLine> {};

// write exits 0 only when the chip holds the file: it reads the chip back.
TEST_P(CliOnLine, WriteFailsWheneverTheChipDoesNotHoldTheFile)
{
    const SimLine& gateway = GetParam();
    QTemporaryDir dir;
    const auto image = RandomBytes(512, 9);
    const QString file = dir.filePath(QStringLiteral("image.bin"));
    WriteFile(file, Bytes(image));
    const QString dump = dir.filePath(QStringLiteral("dump.bin"));
    auto args = [&](const Sim& sim, QStringList more) {
        return QStringList{QStringLiteral("--port"), sim.Device(), QStringLiteral("--chip"), QStringLiteral("AT24C04"),
                           QStringLiteral("--gateway"), QLatin1String(gateway.model)}
            + more;
    };
    struct Case {
        const char* what;
        QStringList simArgs;
        QStringList cliArgs;
        int code;
        const char* says;
    };
    const Case cases[] = {
        // A chip slower than any data sheet allows loses pages.
        {"slow chip", {QStringLiteral("--write-cycle-ms"), QStringLiteral("40")}, {}, 3, "does not hold"},
        // WP held high: every byte goes out, nothing is stored.
        {"write-protected", {QStringLiteral("--write-protect")}, {}, 3, "the first at address 0x0000"},
        // The line dies: at once (the check of the chip ends its reads with a
        // flush that would see it, so after the write's first packet), or in the 20th page.
        {"hang-up", {QStringLiteral("--hangup-after"), QString::number(5 + kCheckPackets3 + 1)}, {}, 1, "at address 0x0000, 0 of the 32 pages written"},
        {"hang-up in the middle", {QStringLiteral("--hangup-after"), QString::number(390 + kCheckPackets3)}, {}, 1,
         "pages written before it: Send error"},
        // Without the read-back nothing is checked, and it says only that the bytes went out.
        {"no verify", {QStringLiteral("--write-protect")}, {QStringLiteral("--no-verify")}, 0, "32 pages written, not read back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dump);
        Sim sim(QStringLiteral("AT24C04"), QString(), dump, c.simArgs, gateway);
        const Result r = Cli(args(sim, c.cliArgs + QStringList{QStringLiteral("write"), file}));
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        sim.Stop();
        // What it says was written before the failure is in the chip.
        const int at = r.err.indexOf(QStringLiteral("failed at address 0x"));
        if (at >= 0) {
            bool ok = false;
            const int address = r.err.mid(at + 20, 4).toInt(&ok, 16);
            ASSERT_TRUE(ok) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral(", %1 of the 32 pages written before it").arg(address / 16))) << r.err.toStdString();
            const QByteArray chip = ReadFile(dump);
            int first = 0;
            while (first < address && chip[first] == char(image[size_t(first)]))
                ++first;
            EXPECT_EQ(first, address) << "the chip differs from the file at " << first << "; " << r.err.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gateways, CliOnLine, ::testing::Values(kZt2295, kZt2271),
                         [](const ::testing::TestParamInfo<SimLine>& i) { return std::string(i.param.baud == 250000 ? "ZT2295" : "ZT2271"); });

TEST(Cli, VerifyNamesTheDifferingAddress)
{
    QTemporaryDir dir;
    auto image = RandomBytes(256, 5);
    WriteFile(dir.filePath(QStringLiteral("file.bin")), Bytes(image));
    image[0x9C] ^= 0x10;
    WriteFile(dir.filePath(QStringLiteral("chip.bin")), Bytes(image));
    Sim sim(QStringLiteral("AT24C02"), dir.filePath(QStringLiteral("chip.bin")), dir.filePath(QStringLiteral("dump.bin")));
    const Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("verify"), dir.filePath(QStringLiteral("file.bin"))});
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("009C:"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 byte differs"))) << r.err.toStdString();
}

TEST(Cli, FailuresOnTheLine)
{
    QTemporaryDir dir;
    {
        Sim sim(QStringLiteral("AT24C02"), QString(), dir.filePath(QStringLiteral("d.bin")), {QStringLiteral("--hangup-after"), QStringLiteral("40")});
        const Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), dir.filePath(QStringLiteral("x.bin"))});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Receive error")) || r.err.contains(QStringLiteral("Send error")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral(" on ") + sim.Device())) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("(the line hung up)"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.bin"))));
    }
    {
        const Result r = Cli({QStringLiteral("--port"), QStringLiteral("/dev/no-such-port"), QStringLiteral("read"), dir.filePath(QStringLiteral("x.bin"))});
        EXPECT_EQ(r.code, 1);
        // Said as a user can act on it: the port is not there.
        EXPECT_TRUE(r.err.contains(QStringLiteral("no such port: /dev/no-such-port; "))) << r.err.toStdString();
    }
}

TEST(Cli, UsageErrors)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("big.bin")), QByteArray(300, 'x'));
    WriteFile(dir.filePath(QStringLiteral("short.bin")), QByteArray(200, 'x'));
    WriteFile(dir.filePath(QStringLiteral("empty.bin")), QByteArray());
    WriteFile(dir.filePath(QStringLiteral("bad.hex")), QByteArrayLiteral(":0100000042BE\n:00000001FF\n"));
    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{QStringLiteral("--chip"), QStringLiteral("AT24C99"), QStringLiteral("read"), QStringLiteral("x.bin")}, "unknown chip"},
        {{QStringLiteral("--gateway"), QStringLiteral("ZT-9999"), QStringLiteral("read"), QStringLiteral("x.bin")}, "unknown gateway"},
        {{QStringLiteral("write"), dir.filePath(QStringLiteral("missing.bin"))}, "Cannot open file"},
        {{QStringLiteral("--delay"), QStringLiteral("11"), QStringLiteral("read"), QStringLiteral("x.bin")}, "--delay"},
        {{QStringLiteral("--delay"), QStringLiteral("abc"), QStringLiteral("read"), QStringLiteral("x.bin")}, "--delay"},
        {{QStringLiteral("--window"), QStringLiteral("0"), QStringLiteral("read"), QStringLiteral("x.bin")}, "--window"},
        {{QStringLiteral("--window"), QStringLiteral("129"), QStringLiteral("read"), QStringLiteral("x.bin")}, "--window"},
        {{QStringLiteral("write"), dir.filePath(QStringLiteral("big.bin"))}, "--truncate"},
        // A file short of the chip would leave the rest of it FF without a word.
        {{QStringLiteral("write"), dir.filePath(QStringLiteral("short.bin"))}, "--pad"},
        {{QStringLiteral("write"), dir.filePath(QStringLiteral("empty.bin"))}, "--pad"},
        // A record whose checksum does not add up: named by its line.
        {{QStringLiteral("write"), dir.filePath(QStringLiteral("bad.hex"))}, "line 1"},
        {{QStringLiteral("read"), QString()}, "an empty file name"},
        {{QStringLiteral("read"), QStringLiteral("--foo")}, "unknown option --foo"},
        {{QStringLiteral("frobnicate")}, "unknown command"},
        {{QStringLiteral("read")}, "takes 1 file name"},
        {{}, "no command"},
        // Addresses a chip's pins cannot give are refused before the port is opened.
        {{QStringLiteral("--address"), QStringLiteral("0x58"), QStringLiteral("read"), QStringLiteral("x.bin")},
         "the AT24C02 cannot answer at 0x58: its address pins give 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57"},
        {{QStringLiteral("--chip"), QStringLiteral("AT24C04"), QStringLiteral("--address"), QStringLiteral("0xA2"), QStringLiteral("read"),
          QStringLiteral("x.bin")},
         "the AT24C04 cannot answer at 0x51: its address pins give 0x50, 0x52, 0x54, 0x56"},
        {{QStringLiteral("--chip"), QStringLiteral("AT24C16A"), QStringLiteral("--address"), QStringLiteral("51"), QStringLiteral("read"),
          QStringLiteral("x.bin")},
         "its address pins are inside it, so it answers at 0x50 only"},
        {{QStringLiteral("--chip"), QStringLiteral("X24C01"), QStringLiteral("--address"), QStringLiteral("0x50"), QStringLiteral("read"),
          QStringLiteral("x.bin")},
         "the X24C01 has no device address"},
        {{QStringLiteral("--address"), QStringLiteral("0x1FF"), QStringLiteral("read"), QStringLiteral("x.bin")}, "--address takes"},
        {{QStringLiteral("--address"), QStringLiteral("0x51"), QStringLiteral("sum"), QStringLiteral("x.bin")}, "--address does not apply to sum"},
    };
    for (const Case& c : cases) {
        const Result r = Cli(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        // The reason stays in sight: a line that points to the help, not the help.
        EXPECT_FALSE(r.err.contains(QStringLiteral("usage:"))) << r.err.toStdString();
    }
    const Result usage = Cli({QStringLiteral("frobnicate")});
    EXPECT_EQ(usage.err, QStringLiteral("burnwick-cli: unknown command 'frobnicate'\nburnwick-cli: burnwick-cli --help lists the commands and options\n"));
    const Result help = Cli({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage:\n")));
    EXPECT_EQ(Cli({QStringLiteral("chips")}).code, 0);

    // What the refusals above point to: taken when asked for, and an option
    // name after -- is a file name.
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    ASSERT_EQ(Cli({QStringLiteral("--ignore-checksums"), QStringLiteral("convert"), dir.filePath(QStringLiteral("bad.hex")), out}).code, 0);
    EXPECT_EQ(ReadFile(out).left(2), QByteArray("\x42\xFF", 2));
    ASSERT_EQ(Cli({QStringLiteral("--pad"), QStringLiteral("convert"), dir.filePath(QStringLiteral("short.bin")), out}).code, 0);
    EXPECT_EQ(ReadFile(out), QByteArray(200, 'x') + QByteArray(56, '\xFF'));
    const QString was = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(Cli({QStringLiteral("--pad"), QStringLiteral("convert"), QStringLiteral("--"), dir.filePath(QStringLiteral("short.bin")), QStringLiteral("--x")}).code, 0);
    QDir::setCurrent(was);
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("--x"))).size(), 256);
}

// An S-record file the program will not take is named by its line, and
// nothing is written: a record it cannot read (S4, a line that begins with a
// space), a count that does not match, records after the end record.
TEST(Cli, SRecordFilesAreRefusedByTheirLine)
{
    QTemporaryDir dir;
    const QByteArray data = "S1070000112233444E\r\n";
    struct Case {
        const char* what;
        QByteArray text;
        const char* says;
    };
    const Case cases[] = {
        {"S4", data + "S4030000FC\r\n", "in.s19: the load stopped at line 2: Wrong file format!"},
        {"a space first", data + " S9030000FC\r\n", "in.s19: the load stopped at line 2: Wrong file format!"},
        {"count", data + "S5030002FA\r\nS9030000FC\r\n", "The file is damaged: line 2: the count record says 2, the data records before it number 1."},
        {"after the end", data + "S9030000FC\r\n" + data, "The file is damaged: line 3: a record after the end record."},
    };
    const QString in = dir.filePath(QStringLiteral("in.s19"));
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(in, c.text);
        const Result r = Cli({QStringLiteral("convert"), in, out});
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// Names whose bytes are not UTF-8 name exactly those files: read, written
// and replaced under their own bytes, never under a look-alike.
TEST(Cli, FileNamesAreKeptByteForByte)
{
    QTemporaryDir dir;
    const auto image = RandomBytes(256, 31);
    WriteFile(dir.filePath(QStringLiteral("in.bin")), Bytes(image));
    const QByteArray folder = QFile::encodeName(dir.path());
    auto sh = [&](const QString& script) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(BURNWICK_CLI)});
        p.waitForFinished(10000);
        return p.exitCode();
    };
    // in.bin to x\377.hex, that back to y\376.bin, then y\376.bin replaced.
    EXPECT_EQ(sh(QStringLiteral("exec \"$0\" convert in.bin \"$(printf 'x\\377.hex')\"")), 0);
    EXPECT_EQ(sh(QStringLiteral("exec \"$0\" convert \"$(printf 'x\\377.hex')\" \"$(printf 'y\\376.bin')\"")), 0);
    const QByteArray y = folder + "/y\376.bin";
    auto readRaw = [](const QByteArray& name) {
        QByteArray data;
        const int fd = ::open(name.constData(), O_RDONLY);
        if (fd < 0)
            return data;
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
            data.append(buf, int(n));
        ::close(fd);
        return data;
    };
    EXPECT_EQ(readRaw(y), Bytes(image));
    EXPECT_TRUE(readRaw(folder + "/x\377.hex").startsWith(":10000000"));
    WriteFile(dir.filePath(QStringLiteral("in.bin")), QByteArray(256, '\x5A'));
    EXPECT_EQ(sh(QStringLiteral("exec \"$0\" convert in.bin \"$(printf 'y\\376.bin')\"")), 0);
    EXPECT_EQ(readRaw(y), QByteArray(256, '\x5A'));
    // sum opens them as the other commands do.
    EXPECT_EQ(sh(QStringLiteral("exec \"$0\" sum \"$(printf 'x\\377.hex')\" \"$(printf 'y\\376.bin')\" >/dev/null")), 0);
    // Three files and nothing else: no look-alike, nothing left half-made.
    std::vector<QByteArray> names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.'))
                names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<QByteArray>{"in.bin", "x\377.hex", "y\376.bin"}));
    // Qt cannot name these to remove them with the folder.
    for (const QByteArray& n : names)
        ::unlink((folder + '/' + n).constData());
}

// A file the user may write, in a folder the user may not: there is no room
// for a new file beside it, so it is written in place.
TEST(Cli, SavesOverAWritableFileInAFolderItCannotWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther);
    const auto image = RandomBytes(256, 8);
    const QString in = dir.filePath(QStringLiteral("in.bin"));
    const QString out = dir.filePath(QStringLiteral("out.hex"));
    WriteFile(in, Bytes(image));
    WriteFile(out, QByteArray("old"));
    for (const QString& f : {in, out})
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::WriteOther);
    QProcess p;
    p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                                        QStringLiteral(BURNWICK_CLI), QStringLiteral("convert"), in, out});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFile(out).left(9), QByteArray(":10000000"));
    const QString back = dir.filePath(QStringLiteral("back.bin"));
    ASSERT_EQ(Cli({QStringLiteral("convert"), out, back}).code, 0);
    EXPECT_EQ(ReadFile(back), Bytes(image));
}

// A HEX file of 15 MiB of blank lines loads in memory of about its own size
// (each line is looked at where it lies in the file, not copied).
TEST(Cli, LoadingAHexFileTakesMemoryOfAboutItsSize)
{
    QTemporaryDir dir;
    const int fileBytes = 15 << 20;
    const QString hex = dir.filePath(QStringLiteral("blank.hex"));
    WriteFile(hex, QByteArray(fileBytes, '\n') + QByteArray(":00000001FF\n"));
    ASSERT_EQ(Cli({QStringLiteral("--chip"), QStringLiteral("AT24C512"), QStringLiteral("--pad"), QStringLiteral("convert"), hex,
                   dir.filePath(QStringLiteral("blank.bin"))})
                  .code,
              0);
    rusage u{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &u), 0); // the largest of the programs this test has started
#ifdef __SANITIZE_ADDRESS__
    const long sanitizer = 64L << 20; // shadow memory and the quarantine of freed blocks
#else
    const long sanitizer = 0;
#endif
    EXPECT_LT(long(u.ru_maxrss) * 1024, 4L * fileBytes + sanitizer) << u.ru_maxrss << " KiB";
}

// A port that cannot be had says why and what to do, and exits 1: one that
// another burnwick-cli is reading names that program (whose read finishes
// byte for byte); one the user may not open names the group to join; one
// that is not there says so.
TEST(Cli, APortThatCannotBeHadSaysWhy)
{
    QTemporaryDir dir;
    const auto image = RandomBytes(65536, 24);
    WriteFile(dir.filePath(QStringLiteral("chip.bin")), Bytes(image));
    Sim sim(QStringLiteral("AT24C512"), dir.filePath(QStringLiteral("chip.bin")), dir.filePath(QStringLiteral("dump.bin")));
    QProcess first;
    first.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), sim.Device(), QStringLiteral("--chip"), QStringLiteral("AT24C512"),
                                               QStringLiteral("read"), dir.filePath(QStringLiteral("first.bin"))});
    ASSERT_TRUE(first.waitForStarted());
    ::usleep(700 * 1000);
    Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("--chip"), QStringLiteral("AT24C512"), QStringLiteral("read"),
                    dir.filePath(QStringLiteral("second.bin"))});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("%1 is in use by burnwick-cli (process %2)").arg(sim.Device()).arg(first.processId())))
        << r.err.toStdString();
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("first.bin"))), Bytes(image));

    r = Cli({QStringLiteral("--port"), QStringLiteral("/dev/ttyNOPE7"), QStringLiteral("read"), dir.filePath(QStringLiteral("x.bin"))});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("burnwick-cli: no such port: /dev/ttyNOPE7; "))) << r.err.toStdString();

    // A device of the group dialout, opened by a user who is not in it.
    if (::getuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root to run the program as another user";
    const QByteArray device = QFile::encodeName(sim.Device());
    const group* dialout = ::getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    ASSERT_EQ(::chown(device.constData(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(device.constData(), 0660), 0);
    QTemporaryDir open;
    ::chmod(QFile::encodeName(open.path()).constData(), 0777);
    QProcess p;
    p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                        QStringLiteral(BURNWICK_CLI), QStringLiteral("--port"), sim.Device(), QStringLiteral("read"),
                                        open.filePath(QStringLiteral("x.bin"))});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("burnwick-cli: permission denied on %1: it belongs to the group dialout; join it with "
                                            "`sudo usermod -aG dialout $USER` and log in again")
                                 .arg(sim.Device())))
        << err.toStdString();
}

// A stray byte and a lost reply in one stretch of replies cancel in the
// count. Where the port counts receive errors (a real UART; here the
// simulator's, through the wire tap) the read fails; where it cannot tell
// (a pseudo-terminal), it passes, and only a second read shows the difference.
TEST(Cli, LineErrorsFailAReadWhoseFaultsCancel)
{
    if (!std::getenv("BURNWICK_WIRETAP"))
        GTEST_SKIP() << "the line's error counters reach the program through the wire tap";
    QTemporaryDir dir;
    const QString chip = dir.filePath(QStringLiteral("chip.bin"));
    const auto image = RandomBytes(256, 23);
    WriteFile(chip, Bytes(image));
    // The set-up answers two reads; the read's 100th and 120th follow. The
    // reply is lost first and the stray byte comes after it, so the count
    // never runs ahead of the commands sent, however the replies are taken.
    const QStringList faults{QStringLiteral("--no-reply"), QStringLiteral("102"), QStringLiteral("--stray-after"), QStringLiteral("122")};
    const QString first = dir.filePath(QStringLiteral("first.bin"));
    const QString second = dir.filePath(QStringLiteral("second.bin"));
    {
        Sim sim(QStringLiteral("AT24C02"), chip, dir.filePath(QStringLiteral("d.bin")), faults + QStringList{QStringLiteral("--line-errors")});
        const Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), first});
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Receive error (a line error (framing, parity or overrun))"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(first));
    }
    Sim sim(QStringLiteral("AT24C02"), chip, dir.filePath(QStringLiteral("d.bin")), faults);
    Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), first});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), second});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(second), Bytes(image));
    EXPECT_NE(ReadFile(first), ReadFile(second));
}

// Messages are English, and a failure names the port, the step and the
// reason; a file that could not be saved is refused before the chip is read.
TEST(Cli, MessagesNameThePortTheStepAndTheReason)
{
    QTemporaryDir dir;
    {
        Sim sim(QStringLiteral("AT24C02"), QString(), dir.filePath(QStringLiteral("d.bin")), {QStringLiteral("--mute-after"), QStringLiteral("1")});
        const Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), dir.filePath(QStringLiteral("x.bin"))});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("PORTC read failed on %1: no reply within 1000 ms; is a ZT-2295 connected and powered?")
                                       .arg(sim.Device())))
            << r.err.toStdString();
    }
    Sim sim(QStringLiteral("AT24C02"), QString(), dir.filePath(QStringLiteral("d.bin")));
    QDir(dir.path()).mkdir(QStringLiteral("locked"));
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    for (const QString& out : {dir.filePath(QStringLiteral("none/x.bin")), dir.filePath(QStringLiteral("locked/x.bin"))}) {
        if (out.contains(QStringLiteral("locked")) && ::geteuid() == 0)
            continue; // root writes anywhere
        const Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), out});
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was read"))) << r.err.toStdString();
    }
    EXPECT_TRUE(sim.Stop().contains(QStringLiteral(": 0 packets"))) << "the chip was read";
    // Intel HEX start-address records carry no data: they are passed over.
    const QString hex = dir.filePath(QStringLiteral("start.hex"));
    WriteFile(hex, QByteArray(":020000001234B8\r\n:0400000300001000E9\r\n:04000005000010E007\r\n:00000001FF"));
    const Result r = Cli({QStringLiteral("--pad"), QStringLiteral("convert"), hex, dir.filePath(QStringLiteral("out.bin"))});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("out.bin"))).left(3), QByteArray("\x12\x34\xFF"));
}

// On a terminal the write and its read-back each have a progress bar with
// its own label and estimate (util-linux's script gives it a terminal).
TEST(Cli, TheReadBackHasAProgressBarOfItsOwn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("image.bin"));
    WriteFile(file, Bytes(RandomBytes(4096, 24)));
    Sim sim(QStringLiteral("AT24C32"), QString(), dir.filePath(QStringLiteral("d.bin")));
    const QString command = QStringLiteral("'%1' --port '%2' --chip AT24C32 write '%3'").arg(QStringLiteral(BURNWICK_CLI), sim.Device(), file);
    QProcess p;
    p.start(QStringLiteral("script"), {QStringLiteral("-qfec"), command, QStringLiteral("/dev/null")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString shown = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << shown.toStdString();
    const int write = shown.indexOf(QStringLiteral("write ["));
    const int back = shown.indexOf(QStringLiteral("read back ["));
    EXPECT_GE(write, 0) << shown.toStdString();
    EXPECT_GT(back, write) << shown.toStdString();
    // The read-back starts its own count from 0%.
    EXPECT_TRUE(shown.mid(back).contains(QStringLiteral("]   0%"))) << shown.toStdString();
}

// sum goes through every file it is given: each one that cannot be summed
// is named with the reason, the rest are summed, and the exit says one failed.
TEST(Cli, SumNamesWhyAFileIsRefusedAndGoesOn)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.bin"));
    WriteFile(good, QByteArray(16, '\x01'));
    const QString fifo = dir.filePath(QStringLiteral("pipe.bin"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(MaxImageFileBytes + 1)); // sparse: costs no disk
    }
    struct Case {
        QString file;
        QString says;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.bin")), QStringLiteral("(No such file or directory)")},
        {dir.path(), QStringLiteral("(a folder, not a regular file)")},
        {fifo, QStringLiteral("(not a regular file)")},
        {big, QStringLiteral("(16777217 bytes: larger than any chip's image (at most 16 MiB is read))")},
    };
    QStringList files;
    for (const Case& c : cases)
        files << c.file;
    files << good;
    const Result r = Cli(QStringList{QStringLiteral("sum")} + files);
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    for (const Case& c : cases)
        EXPECT_TRUE(r.err.contains(QStringLiteral("burnwick-cli: Cannot open file %1 %2\n").arg(c.file, c.says))) << r.err.toStdString();
    // The readable file is summed all the same.
    EXPECT_TRUE(r.out.startsWith(good + QStringLiteral(": 16 bytes, CRC-32 "))) << r.out.toStdString();
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 1) << r.out.toStdString();
}

// A disk that fills up as a file is saved: read and a backup name the
// system's reason and leave no file. A limit on file size stands in for the
// full disk: the kernel cuts the write short the same way, then refuses it.
TEST(Cli, ASaveCutShortNamesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString chip = dir.filePath(QStringLiteral("chip.bin"));
    WriteFile(chip, Bytes(RandomBytes(256, 25)));
    const auto smallFiles = [] {
        std::signal(SIGXFSZ, SIG_IGN); // kept across exec: the write fails instead of the process
        rlimit r{};
        ::getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &r);
    };
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    Sim sim(QStringLiteral("AT24C02"), chip, dir.filePath(QStringLiteral("dump.bin")));
    const QString read = dir.filePath(QStringLiteral("read.bin"));
    Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), read}, smallFiles);
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("burnwick-cli: Cannot write file %1 (%2); the chip was read, but the file was not saved")
                                   .arg(read, tooLarge)))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(read));

    const QString backup = dir.filePath(QStringLiteral("backup.hex"));
    r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("--backup"), backup, QStringLiteral("write"), chip}, smallFiles);
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("burnwick-cli: the backup could not be saved: Cannot write file %1 (%2); nothing was written")
                                   .arg(backup, tooLarge)))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_TRUE(sim.Stop().contains(QStringLiteral(" 0 bytes written")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("chip.bin"), QStringLiteral("dump.bin")}));
}

TEST(Cli, ConvertAgreesWithTheWindowsFileRoutines)
{
    QTemporaryDir dir;
    for (int size : {128, 2048, 65536}) {
        SCOPED_TRACE(size);
        const char* chip = size == 128 ? "AT24C01A" : size == 2048 ? "AT24C16A" : "AT24C512";
        const auto image = RandomBytes(size, uint32_t(size));
        const QString bin = dir.filePath(QStringLiteral("in.bin"));
        WriteFile(bin, Bytes(image));
        const QString hex = dir.filePath(QStringLiteral("out.hex"));
        ASSERT_EQ(Cli({QStringLiteral("--chip"), QLatin1String(chip), QStringLiteral("convert"), bin, hex}).code, 0);
        // The window: open the binary file into a page, save it as Intel HEX.
        HexPage page;
        BuildBlankPages({&page}, size, nullptr);
        PageImage onPage(page, size);
        LoadImageFile(bin, FileKind::Binary, onPage, nullptr);
        const QString windowHex = dir.filePath(QStringLiteral("window.hex"));
        SaveImageFile(windowHex, FileKind::IntelHex, onPage, nullptr);
        EXPECT_EQ(ReadFile(hex), ReadFile(windowHex));
        // And back.
        const QString back = dir.filePath(QStringLiteral("back.bin"));
        ASSERT_EQ(Cli({QStringLiteral("--chip"), QLatin1String(chip), QStringLiteral("convert"), hex, back}).code, 0);
        EXPECT_EQ(ReadFile(back), Bytes(image));
    }
}

// sum: each image's size, CRC-32 and 16-bit sum, as zlib and a plain sum give
// them, for a binary file and the same image as Intel HEX, on every chip
// size; read and verify give the chip's.
TEST(Cli, SumAgreesWithZlib)
{
    QTemporaryDir dir;
    QStringList files;
    int lastSize = 0;
    for (const CatalogueRow& row : ChipCatalogue::Rows()) {
        if (row.Row.Size == lastSize)
            continue;
        lastSize = row.Row.Size;
        const QString bin = dir.filePath(QStringLiteral("%1.bin").arg(row.Row.Size));
        WriteFile(bin, Bytes(RandomBytes(row.Row.Size, uint32_t(row.Row.Size) + 1)));
        const QString hex = dir.filePath(QStringLiteral("%1.hex").arg(row.Row.Size));
        ASSERT_EQ(Cli({QStringLiteral("--chip"), QString::fromStdString(row.Row.Name), QStringLiteral("convert"), bin, hex}).code, 0);
        files << bin << hex;
    }
    const Result r = Cli(QStringList{QStringLiteral("sum")} + files);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QProcess py;
    py.start(QStringLiteral("python3"),
             QStringList{QStringLiteral("-c"), QStringLiteral("import sys, zlib\n"
                                                              "for f in sys.argv[1:]:\n"
                                                              "    d = open(f.replace('.hex', '.bin'), 'rb').read()\n"
                                                              "    print('%s: %d bytes, CRC-32 %08X, sum %04X' % (f, len(d), zlib.crc32(d), sum(d) & 0xFFFF))")}
                 + files);
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(r.out, QString::fromUtf8(py.readAllStandardOutput()));

    // With --chip a HEX file is an image of the chip's size, FF where no record writes.
    WriteFile(dir.filePath(QStringLiteral("one.hex")), QByteArray(":0100000011EE\r\n:00000001FF"));
    const Result one = Cli({QStringLiteral("--chip"), QStringLiteral("AT24C02"), QStringLiteral("sum"), dir.filePath(QStringLiteral("one.hex"))});
    QByteArray image(256, '\xFF');
    image[0] = 0x11;
    WriteFile(dir.filePath(QStringLiteral("one.bin")), image);
    const Result same = Cli({QStringLiteral("sum"), dir.filePath(QStringLiteral("one.bin"))});
    EXPECT_EQ(one.out.section(QLatin1Char(':'), 1), same.out.section(QLatin1Char(':'), 1));

    Sim sim(QStringLiteral("AT24C02"), dir.filePath(QStringLiteral("256.bin")), dir.filePath(QStringLiteral("d.bin")));
    const Result read = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), dir.filePath(QStringLiteral("r.bin"))});
    EXPECT_EQ(read.code, 0) << read.err.toStdString();
    const Result file = Cli({QStringLiteral("sum"), dir.filePath(QStringLiteral("r.bin"))});
    EXPECT_TRUE(read.err.contains(QStringLiteral("the chip: ") + file.out.section(QStringLiteral("bytes, "), 1).trimmed()))
        << read.err.toStdString() << file.out.toStdString();
}

// convert makes an image of the chip's size: where the file gives fewer
// bytes it says so, once, naming the count of FF added and the chip (and
// that the chip is the default one when --chip was not given); a file that
// fills the chip converts without a word.
TEST(Cli, ConvertSaysWhenItPads)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("200.bin")), QByteArray(200, 'x'));
    WriteFile(dir.filePath(QStringLiteral("256.bin")), QByteArray(256, 'x'));
    WriteFile(dir.filePath(QStringLiteral("empty.bin")), QByteArray());
    // Two records of 16 bytes: 32 of the chip's bytes given.
    WriteFile(dir.filePath(QStringLiteral("two.hex")),
              QByteArray(":10000000000102030405060708090A0B0C0D0E0F78\r\n"
                         ":10001000101112131415161718191A1B1C1D1E1F68\r\n:00000001FF\r\n"));
    struct Case {
        QStringList options;
        const char* in;
        const char* out;
        const char* says; // nothing when empty
        int outSize;
    };
    const Case cases[] = {
        {{}, "200.bin", "o.hex", "200.bin gives 200 of the 256 bytes of the AT24C02 (the default; --chip names another): 56 bytes added as FF", 0},
        {{QStringLiteral("--chip"), QStringLiteral("AT24C04")}, "256.bin", "o.bin",
         "256.bin gives 256 of the 512 bytes of the AT24C04: 256 bytes added as FF", 512},
        {{QStringLiteral("--pad")}, "empty.bin", "o.bin", "empty.bin gives 0 of the 256 bytes of the AT24C02", 256},
        {{QStringLiteral("--chip"), QStringLiteral("AT24C02")}, "two.hex", "o.bin",
         "two.hex gives 32 of the 256 bytes of the AT24C02: 224 bytes added as FF", 256},
        {{}, "256.bin", "o.bin", "", 256},
        {{QStringLiteral("--chip"), QStringLiteral("X24C01"), QStringLiteral("--truncate")}, "200.bin", "o.bin", "", 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const QString out = dir.filePath(QLatin1String(c.out));
        QFile::remove(out);
        const Result r = Cli(c.options + QStringList{QStringLiteral("convert"), dir.filePath(QLatin1String(c.in)), out});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        if (*c.says) {
            EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("burnwick-cli: ")) && r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        } else {
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        }
        if (c.outSize) {
            EXPECT_EQ(ReadFile(out).size(), c.outSize);
        }
    }
}

// A chip strapped to another device address: reached with --address, its
// blocks above it; at the family's own address the gateway hears nothing
// but FF, since it cannot see the acknowledge.
TEST(Cli, AChipAtTheAddressItsPinsGive)
{
    QTemporaryDir dir;
    const auto image = RandomBytes(512, 91);
    WriteFile(dir.filePath(QStringLiteral("image.bin")), Bytes(image));
    Sim sim(QStringLiteral("AT24C04"), dir.filePath(QStringLiteral("image.bin")), dir.filePath(QStringLiteral("dump.bin")),
            {QStringLiteral("--address"), QStringLiteral("54")});
    const QStringList on{QStringLiteral("--port"), sim.Device(), QStringLiteral("--chip"), QStringLiteral("AT24C04")};
    Result r = Cli(on + QStringList{QStringLiteral("--address"), QStringLiteral("0xA8"), QStringLiteral("read"), dir.filePath(QStringLiteral("a.bin"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("a.bin"))), Bytes(image));
    r = Cli(on + QStringList{QStringLiteral("read"), dir.filePath(QStringLiteral("b.bin"))});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("b.bin"))), QByteArray(512, '\xFF'));
    sim.Stop();
}
