// The emulated adapters through the calls a program makes: open(), ioctl()
// and sysfs reads, in this process and from a child.
#include "support/I2cTestbed.h"
#include "support/UmockdevPreload.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Values wrap past 255 through the cast, so Counting(256) gives 0 to 255 once. Counting(16, 0x10)
// is 0x10 to 0x1F, which is what a chip filled by Chip() returns for 16 bytes read from 0x10.
Bytes Counting(size_t n, uint8_t from = 0)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(from + i);
    return b;
}

// One message of I2C_RDWR, owning its buffer.
struct Msg {
    uint16_t addr;
    uint16_t flags;
    // For a write, the bytes to send, the chip's own data address first. For a read, the room for
    // the answer, whose size is the length asked for.
    Bytes buf;
};
Msg Write(uint16_t a, Bytes b) { return {a, 0, std::move(b)}; }
Msg Read(uint16_t a, size_t n) { return {a, I2C_M_RD, Bytes(n)}; }

// I2C_RDWR: the number of messages, or minus the errno.
int Rdwr(int fd, std::vector<Msg>& m)
{
    // The entries point into the buffers of m, so what is read lands in m and the caller finds it
    // there, as in read[1].buf. The length field has 16 bits, so a buffer over 65535 bytes would
    // be sent with a wrapped length.
    std::vector<i2c_msg> msgs;
    for (Msg& x : m)
        msgs.push_back({x.addr, x.flags, uint16_t(x.buf.size()), x.buf.data()});
    i2c_rdwr_ioctl_data d{msgs.data(), uint32_t(msgs.size())};
    const int r = ioctl(fd, I2C_RDWR, &d);
    return r < 0 ? -errno : r;
}

// For requests that take their argument by value, such as I2C_SLAVE. Success is 0, a failure minus
// the errno, so one comparison checks both the failure and its reason.
int Call(int fd, unsigned long request, unsigned long arg)
{
    return ioctl(fd, request, arg) < 0 ? -errno : 0;
}

// The address is not among the arguments: the descriptor must have been given one by I2C_SLAVE or
// I2C_SLAVE_FORCE. What is read comes back in data.
int Smbus(int fd, uint8_t readWrite, uint8_t command, uint32_t size, i2c_smbus_data* data)
{
    i2c_smbus_ioctl_data s{readWrite, command, size, data};
    return ioctl(fd, I2C_SMBUS, &s) < 0 ? -errno : 0;
}

std::string ReadText(const char* path)
{
    // A missing entry reads as "(none)", so a failed comparison shows it apart from one that is
    // there but empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(none)";
}

class I2cTestbedTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so its opens cannot reach the /dev
    // and sysfs of the machine itself.
    void SetUp() override { ASSERT_TRUE(UmockdevPreloaded()) << "run the binary, not its re-exec by hand"; }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the descriptors are closed
        // while bed still has its adapters.
        for (int fd : fds_)
            close(fd);
    }
    int Open(const char* node = "/dev/i2c-1")
    {
        // On failure nothing is called after open(), so errno is still open()'s own and a test may
        // check it after Open().
        const int fd = open(node, O_RDWR);
        if (fd >= 0)
            fds_.push_back(fd);
        return fd;
    }
    // AT24C02 at 0x50 holding 0, 1, 2, ... 255.
    Eeprom& Chip(EmulatedI2cAdapter& a)
    {
        Eeprom& e = a.AddChip("AT24C02");
        // Each cell holds its own address, so the bytes of a read tell where it began.
        e.Memory = Counting(256);
        return e;
    }

    I2cTestbed bed;
    std::vector<int> fds_;
};

}  // namespace

