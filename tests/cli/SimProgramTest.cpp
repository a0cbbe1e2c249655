// burnwick-gatewaysim as a program: its options, its trace, and clients that misbehave.
#include "SimProcess.h"

TEST(GatewaySimProgram, TraceRegistersAndFaults)
{
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    {
        Sim sim(QStringLiteral("AT24C02"), QString(), dir.filePath(QStringLiteral("d.bin")),
                {QStringLiteral("--trace"), trace, QStringLiteral("--portc"), QStringLiteral("0x04"), QStringLiteral("--ddrc"),
                 QStringLiteral("0x04"), QStringLiteral("--mute-after"), QStringLiteral("7")});
        // Set-up (5 packets), then the read's 20, 22 A0: after 7 packets the gateway goes silent.
        const Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), dir.filePath(QStringLiteral("x.bin"))});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Receive error (no reply within 1000 ms)"))) << r.err.toStdString();
    }
    const QStringList lines = QString::fromUtf8(ReadFile(trace)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 8);
    QStringList packets;
    for (const QString& l : lines)
        packets << l.section(QLatin1Char(' '), 1);
    EXPECT_EQ(packets.mid(0, 5), (QStringList{"0A 08 01", "12", "11 00", "10", "0F 04"}));
    EXPECT_TRUE(packets[7].endsWith(QStringLiteral("(muted)"))) << packets[7].toStdString();
    EXPECT_EQ(Cli({QStringLiteral("--help")}).code, 0);

    QProcess bad;
    bad.start(QStringLiteral(BURNWICK_SIM), {QStringLiteral("--chip"), QStringLiteral("nope")});
    bad.waitForFinished(5000);
    EXPECT_EQ(bad.exitCode(), 2);
}

// The simulator run once with `args` to its end: a run that would serve
// instead of ending is stopped and reads as -1.
Result SimRun(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(BURNWICK_SIM), args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAllStandardError()), QString::fromUtf8(p.readAllStandardOutput())};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError()),
            QString::fromUtf8(p.readAllStandardOutput())};
}

// PORTC and DDRC are hex, with or without 0x, as the simulator's manual and the
// programs write bytes: the client's set-up writes back PORTC without bit 2
// and DDRC with it, which the trace shows.
TEST(GatewaySimProgram, RegisterValuesAreHex)
{
    struct Case {
        const char* portc;
        const char* ddrc;
        const char* portcWritten;
        const char* ddrcWritten;
    };
    const Case cases[] = {
        {"FF", "00", "11 FB", "0F 04"}, // the defaults, as the manual gives them
        {"0x3a", "0X20", "11 3A", "0F 24"},
        {"10", "A0", "11 10", "0F A4"}, // 10 is sixteen, not ten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portc);
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        {
            Sim sim(QStringLiteral("AT24C02"), QString(), dir.filePath(QStringLiteral("d.bin")),
                    {QStringLiteral("--trace"), trace, QStringLiteral("--portc"), QLatin1String(c.portc), QStringLiteral("--ddrc"),
                     QLatin1String(c.ddrc)});
            ASSERT_FALSE(sim.Device().isEmpty());
            const Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), dir.filePath(QStringLiteral("x.bin"))});
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
        }
        QStringList packets;
        for (const QString& l : QString::fromUtf8(ReadFile(trace)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            packets << l.section(QLatin1Char(' '), 1);
        ASSERT_GE(packets.size(), 5);
        EXPECT_EQ(packets[2], QLatin1String(c.portcWritten));
        EXPECT_EQ(packets[4], QLatin1String(c.ddrcWritten));
    }
}

// What the simulator refuses, it refuses by name, with exit 2, before it
// serves anything.
TEST(GatewaySimProgram, RefusesWhatItCannotTakeByName)
{
    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{QStringLiteral("--bogus")}, "unknown option --bogus"},
        {{QStringLiteral("--bogus"), QStringLiteral("1")}, "unknown option --bogus"},
        {{QStringLiteral("AT24C02")}, "unexpected argument 'AT24C02'"},
        {{QStringLiteral("--chip")}, "--chip needs a value"},
        {{QStringLiteral("--portc"), QStringLiteral("100")}, "PORTC and DDRC are bytes"},
        {{QStringLiteral("--portc"), QStringLiteral("0x")}, "--portc takes a hex number"},
        {{QStringLiteral("--ddrc"), QStringLiteral("-1")}, "--ddrc takes a hex number"},
        {{QStringLiteral("--ddrc"), QStringLiteral("FG")}, "--ddrc takes a hex number"},
        {{QStringLiteral("--portc"), QStringLiteral("0x0x1")}, "--portc takes a hex number"},
        {{QStringLiteral("--unstable"), QStringLiteral("100")}, "--unstable 100 lies past the AT24C02"},
        {{QStringLiteral("--baud"), QStringLiteral("0x10")}, "--baud takes a decimal number"},
        {{QStringLiteral("--write-cycle-ms"), QStringLiteral("ten")}, "--write-cycle-ms takes a decimal number"},
    };
    for (const Case& c : cases) {
        const Result r = SimRun(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << "it served: " << r.out.toStdString();
    }
}

