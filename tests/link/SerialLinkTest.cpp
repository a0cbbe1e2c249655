// The serial port code on real pseudo-terminals.
#include "link/PortName.h"
#include "link/SerialLink.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A bare pseudo-terminal: the test is the far end.
struct RawPty {
    RawPty()
    {
        // The slave end cannot be opened before unlockpt has run on the master, so these three
        // calls keep this order. O_NOCTTY keeps the terminal from becoming the test process's
        // controlling one.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        char name[128];
        ptsname_r(master, name, sizeof name);
        path = name;
        slave = ::open(name, O_RDWR | O_NOCTTY); // held open, as a gateway's line would be
    }
    ~RawPty()
    {
        ::close(master);
        ::close(slave);
    }
    void Queue(const QByteArray& bytes) { ASSERT_EQ(::write(master, bytes.data(), size_t(bytes.size())), bytes.size()); }
    // Polls up to 50 times, 2 ms apart, so a line that stays silent gives an empty result after
    // about 100 ms. Once something has come, the first empty read ends the loop. O_NONBLOCK is set
    // around the read alone, which leaves the master blocking for Queue.
    QByteArray Received()
    {
        QByteArray out;
        char buf[256];
        for (int i = 0; i < 50; ++i) {
            const int flags = fcntl(master, F_GETFL);
            fcntl(master, F_SETFL, flags | O_NONBLOCK);
            const ssize_t n = ::read(master, buf, sizeof buf);
            fcntl(master, F_SETFL, flags);
            if (n > 0)
                out.append(buf, int(n));
            else if (!out.isEmpty())
                break;
            else
                usleep(2000);
        }
        return out;
    }
    int master = -1;
    int slave = -1;
    std::string path;
};

}  // namespace

TEST(PortName, TextsNameDevices)
{
    struct Case {
        QString text;
        QString device;
    };
    // The COM number less one is the ttyS number, in either letter case: COM10 is ttyS9. Other
    // names get /dev/ in front unless they are paths already. 95 characters still fit; 96 give an
    // empty name, not a shortened one that could be another device.
    for (const Case& c : {Case{"COM1", "/dev/ttyS0"}, Case{"COM10", "/dev/ttyS9"}, Case{"com3", "/dev/ttyS2"},
                          Case{"ttyACM0", "/dev/ttyACM0"}, Case{"/dev/pts/5", "/dev/pts/5"}, Case{"", ""},
                          Case{QString(95, 'x'), "/dev/" + QString(95, 'x')}, Case{QString(96, 'x'), ""}}) {
        EXPECT_EQ(DeviceForPortText(c.text), c.device) << c.text.toStdString();
    }
}

TEST(SerialLink, OpensWithTheGatewayLineSettings)
{
    for (int hardware : {1, 2, 7}) {
        SCOPED_TRACE(hardware);
        RawPty pty;
        SerialLink link;
        ASSERT_EQ(link.Open(QString::fromStdString(pty.path), GatewayModels::ById(hardware)), SerialLink::OpenResult::Ok) << link.ErrorText().toStdString();
        EXPECT_TRUE(link.IsOpen());
        // termios2 carries the speed as a plain number, which 250000 needs, as the classic termios
        // has no constant for it. The slave descriptor is a second handle on the terminal the link
        // opened, so it sees the link's settings.
        termios2 t{};
        ASSERT_EQ(ioctl(pty.slave, TCGETS2, &t), 0);
        EXPECT_EQ(t.c_ospeed, hardware == 1 ? 115200u : 250000u);
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_TRUE(t.c_cflag & CSTOPB);
        EXPECT_FALSE(t.c_cflag & PARENB);
        EXPECT_FALSE(t.c_cflag & CRTSCTS);
        link.Close();
        EXPECT_FALSE(link.IsOpen());
    }
}

TEST(SerialLink, SendPacketWritesTheBytes)
{
    RawPty pty;
    SerialLink link;
    ASSERT_EQ(link.Open(QString::fromStdString(pty.path), GatewayModels::Default()), SerialLink::OpenResult::Ok);
    const uint8_t packet[] = {0x0A, 0x08, 0x01};
    ASSERT_TRUE(link.SendPacket(packet, 3));
    EXPECT_EQ(pty.Received(), QByteArray("\x0A\x08\x01", 3));
    link.Close();
    EXPECT_FALSE(link.SendPacket(packet, 3));
}

TEST(SerialLink, ReadReplyTakesWhatHasArrived)
{
    RawPty pty;
    SerialLink link;
    ASSERT_EQ(link.Open(QString::fromStdString(pty.path), GatewayModels::Default()), SerialLink::OpenResult::Ok);
    uint8_t buf[1024];

    pty.Queue("\x5A");
    EXPECT_EQ(link.ReadReply(buf, 1024), 1);
    EXPECT_EQ(buf[0], 0x5A);

    pty.Queue("\x01\x02");
    // The pause lets both bytes arrive, so the count of 2 shows that one call takes what is
    // waiting and does not hold out for 1024.
    usleep(20000);
    EXPECT_EQ(link.ReadReply(buf, 1024), 2);
    EXPECT_EQ(buf[0], 0x01);

    // Byte n holds n mod 256, so 0xFF at 1023 and 0x00 at 1024 show that the second read goes on
    // exactly where the full buffer ended, with the other 476 bytes.
    QByteArray many(1500, '\0');
    for (int i = 0; i < many.size(); ++i)
        many[i] = char(i);
    pty.Queue(many);
    usleep(50000);
    EXPECT_EQ(link.ReadReply(buf, 1024), 1024);
    EXPECT_EQ(buf[1023], uint8_t(1023 & 0xFF));
    EXPECT_EQ(link.ReadReply(buf, 1024), 1500 - 1024);
    EXPECT_EQ(buf[0], uint8_t(1024 & 0xFF));

    QElapsedTimer t;
    t.start();
    // On a silent line the call waits about a second and then returns 0; 900 ms leaves room for
    // timer rounding.
    EXPECT_EQ(link.ReadReply(buf, 1024), 0);
    EXPECT_GE(t.elapsed(), 900);
}

TEST(SerialLink, WhatIsNoSerialPortIsRefusedAndLeavesNothingOpen)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // An absent device, a plain file, a directory, a name one character too long, no name and a
    // port number without a device: each must also leave an error text to show.
    for (const QString& text : {QStringLiteral("/dev/does-not-exist"), file, dir.path(), QString(96, 'a'), QString(),
                                QStringLiteral("COM99")}) {
        SerialLink link;
        EXPECT_NE(link.Open(text, GatewayModels::Default()), SerialLink::OpenResult::Ok) << text.toStdString();
        EXPECT_FALSE(link.IsOpen());
        EXPECT_FALSE(link.ErrorText().isEmpty());
    }
}
