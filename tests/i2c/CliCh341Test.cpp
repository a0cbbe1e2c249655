// burnwick-cli through a CH341A, as a user runs it: libusb's own sysfs
// reads, open() and usbdevfs calls answered by the emulated board, its
// stream engine in front of the chip models. A stream the engine finds
// malformed fails the test that sent it.
#include "CliOverTheBus.h"
#include "support/CheckCost.h"
#include "cli/SimProcess.h"
#include "support/I2cTestbed.h"

#include <gtest/gtest.h>

#include <functional>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace {

QStringList On(const char* chip, QStringList more, const char* port = "ch341a")
{
    return QStringList{QStringLiteral("--port"), QLatin1String(port), QStringLiteral("--chip"), QLatin1String(chip)} + more;
}

void Fill(Eeprom& e, uint32_t salt)
{
    const QByteArray b = Bytes(RandomBytes(int(e.Memory.size()), salt));
    std::copy(b.begin(), b.end(), e.Memory.begin());
}

// Root may open any file; the program is to meet the node's permissions as
// a user does, so it runs without the capabilities that override them.
void AsAUser()
{
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct d[2]{};
    if (::syscall(SYS_capget, &h, d) == 0) {
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            for (uint32_t* set : {&d[cap / 32].effective, &d[cap / 32].permitted, &d[cap / 32].inheritable})
                *set &= ~(1u << (cap % 32));
        ::syscall(SYS_capset, &h, d);
    }
}

// Every board of the test must have been spoken to in well-formed streams.
class Ch341Cli : public ::testing::Test {
protected:
    EmulatedCh341& Board(I2cTestbed& bed, const EmulatedCh341Options& options = {})
    {
        EmulatedCh341& b = bed.AddCh341(options);
        boards_.push_back(&b);
        return b;
    }
    uint64_t Claims() const
    {
        uint64_t n = 0;
        for (EmulatedCh341* b : boards_)
            n += b->Usb().Claims;
        return n;
    }
    // Before the testbed goes.
    void CheckStreams()
    {
        for (EmulatedCh341* b : boards_)
            for (const std::string& f : b->Faults())
                ADD_FAILURE() << b->Name() << ": " << f;
        boards_.clear();
    }
    void TearDown() override { EXPECT_TRUE(boards_.empty()) << "a test left its boards' streams unchecked"; }

private:
    std::vector<EmulatedCh341*> boards_;
};

}  // namespace

// A read at each clock: the board set to it, and one OUT and one IN
// transfer for each 256 bytes.
TEST_F(Ch341Cli, EachClockAndTheTransfersOfARead)
{
    struct Case {
        const char* chip;
        int khz; // 0: the default
    };
    uint32_t salt = 1300;
    for (const Case& k : {Case{"X24C01", 0}, Case{"AT24C02", 400}, Case{"SDA2546", 20}, Case{"AT24C512", 750}}) {
        SCOPED_TRACE(k.chip);
        I2cTestbed bed;
        EmulatedCh341& board = Board(bed);
        Eeprom& chip = board.AddChip(k.chip);
        Fill(chip, salt++);
        QTemporaryDir dir;
        const QString read = dir.filePath(QStringLiteral("read.bin"));
        QStringList options;
        if (k.khz)
            options << QStringLiteral("--i2c-khz") << QString::number(k.khz);
        const Result r = Cli(On(k.chip, options + QStringList{QStringLiteral("read"), read}));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(ReadFile(read), Memory(chip));
        EXPECT_EQ(board.Khz(), k.khz ? k.khz : 100);
        // And the version request; before them, the check of the chip.
        EXPECT_LE(board.Usb().Out + board.Usb().In, 2u * uint64_t((chip.Memory.size() + 255) / 256) + 8 + 2 * kCheckTransfersAtMost);
        EXPECT_FALSE(board.Claimed());
        CheckStreams();
    }
}

