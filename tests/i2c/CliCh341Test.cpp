// burnwick-cli through a CH341A, as a user runs it: libusb's own sysfs
// reads, open() and usbdevfs calls answered by the emulated board, its
// stream engine in front of the chip models. A stream the engine finds
// malformed fails the test that sent it.
#include "CliOverTheBus.h"
#include "support/CheckCost.h"
#include "cli/WrongChips.h"
#include "cli/SimProcess.h"
#include "support/I2cTestbed.h"
#include "support/ProbeCases.h"
#include "chips/ChipCatalogue.h"

#include <gtest/gtest.h>

#include <csignal>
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

// Every family, the X24C01 included: read, a page write (or a byte write
// where the chip has no pages, or asked for), verify, at the family's
// address or one its pins give, at each clock.
TEST_F(Ch341Cli, ReadWriteVerifyAcrossTheFamilies)
{
    struct Case {
        const char* chip;
        int address; // -1: the family's own
        bool byteWrite;
        int khz; // 0: the default
    };
    uint32_t salt = 1300;
    for (const Case& k : {Case{"X24C01", -1, false, 0}, Case{"AT24C02", -1, false, 400}, Case{"AT24C04", 0x54, true, 0},
                          Case{"AT24C16A", -1, false, 400}, Case{"SDA2546", -1, false, 20}, Case{"24E16/25E16", -1, false, 0},
                          Case{"AT24C64", 0x51, false, 0}, Case{"AT24C512", -1, false, 750}, Case{"PCF8594-C2", -1, false, 0}}) {
        SCOPED_TRACE(k.chip);
        I2cTestbed bed;
        EmulatedCh341& board = Board(bed);
        Eeprom& chip = board.AddChip(k.chip, k.address);
        chip.WriteCycleUs = 1000;
        Fill(chip, salt++);
        const QByteArray start = Memory(chip), next = Bytes(RandomBytes(int(chip.Memory.size()), salt++));
        QTemporaryDir dir;
        const QString read = dir.filePath(QStringLiteral("read.bin")), file = dir.filePath(QStringLiteral("next.bin"));
        WriteFile(file, next);
        QStringList options;
        if (k.address >= 0)
            options << QStringLiteral("--address") << QStringLiteral("0x%1").arg(k.address, 0, 16);
        if (k.khz)
            options << QStringLiteral("--i2c-khz") << QString::number(k.khz);

        Result r = Cli(On(k.chip, options + QStringList{QStringLiteral("read"), read}));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(ReadFile(read), start);
        EXPECT_EQ(board.Khz(), k.khz ? k.khz : 100);
        // One OUT and one IN transfer for each 256 bytes, and the version
        // request; before them, the check of the chip.
        EXPECT_LE(board.Usb().Out + board.Usb().In, 2u * uint64_t((chip.Memory.size() + 255) / 256) + 8 + 2 * kCheckTransfersAtMost);
        r = Cli(On(k.chip, options + (k.byteWrite ? QStringList{QStringLiteral("--byte-write")} : QStringList())
                               + QStringList{QStringLiteral("write"), file}));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(Memory(chip), next);
        r = Cli(On(k.chip, options + QStringList{QStringLiteral("verify"), file}));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("the chip holds"))) << r.err.toStdString();
        EXPECT_FALSE(board.Claimed());
        CheckStreams();
    }
}