// --version answers as burnwick-cli's does, from the same build.
TEST(GatewaySimProgram, SaysItsVersion)
{
    const Result sim = SimRun({QStringLiteral("--version")});
    const Result cli = Cli({QStringLiteral("--version")});
    EXPECT_EQ(sim.code, 0) << sim.err.toStdString();
    ASSERT_TRUE(cli.out.startsWith(QStringLiteral("burnwick-cli "))) << cli.out.toStdString();
    EXPECT_EQ(sim.out, QStringLiteral("burnwick-gatewaysim ") + cli.out.mid(int(qstrlen("burnwick-cli "))));
    const Result help = SimRun({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--version"))) << help.out.toStdString();
}

// Opens the simulator's device as a bare client: raw, non-blocking.
int OpenRaw(const QString& device)
{
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
        ::tcflush(fd, TCIOFLUSH);
    }
    return fd;
}

// A client that floods the simulator with read commands and never reads the
// replies does not wedge it: it goes on taking commands, and SIGTERM ends it
// with its dump.
TEST(GatewaySimProgram, NeverBlocksOnAClientThatDoesNotRead)
{
    QTemporaryDir dir;
    const QString dump = dir.filePath(QStringLiteral("dump.bin"));
    const auto image = RandomBytes(256, 4);
    WriteFile(dir.filePath(QStringLiteral("chip.bin")), Bytes(image));
    // Unpaced: replies pile up as fast as the commands come.
    Sim sim(QStringLiteral("AT24C02"), dir.filePath(QStringLiteral("chip.bin")), dump, {QStringLiteral("--baud"), QStringLiteral("0")});
    const int fd = OpenRaw(sim.Device());
    ASSERT_GE(fd, 0);
    // 200000 read commands: their replies are far more than a terminal holds,
    // so the simulator must keep taking commands without writing replies.
    const QByteArray reads(200000, char(0x24));
    int sent = 0;
    for (int idle = 0; sent < reads.size() && idle < 10000;) {
        const ssize_t n = ::write(fd, reads.constData() + sent, size_t(reads.size() - sent));
        if (n > 0) {
            sent += int(n);
            idle = 0;
        } else {
            ++idle;
            ::usleep(1000);
        }
    }
    EXPECT_EQ(sent, reads.size());
    const QString summary = sim.Stop();
    EXPECT_TRUE(summary.contains(QStringLiteral(" reads,"))) << summary.toStdString(); // it ended and said so
    EXPECT_EQ(ReadFile(dump), Bytes(image));
    ::close(fd);
}

// A client that leaves in the middle of a packet leaves nothing for the next:
// its half packet is traced as cut short and the next client reads the chip.
TEST(GatewaySimProgram, EachClientStartsClean)
{
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    const auto image = RandomBytes(256, 4);
    WriteFile(dir.filePath(QStringLiteral("chip.bin")), Bytes(image));
    Sim sim(QStringLiteral("AT24C02"), dir.filePath(QStringLiteral("chip.bin")), dir.filePath(QStringLiteral("dump.bin")),
            {QStringLiteral("--trace"), trace});
    {
        const int fd = OpenRaw(sim.Device());
        ASSERT_GE(fd, 0);
        // Read PORTC, then a send-byte without its operand, in one write: the
        // reply to the first shows that the simulator has taken both.
        const char bytes[] = {0x12, 0x22};
        ASSERT_EQ(::write(fd, bytes, 2), 2);
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 5000), 1);
        char reply = 0;
        EXPECT_EQ(::read(fd, &reply, 1), 1);
        ::close(fd);
    }
    const QString out = dir.filePath(QStringLiteral("x.bin"));
    const Result r = Cli({QStringLiteral("--port"), sim.Device(), QStringLiteral("read"), out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(out), Bytes(image));
    sim.Stop();
    EXPECT_TRUE(ReadFile(trace).contains("22 (truncated)")) << ReadFile(trace).left(200).toStdString();
}
