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