TEST_F(I2cTestbedTest, AdaptersHaveTheirNodeSysfsEntriesAndFunctionality)
{
    // The numbers leave gaps, which lets the end of the test ask for a node that must be missing
    // among ones that are there.
    struct Case {
        int number;
        const char* name;
        unsigned long funcs;
    };
    const Case cases[] = {
        {1, "i2c-tiny-usb at bus 001 device 004", I2cFunctionality::Plain},
        {4, "SMBus I801 adapter at efa0", I2cFunctionality::SmbusI2cBlock},
        {7, "SMBus PIIX4 adapter port 0 at 0b00", I2cFunctionality::Smbus},
    };
    for (const Case& c : cases)
        bed.AddAdapter({c.number, c.name, c.funcs, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string n = std::to_string(c.number);
        const std::string node = "/dev/i2c-" + n;
        struct stat st {};
        ASSERT_EQ(stat(node.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        // 89 is the major number Linux gives to i2c-dev nodes; the minor is the adapter's number.
        EXPECT_EQ(st.st_rdev, makedev(89, unsigned(c.number)));
        EXPECT_EQ(ReadText(("/sys/class/i2c-dev/i2c-" + n + "/name").c_str()), std::string(c.name) + "\n");
        EXPECT_EQ(ReadText(("/sys/class/i2c-dev/i2c-" + n + "/dev").c_str()), "89:" + n + "\n");
        EXPECT_EQ(ReadText(("/sys/bus/i2c/devices/i2c-" + n + "/name").c_str()), std::string(c.name) + "\n");
        EXPECT_EQ(ReadText(("/sys/class/i2c-dev/i2c-" + n + "/device/name").c_str()), std::string(c.name) + "\n");
        const int fd = Open(node.c_str());
        ASSERT_GE(fd, 0);
        unsigned long funcs = 0;
        ASSERT_EQ(ioctl(fd, I2C_FUNCS, &funcs), 0);
        EXPECT_EQ(funcs, c.funcs);
        EXPECT_EQ(Call(fd, I2C_TIMEOUT, 10), 0);
        EXPECT_EQ(Call(fd, I2C_RETRIES, 2), 0);
        // Unlike the timeout and the retries above, this request is not taken, and ENOTTY is the
        // usual answer to an ioctl a device does not know.
        EXPECT_EQ(Call(fd, I2C_PEC, 1), -ENOTTY);
    }
    EXPECT_LT(Open("/dev/i2c-2"), 0);
}

TEST_F(I2cTestbedTest, CombinedReadAndPageWritePolledUntilTheChipAcknowledges)
{
    EmulatedI2cAdapter& a = bed.AddAdapter();
    Eeprom& chip = Chip(a);
    // The bus reads its time in microseconds from this variable, so a write cycle lasts until the
    // test moves it on and nothing has to sleep. The clock refers to a local while bed outlives
    // the test body, so no transfer may be made after the body ends.
    std::atomic<uint64_t> now{1000000};
    a.Bus().Clock = [&now] { return now.load(); };
    const int fd = Open();
    ASSERT_GE(fd, 0);

    // The first message sets the chip's data address and the second reads on from there: 0x10 to
    // 0x1F.
    std::vector<Msg> read{Write(0x50, {0x10}), Read(0x50, 16)};
    ASSERT_EQ(Rdwr(fd, read), 2);
    EXPECT_EQ(read[1].buf, Counting(16, 0x10));

    // The first byte is the data address; the eight after it fill the page 0x20 to 0x27.
    std::vector<Msg> page{Write(0x50, {0x20, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7})};
    ASSERT_EQ(Rdwr(fd, page), 1);
    std::vector<Msg> poll{Read(0x50, 1)};
    EXPECT_EQ(Rdwr(fd, poll), -ENXIO); // writing: no acknowledge
    // The chip must answer again exactly WriteCycleUs after the write, not one microsecond later.
    now += chip.WriteCycleUs;
    EXPECT_EQ(Rdwr(fd, poll), 1);
    // Reads from one cell before the page to one after it: 0x1F and 0x28 must still hold their own
    // addresses, so the write touched its eight cells alone.
    read = {Write(0x50, {0x1F}), Read(0x50, 10)};
    ASSERT_EQ(Rdwr(fd, read), 2);
    EXPECT_EQ(read[1].buf, (Bytes{0x1F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0x28}));

    const I2cBusCounters n = a.Counters();
    // Two combined reads, the page write and two polls make 5 calls and 2 + 1 + 1 + 1 + 2 = 7
    // messages. The refused poll counts as a call and a message, because it did reach the bus.
    EXPECT_EQ(n.Transfers.Calls, 5u);
    EXPECT_EQ(n.Transfers.Messages, 7u);
    EXPECT_EQ(n.Transfers.Bytes, 1u + 16 + 9 + 1 + 1 + 10); // the refused poll read nothing
}

TEST_F(I2cTestbedTest, KernelLimitsAndAdapterQuirksRefuseTheCallBeforeTheBus)
{
    I2cQuirks cp2112;
    cp2112.MaxMessages = 2;
    cp2112.MaxReadLen = 512;
    cp2112.MaxWriteLen = 61;
    cp2112.NoZeroLength = true;
    // Both adapters have the same functionality and chip, so a call that passes here and fails on
    // the second, such as the zero-length write, is refused by the quirks alone.
    Chip(bed.AddAdapter({1, "plain", I2cFunctionality::Plain, {}}));
    Chip(bed.AddAdapter({2, "CP2112 SMBus Bridge on hidraw0", I2cFunctionality::Plain, cp2112}));
    struct Case {
        const char* what;
        int adapter;
        std::vector<Msg> messages;
        int result;
    };
    // 42 messages in a call and 8192 bytes in a message are the limits of the kernel's i2c-dev.
    const std::vector<Msg> reads42(42, Read(0x50, 1));
    std::vector<Msg> reads43(43, Read(0x50, 1));
    Msg tenBit = Read(0x50, 1);
    tenBit.flags |= I2C_M_TEN;
    // Too many messages, none at all or too long a message give EINVAL; what the adapter cannot
    // do, by its functionality or its quirks, gives EOPNOTSUPP. The array is not const because
    // Rdwr() fills the read buffers.
    Case cases[] = {
        {"42 messages", 1, reads42, 42},
        {"43 messages", 1, reads43, -EINVAL},
        {"8192 bytes", 1, {Read(0x50, 8192)}, 1},
        {"8193 bytes", 1, {Write(0x50, {0}), Read(0x50, 8193)}, -EINVAL},
        {"no messages", 1, {}, -EINVAL},
        {"ten-bit address", 1, {tenBit}, -EOPNOTSUPP},
        {"zero-length poll", 1, {Write(0x50, {})}, 1},
        {"quirk: zero-length", 2, {Write(0x50, {})}, -EOPNOTSUPP},
        {"quirk: write of 61", 2, {Write(0x50, Bytes(61))}, 1},
        {"quirk: write of 62", 2, {Write(0x50, Bytes(62))}, -EOPNOTSUPP},
        {"quirk: read of 512", 2, {Write(0x50, {0}), Read(0x50, 512)}, 2},
        {"quirk: read of 513", 2, {Write(0x50, {0}), Read(0x50, 513)}, -EOPNOTSUPP},
        {"quirk: three messages", 2, {Write(0x50, {0}), Read(0x50, 1), Read(0x50, 1)}, -EOPNOTSUPP},
    };
    // Each call a second after the one before: no write cycle is under way.
    for (int n : {1, 2})
        bed.Adapter(n).Bus().Clock = [t = uint64_t(0)]() mutable { return t += 1000000; };
    // Indexed by the adapter's number, so slot 0 is only a filler.
    const int fd[3] = {-1, Open("/dev/i2c-1"), Open("/dev/i2c-2")};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatedI2cAdapter& a = bed.Adapter(c.adapter);
        const uint64_t before = a.Counters().Transfers.Calls;
        EXPECT_EQ(Rdwr(fd[c.adapter], c.messages), c.result);
        // A refused call must leave the count as it was. A missing acknowledge would raise it, so
        // this tells a refusal before the bus from one on it.
        EXPECT_EQ(a.Counters().Transfers.Calls, before + (c.result > 0 ? 1 : 0));
    }
}

TEST_F(I2cTestbedTest, SmbusOnlyAdapterRefusesI2cRdwrAndAnswersWhatItsHardwareDoes)
{
    struct Case {
        unsigned long funcs;
        uint32_t size;
        int result;
    };
    const Case cases[] = {
        {I2cFunctionality::SmbusI2cBlock, I2C_SMBUS_I2C_BLOCK_DATA, 0},
        {I2cFunctionality::SmbusI2cBlock, I2C_SMBUS_BYTE_DATA, 0},
        {I2cFunctionality::Smbus, I2C_SMBUS_I2C_BLOCK_DATA, -EOPNOTSUPP},
        {I2cFunctionality::Smbus, I2C_SMBUS_BYTE_DATA, 0},
        {I2cFunctionality::Plain, I2C_SMBUS_I2C_BLOCK_DATA, 0}, // the kernel's emulation
    };
    int number = 0;
    for (const Case& c : cases)
        Chip(bed.AddAdapter({++number, "smbus", c.funcs, {}}));
    // Counts again from the start, so each case meets the adapter that was added for it.
    number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("i2c-" + std::to_string(++number));
        const int fd = Open(("/dev/i2c-" + std::to_string(number)).c_str());
        ASSERT_GE(fd, 0);
        std::vector<Msg> read{Write(0x50, {0x20}), Read(0x50, 4)};
        EXPECT_EQ(Rdwr(fd, read), c.funcs & I2C_FUNC_I2C ? 2 : -EOPNOTSUPP);
        // This sets the address for the SMBus call below; the I2C_RDWR above carried its own in
        // each message.
        ASSERT_EQ(Call(fd, I2C_SLAVE, 0x50), 0);
        i2c_smbus_data data{};
        // For an I2C block read the first byte gives the length wanted, and 32 is the most a block
        // can hold. The data follow it, from block[1] to block[32].
        data.block[0] = 32;
        EXPECT_EQ(Smbus(fd, I2C_SMBUS_READ, 0x20, c.size, &data), c.result);
        if (c.result == 0 && c.size == I2C_SMBUS_I2C_BLOCK_DATA) {
            EXPECT_EQ(Bytes(data.block + 1, data.block + 33), Counting(32, 0x20));
        } else if (c.result == 0) {
            EXPECT_EQ(data.byte, 0x20);
        }
    }
}

TEST_F(I2cTestbedTest, ReadAndWriteAreOneMessageToTheSlaveAddress)
{
    Chip(bed.AddAdapter({1, "plain", I2cFunctionality::Plain, {}}));
    Chip(bed.AddAdapter({2, "smbus", I2cFunctionality::SmbusI2cBlock, {}}));
    const int fd = Open();
    ASSERT_EQ(Call(fd, I2C_SLAVE, 0x50), 0);
    const uint8_t at = 0x40;
    // A single byte only sets the chip's data address and writes no cell, so no write cycle starts
    // and the read can follow at once, going on from 0x40.
    EXPECT_EQ(write(fd, &at, 1), 1);
    uint8_t got[4] = {};
    EXPECT_EQ(read(fd, got, 4), 4);
    EXPECT_EQ(Bytes(got, got + 4), Counting(4, 0x40));
    // The same descriptor turns to an address with no chip. Setting it succeeds, since nothing
    // goes over the bus until the read.
    ASSERT_EQ(Call(fd, I2C_SLAVE, 0x57), 0);
    EXPECT_EQ(read(fd, got, 1), -1);
    EXPECT_EQ(errno, ENXIO);

    const int smbus = Open("/dev/i2c-2");
    ASSERT_EQ(Call(smbus, I2C_SLAVE, 0x50), 0);
    // Without plain I2C the adapter still accepts the slave address, but not a bare read().
    EXPECT_EQ(read(smbus, got, 1), -1);
    EXPECT_EQ(errno, EOPNOTSUPP);
}

TEST_F(I2cTestbedTest, ChipHeldByAKernelDriverShowsItsLinkAndRefusesTheAddress)
{
    EmulatedI2cAdapter& a = bed.AddAdapter();
    Chip(a);
    a.BindDriver(0x50);
    char link[256] = {};
    // readlink() adds no terminator; the zeroed buffer and the byte held back supply it for the
    // comparison below.
    ASSERT_GT(readlink("/sys/bus/i2c/devices/1-0050/driver", link, sizeof link - 1), 0);
    EXPECT_STREQ(link, "../../../../bus/i2c/drivers/at24");
    struct stat st {};
    EXPECT_EQ(stat("/sys/bus/i2c/devices/1-0050/driver", &st), 0); // the link leads somewhere
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(ReadText("/sys/bus/i2c/devices/1-0050/name"), "24c02\n");
    EXPECT_LT(readlink("/sys/bus/i2c/devices/1-0051/driver", link, sizeof link), 0);

    const int fd = Open();
    EXPECT_EQ(Call(fd, I2C_SLAVE, 0x50), -EBUSY);
    EXPECT_EQ(Call(fd, I2C_SLAVE, 0x51), 0);
    // 0x80 is one past the largest seven-bit address, 0x7F.
    EXPECT_EQ(Call(fd, I2C_SLAVE, 0x80), -EINVAL);
    // Takes the address in spite of the driver and replaces the 0x51 set above. The read that
    // follows shows it, as no chip would answer at 0x51.
    EXPECT_EQ(Call(fd, I2C_SLAVE_FORCE, 0x50), 0);
    i2c_smbus_data data{};
    EXPECT_EQ(Smbus(fd, I2C_SMBUS_READ, 0x05, I2C_SMBUS_BYTE_DATA, &data), 0);
    EXPECT_EQ(data.byte, 0x05);
    // I2C_RDWR names its address in each message: no driver stops it.
    std::vector<Msg> read{Write(0x50, {0}), Read(0x50, 1)};
    EXPECT_EQ(Rdwr(fd, read), 2);
}

TEST_F(I2cTestbedTest, PulledOutAdapterLosesItsNodeAndSysfsAndFailsEveryCall)
{
    EmulatedI2cAdapter& a = bed.AddAdapter();
    Chip(a);
    a.BindDriver(0x50);
    const int fd = Open();
    ASSERT_GE(fd, 0);
    // Two more transfers are let through, and the adapter goes with the second, which still
    // succeeds.
    a.PullOutAfter(2);
    std::vector<Msg> read{Write(0x50, {0}), Read(0x50, 1)};
    EXPECT_EQ(Rdwr(fd, read), 2);
    unsigned long funcs = 0;
    EXPECT_EQ(ioctl(fd, I2C_FUNCS, &funcs), 0); // not a transfer: not counted
    EXPECT_EQ(Rdwr(fd, read), 2);
    EXPECT_TRUE(a.PulledOut());
    // The descriptor opened earlier stays open but has no device behind it: ENODEV here, where a
    // new open() finds no node and gives ENOENT.
    EXPECT_EQ(Rdwr(fd, read), -ENODEV);
    EXPECT_EQ(ioctl(fd, I2C_FUNCS, &funcs), -1);
    EXPECT_EQ(errno, ENODEV);
    EXPECT_LT(Open(), 0);
    EXPECT_EQ(errno, ENOENT);
    for (const char* gone : {"/sys/class/i2c-dev/i2c-1", "/sys/bus/i2c/devices/i2c-1", "/sys/bus/i2c/devices/1-0050",
                             "/sys/bus/i2c/drivers/at24/1-0050"}) {
        struct stat st {};
        // lstat() looks at the entry itself; stat() would also fail on a link left behind with its
        // target gone, and so take it for removed.
        EXPECT_NE(lstat(gone, &st), 0) << gone;
    }
}

TEST_F(I2cTestbedTest, MissingChipIsNotAcknowledgedWithTheDriversErrno)
{
    const int errs[] = {ENXIO, EREMOTEIO, ETIMEDOUT};
    // Numbered 1 to 3 to match the order of errs, which the loop below walks with the same count.
    for (int n = 1; n <= 3; ++n)
        Chip(bed.AddAdapter({n, "adapter", I2cFunctionality::Plain, {}}));
    int number = 0;
    for (int err : errs) {
        SCOPED_TRACE(err);
        EmulatedI2cAdapter& a = bed.Adapter(++number);
        a.Bus().NackErrno = err;
        const int fd = Open(a.Node().c_str());
        std::vector<Msg> read{Write(0x57, {0}), Read(0x57, 1)};
        // Read() leaves the buffer zeroed, so a value that is not zero is needed to see whether a
        // failed call touched it.
        read[1].buf[0] = 0x33;
        EXPECT_EQ(Rdwr(fd, read), -err);
        EXPECT_EQ(read[1].buf[0], 0x33); // nothing copied back
        // Succeeds though no chip is there: only the transfer after it can find that out, with the
        // same errno as I2C_RDWR gave.
        EXPECT_EQ(Call(fd, I2C_SLAVE, 0x57), 0);
        i2c_smbus_data data{};
        EXPECT_EQ(Smbus(fd, I2C_SMBUS_READ, 0, I2C_SMBUS_BYTE_DATA, &data), -err);
    }
}

// A child process reaches the adapter as this process does: with the
// environment it inherits, and with only what ChildEnvironment() names.
TEST_F(I2cTestbedTest, ChildProcessReadsThroughTheSameAdapter)
{
    EmulatedI2cAdapter& a = bed.AddAdapter();
    Chip(a);
    for (bool inherit : {true, false}) {
        SCOPED_TRACE(inherit ? "inherited environment" : "ChildEnvironment() alone");
        QProcess child;
        if (!inherit) {
            QProcessEnvironment env;
            for (const auto& [k, v] : bed.ChildEnvironment())
                env.insert(QString::fromStdString(k), QString::fromStdString(v));
            // Replaces the child's whole environment, so a variable that ChildEnvironment() left
            // out would be missing here while the inherited run still passed.
            child.setProcessEnvironment(env);
        }
        child.start(BURNWICK_I2C_READ_HELPER, {"/dev/i2c-1", "0x50", "0x30", "4"});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.readAllStandardOutput().toStdString(), "30 31 32 33\n");
    }
    // One combined read from each child, counted by the adapter object in this process.
    EXPECT_EQ(a.Counters().Transfers.Calls, 2u);

}