// What cannot be had is refused before a byte goes to a chip, with the
// reason and what to do; several boards are named, and a name chooses one.
TEST_F(Ch341Cli, RefusalsNameWhyAndWhatToDo)
{
    struct Case {
        std::function<void(I2cTestbed&)> boards;
        QStringList args;
        int code;
        const char* says;
        bool claims = false;
        std::function<void()> inChild = nullptr;
    };
    const auto one = [this](EmulatedCh341Options o) { return [this, o](I2cTestbed& bed) { Board(bed, o).AddChip("AT24C02"); }; };
    EmulatedCh341Options serial;
    serial.PortPath = "1-1.4";
    serial.SerialMode = true;
    EmulatedCh341Options denied, claimed, i2cDriver;
    denied.NoPermission = true;
    claimed.ClaimedElsewhere = true;
    i2cDriver.Driver = "i2c-ch341-usb";
    i2cDriver.I2cAdapter = 3;
    const auto two = [this](I2cTestbed& bed) {
        Board(bed).AddChip("AT24C02");
        EmulatedCh341Options o;
        o.PortPath = "1-3";
        o.Address = 9;
        Board(bed, o).AddChip("AT24C02");
    };
    const QString out = QStringLiteral("out.bin");
    const Case cases[] = {
        {[](I2cTestbed&) {}, On("AT24C02", {QStringLiteral("read"), out}), 1,
         "no CH341A is plugged in (no USB device 1a86:5512): plug it in with its jumper on programmer mode (I2C/SPI)"},
        {one(serial), On("AT24C02", {QStringLiteral("read"), out}), 1,
         "the CH341 at USB port 1-1.4 (/dev/ttyUSB0) is in serial mode (USB 1a86:5523): set its jumper to programmer mode"},
        {two, On("AT24C02", {QStringLiteral("read"), out}), 2, "2 CH341A boards are plugged in: ch341a:1-1.2, ch341a:1-3; name the one to use"},
        {two, On("AT24C02", {QStringLiteral("read"), out}, "ch341a:2-9"), 1,
         "no CH341A is plugged in at USB port 2-9; plugged in: ch341a:1-1.2, ch341a:1-3"},
        {one(denied), On("AT24C02", {QStringLiteral("read"), out}), 1,
         "permission denied on /dev/bus/usb/001/005 (the CH341A (ch341a:1-1.2)): the package's udev rule", false, AsAUser},
        {one(claimed), On("AT24C02", {QStringLiteral("read"), out}), 1,
         "the CH341A (ch341a:1-1.2) is claimed by another program: close it and try again"},
        {one(i2cDriver), On("AT24C02", {QStringLiteral("write"), out}), 2,
         "the CH341A (ch341a:1-1.2) is driven by the kernel's i2c-ch341-usb driver, which makes it the I2C adapter /dev/i2c-3; "
         "other programs may be using that adapter, so the board is not taken from it: use --port /dev/i2c-3"},
        {one({}), On("AT24C02", {QStringLiteral("--gateway"), QStringLiteral("ZT-2271"), QStringLiteral("read"), out}), 2,
         "--gateway does not apply to the CH341A (ch341a): it is for the gateway on a serial port"},
        {one({}), On("AT24C02", {QStringLiteral("--window"), QStringLiteral("4"), QStringLiteral("read"), out}), 2,
         "--window does not apply to the CH341A"},
        {one({}), On("AT24C02", {QStringLiteral("--delay"), QStringLiteral("1"), QStringLiteral("write"), out}), 2,
         "--delay does not apply to the CH341A"},
        {one({}), On("AT24C02", {QStringLiteral("--i2c-khz"), QStringLiteral("300"), QStringLiteral("read"), out}), 2,
         "--i2c-khz takes 20, 100, 400 or 750, not '300'"},
        {one({}), On("AT24C02", {QStringLiteral("--i2c-khz"), QStringLiteral("400"), QStringLiteral("read"), out}, "/dev/i2c-1"), 2,
         "--i2c-khz does not apply to an I2C adapter (/dev/i2c-1): the kernel sets an adapter's clock"},
        {one({}), On("AT24C02", {QStringLiteral("--i2c-khz"), QStringLiteral("400"), QStringLiteral("read"), out}, "/dev/ttyUSB0"), 2,
         "--i2c-khz does not apply to the gateway on a serial port (/dev/ttyUSB0)"},
        {one({}), On("AT24C02", {QStringLiteral("--address"), QStringLiteral("0x53"), QStringLiteral("read"), out}), 1,
         "no chip answers at 0x53 on the CH341A (ch341a:1-1.2)", true},
        {[this](I2cTestbed& bed) { Board(bed); }, On("AT24C512", {QStringLiteral("read"), out}), 1,
         "no chip answers at 0x50 on the CH341A (ch341a:1-1.2)", true},
    };
    const QString here = QDir::currentPath();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.says);
        I2cTestbed bed;
        k.boards(bed);
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        if (k.args.contains(QStringLiteral("write")))
            WriteFile(out, QByteArray(256, '\x5A'));
        const Result r = Cli(k.args, k.inChild);
        EXPECT_EQ(r.code, k.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(k.says))) << r.err.toStdString();
        if (!k.args.contains(QStringLiteral("write"))) {
            EXPECT_FALSE(QFile::exists(out));
        }
        // Refused before the board was claimed, where the refusal needs no chip to say it.
        EXPECT_EQ(Claims(), k.claims ? 1u : 0u);
        CheckStreams();
    }
    QDir::setCurrent(here);
    // The name chooses among several.
    I2cTestbed bed;
    Board(bed).AddChip("AT24C02");
    EmulatedCh341Options o;
    o.PortPath = "1-3";
    o.Address = 9;
    Eeprom& second = Board(bed, o).AddChip("AT24C02");
    Fill(second, 77);
    QTemporaryDir dir;
    const Result r = Cli(On("AT24C02", {QStringLiteral("read"), dir.filePath(out)}, "ch341a:1-3"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath(out)), Memory(second));
    CheckStreams();
}