// The safety net through the board: a changed write from two reads that
// agree, its backup, reads that must agree, a map's check and a range.
TEST_F(Ch341Cli, TheSafetyNetAndMapsAndRanges)
{
    I2cTestbed bed;
    EmulatedCh341& board = Board(bed);
    Eeprom& chip = board.AddChip("AT24C64");
    chip.WriteCycleUs = 3000;
    Fill(chip, 41);
    const QByteArray start = Memory(chip);
    QTemporaryDir dir;
    QByteArray next = start;
    next[100] = char(~next[100]);
    next[5000] = char(~next[5000]);
    const QString file = dir.filePath(QStringLiteral("next.bin")), backup = dir.filePath(QStringLiteral("backup.bin"));
    WriteFile(file, next);
    Result r = Cli(On("AT24C64", {QStringLiteral("--changed"), QStringLiteral("--backup"), backup, QStringLiteral("write"), file}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("writing 2 pages"))) << r.err.toStdString();
    EXPECT_EQ(Memory(chip), next);
    EXPECT_EQ(ReadFile(backup), start);
    EXPECT_EQ(chip.WrittenBytes, 64u); // two pages, nothing more

    // A range across the board's 256-byte reads.
    PassesMapsAndRanges([](QStringList more) { return On("AT24C64", more); }, chip, dir, next, QStringLiteral("0x0ff0:300"), 0x0ff0, 300);
    CheckStreams();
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

// The board pulled out in the middle, Ctrl-C in a read at the slowest clock
// and in a write: the address reached, the exit codes of the other ways, no
// file from a read that did not finish, and the board let go.
TEST_F(Ch341Cli, FailuresInTheMiddle)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    {
        I2cTestbed bed;
        EmulatedCh341& board = Board(bed);
        board.AddChip("AT24C512");
        board.PullOutAfter(40); // the version request is no bulk transfer: 20 batches of 256 bytes
        const Result r = Cli(On("AT24C512", {QStringLiteral("read"), out}));
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        const QString said = QStringLiteral("read failed on the CH341A (ch341a:1-1.2) at address 0x");
        const int at = r.err.indexOf(said);
        ASSERT_GE(at, 0) << r.err.toStdString();
        const int address = r.err.mid(at + int(said.size()), 4).toInt(nullptr, 16);
        EXPECT_GE(address, 0x1000);
        EXPECT_LE(address, 0x1400);
        EXPECT_TRUE(r.err.contains(QStringLiteral("the CH341A (ch341a:1-1.2) is gone: was the board unplugged?"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        CheckStreams();
    }
    const auto interrupt = [](EmulatedCh341& board, const QStringList& args, uint64_t after) {
        QProcess p;
        p.start(QStringLiteral(BURNWICK_CLI), args);
        EXPECT_TRUE(p.waitForStarted());
        while (board.Usb().Out < after && p.state() == QProcess::Running)
            ::usleep(10000);
        ::kill(pid_t(p.processId()), SIGINT);
        EXPECT_TRUE(p.waitForFinished(20000));
        return Result{p.exitCode(), QString::fromUtf8(p.readAllStandardError()), QString()};
    };
    {
        // 20 kHz, the bus as slow as it is: the whole read would take half a minute.
        I2cTestbed bed;
        EmulatedCh341Options paced;
        paced.Paced = true;
        EmulatedCh341& board = Board(bed, paced);
        board.AddChip("AT24C512");
        const Result r = interrupt(board, On("AT24C512", {QStringLiteral("--i2c-khz"), QStringLiteral("20"), QStringLiteral("read"), out}), 4);
        EXPECT_EQ(r.code, 130) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("read interrupted on the CH341A (ch341a:1-1.2) at address 0x"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_LT(board.Usb().Out, 20u); // stopped, not read on
        EXPECT_FALSE(board.Claimed());
        EXPECT_EQ(board.Usb().Releases, 1u);
        CheckStreams();
    }
    {
        I2cTestbed bed;
        EmulatedCh341& board = Board(bed);
        Eeprom& chip = board.AddChip("AT24C512");
        chip.WriteCycleUs = 5000;
        const QString image = dir.filePath(QStringLiteral("image.bin"));
        WriteFile(image, Bytes(RandomBytes(65536, 900)));
        const Result r = interrupt(board, On("AT24C512", {QStringLiteral("write"), image}), 100);
        EXPECT_EQ(r.code, 130) << r.err.toStdString();
        const QString said = QStringLiteral("write interrupted on the CH341A (ch341a:1-1.2) at address 0x");
        const int at = r.err.indexOf(said);
        ASSERT_GE(at, 0) << r.err.toStdString();
        const int address = r.err.mid(at + int(said.size()), 4).toInt(nullptr, 16);
        EXPECT_EQ(address % 128, 0);
        EXPECT_GT(address, 0);
        EXPECT_EQ(Memory(chip).left(address), ReadFile(image).left(address));
        EXPECT_EQ(Memory(chip).mid(address), QByteArray(65536 - address, '\xFF'));
        EXPECT_FALSE(board.Claimed());
        CheckStreams();
    }
}

// probe through the board, which sees which addresses answer: every chip
// found by reading only, the X24C01 among them (the board sends its word
// address raw), one strapped elsewhere, and an empty bus.
TEST_F(Ch341Cli, ProbeFindsTheChipByReadingOnly)
{
    uint32_t salt = 2000;
    for (const CatalogueRow& row : ChipCatalogue::Rows()) {
        SCOPED_TRACE(row.Row.Name);
        I2cTestbed bed;
        Eeprom& chip = Board(bed).AddChip(row.Row.Name.c_str());
        Fill(chip, salt++);
        const QByteArray image = Memory(chip);
        const Result r = Cli({QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("probe")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("geometry: %1 bytes, ").arg(row.Row.Size))) << r.out.toStdString();
        const int chips = r.out.indexOf(QStringLiteral("chips: "));
        ASSERT_GE(chips, 0) << r.out.toStdString();
        EXPECT_TRUE(r.out.mid(chips + 7).section(QLatin1Char('\n'), 0, 0).split(QStringLiteral(", ")).contains(QString::fromStdString(row.Row.Name)))
            << r.out.toStdString();
        EXPECT_EQ(chip.WrittenBytes, 0u);
        EXPECT_EQ(Memory(chip), image);
        CheckStreams();
    }
    struct Case {
        const char* what;
        int address; // 0: no chip
        int code;
        const char* says;
    };
    for (const Case& k : {Case{"strapped", 0x54, 0, "geometry: 256 bytes, 1 address byte, at 0x54"}, Case{"nothing", 0, 1, ""}}) {
        SCOPED_TRACE(k.what);
        I2cTestbed bed;
        EmulatedCh341& board = Board(bed);
        if (k.address)
            Fill(board.AddChip("AT24C02", k.address), 3);
        const Result r = Cli({QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("probe")});
        EXPECT_EQ(r.code, k.code) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String(k.says))) << r.out.toStdString();
        CheckStreams();
    }
}

// The probe's contents table through the board, which sees which addresses
// answer (and so no X24C01 where none acknowledges its first byte): a blank
// chip alone at 0x50 may be any row that answers there and nowhere else.
// --address in either form, and one where nothing answers.
TEST_F(Ch341Cli, ProbeContentsTableAndAddresses)
{
    for (const ProbeCase& k : ProbeContents()) {
        SCOPED_TRACE(k.what);
        I2cTestbed bed;
        Eeprom& chip = Board(bed).AddChip(k.chip);
        std::copy(k.image.begin(), k.image.end(), chip.Memory.begin());
        const Result r = Cli({QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("probe")});
        EXPECT_PROBE_CASE(k, r);
        EXPECT_LE(ProbeBytesRead(r.err), kProbeReadBudget) << r.err.toStdString();
        if (std::string(k.what) == "blank")
            EXPECT_EQ(OfTheTwenty(ProbeListed(r.out)), kBlankAt0x50) << r.out.toStdString();
        EXPECT_EQ(chip.WrittenBytes, 0u);
        CheckStreams();
    }
    struct Case {
        const char* address;
        int at;
        int code;
        const char* says; // on standard output where it exits 0, else on standard error
    };
    for (const Case& k : {Case{"0x53", 0x53, 0, "geometry: 256 bytes, 1 address byte, at 0x53\n"},
                          Case{"0xA6", 0x53, 0, "geometry: 256 bytes, 1 address byte, at 0x53\n"},
                          Case{"0xA6", 0x50, 1, "no chip answers at 0x53 on the CH341A"}}) {
        SCOPED_TRACE(k.address);
        I2cTestbed bed;
        Fill(Board(bed).AddChip("AT24C02", k.at), 4);
        const Result r = Cli({QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("--address"), QLatin1String(k.address),
                              QStringLiteral("probe")});
        EXPECT_EQ(r.code, k.code) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE((k.code == 0 ? r.out : r.err).contains(QLatin1String(k.says))) << r.err.toStdString() << r.out.toStdString();
        CheckStreams();
    }
}

// A chip chosen that is not the one on the board: every command ends before
// a byte is written and names what the chip answers as; a blank chip cannot
// tell, and the write says so.
TEST_F(Ch341Cli, AWrongChoiceIsRefusedBeforeAByteIsWritten)
{
    uint32_t salt = 4000;
    for (const WrongChip& k : WrongChips()) {
        SCOPED_TRACE(std::string(k.chosen) + " on " + k.onBus);
        I2cTestbed bed;
        Eeprom& chip = Board(bed).AddChip(k.onBus);
        chip.WriteCycleUs = 1000;
        Fill(chip, salt++);
        const QByteArray held = Memory(chip);
        QTemporaryDir dir;
        ExpectEveryCommandRefused(k, [&](QStringList more) { return On(k.chosen, more); }, dir);
        EXPECT_EQ(Memory(chip), held);
        EXPECT_EQ(chip.WrittenBytes, 0u);
        CheckStreams();
    }
    I2cTestbed bed;
    Board(bed).AddChip("AT24C16A").WriteCycleUs = 1000;
    QTemporaryDir dir;
    ExpectBlankChipWriteSaysUnchecked([](QStringList more) { return On("24E16/25E16", more); }, dir);
    CheckStreams();
}