// A driver that gives no I2C adapter is detached for the run, with a word,
// and given back afterwards; the lists name each board as it is.
TEST_F(Ch341Cli, AKernelDriverIsDetachedForTheRunAndThePortsListSaysWhatIsWhat)
{
    I2cTestbed bed;
    EmulatedCh341Options spi;
    spi.Driver = "spi-ch341";
    spi.StallsVersion = true; // as firmware may that does not know the request
    EmulatedCh341& board = Board(bed, spi);
    Eeprom& chip = board.AddChip("AT24C02");
    Fill(chip, 5);
    EmulatedCh341Options serial;
    serial.PortPath = "1-1.4";
    serial.Address = 7;
    serial.SerialMode = true;
    Board(bed, serial);
    EmulatedCh341Options i2c;
    i2c.PortPath = "2-1";
    i2c.Bus = 2;
    i2c.Driver = "i2c-ch341-usb";
    i2c.I2cAdapter = 3;
    Board(bed, i2c);

    Result r = Cli({QStringLiteral("ports")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ch341a:1-1.2; CH341A USB programmer (I2C), bus 1 port 1-1.2; held by the kernel's "
                                              "spi-ch341 driver, detached while Burnwick uses it\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("/dev/ttyUSB0; CH341 in serial mode (USB 1a86:5523), bus 1 port 1-1.4: set its jumper "
                                              "to programmer mode (I2C/SPI) to reach a chip with it\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ch341a:2-1; CH341A USB programmer (I2C), bus 2 port 2-1; driven by i2c-ch341-usb as "
                                              "/dev/i2c-3: use --port /dev/i2c-3\n")))
        << r.out.toStdString();

    QTemporaryDir dir;
    r = Cli(On("AT24C02", {QStringLiteral("read"), dir.filePath(QStringLiteral("r.bin"))}, "ch341a:1-1.2"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("the kernel's spi-ch341 driver is detached from the CH341A (ch341a:1-1.2) while "
                                              "Burnwick uses it, and gets it back afterwards")))
        << r.err.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("r.bin"))), Memory(chip));
    EXPECT_EQ(board.Usb().Detaches, 1u);
    EXPECT_EQ(board.Usb().Attaches, 1u);
    EXPECT_TRUE(board.DriverBound());
    EXPECT_FALSE(board.Claimed());
    CheckStreams();
}
