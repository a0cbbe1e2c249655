#pragma once
// The ways onto the bus as burnwick-cli meets them, each behind one rig: the
// gateway simulator on its pseudo-terminal, an emulated Linux I2C adapter
// and an emulated CH341A. A rig puts a chip of a row there holding given
// bytes, says what the chip holds and took since, gives the options that
// reach it and how the program names it, and can pull the device out.
#include "chips/ChipCatalogue.h"
#include "cli/SimProcess.h"
#include "sim/Eeprom.h"
#include "support/I2cTestbed.h"

#include <QProcessEnvironment>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// How a chip is put on the way.
struct ChipSetup {
    int address = -1;          // its device address; -1: the family's own
    std::vector<int> unstable; // cells that read differently from one read to the next
    // At the pace of the way's line or bus, so that a long transfer takes
    // seconds and can be stopped in the middle.
    bool paced = false;
    int writeCycleUs = 0; // 0: the way's own; -1: the row's, as the chip models give it
    // Nothing here is timed: the gateway's line goes without the wire tap
    // (its chip then timed by when the bytes arrived), which takes half the time.
    bool untimed = false;
};

// The device pulled out in the middle of a read: what the program says of
// it, and where between its reads it stops.
struct PullOut {
    QString says;
    int from = 1, to = 65535;
};

class WayRig {
public:
    // This process's environment, with the libraries whose names contain
    // `without` left out of LD_PRELOAD.
    static QProcessEnvironment Preloading(const QString& without)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        QStringList kept;
        for (const QString& lib : e.value(QStringLiteral("LD_PRELOAD")).split(QLatin1Char(':'), Qt::SkipEmptyParts))
            if (!lib.contains(without))
                kept << lib;
        e.insert(QStringLiteral("LD_PRELOAD"), kept.join(QLatin1Char(':')));
        return e;
    }

    virtual ~WayRig() = default;
    // A chip of row `chip` alone on the way, holding `held` (the chip's size).
    virtual void Put(const char* chip, const QByteArray& held, const ChipSetup& setup = {}) = 0;
    // The way with no chip at all, where it can tell that from a blank one.
    virtual void PutNoChip() {}
    // What the chip holds now, once the last command has ended.
    virtual QByteArray Memory() = 0;
    // Data bytes the chip took since it was put there.
    virtual uint64_t BytesWritten() = 0;
    // Transfer calls since it was put there, on a way that counts them.
    virtual std::optional<uint64_t> Calls() { return std::nullopt; }
    // Bytes read from the chip since it was put there, on a way that counts them.
    virtual std::optional<uint64_t> BytesRead() { return std::nullopt; }
    // The page an EE1004's page register chose, where the way shows it.
    virtual std::optional<int> PageChosen() { return std::nullopt; }
    // The options that reach the chip.
    virtual QStringList Port() = 0;
    // How messages name the way ("i2c-1 (Burnwick test adapter)").
    virtual QString Named() = 0;
    // The device is pulled out in the middle of the next read of an AT24C512.
    virtual PullOut PullOutInTheNextRead() = 0;
    // Waits until a long transfer of `p`, just started, is well into the chip's bytes.
    virtual void WaitUnderWay(const QProcess& p) = 0;
    // After a Ctrl-C of a read sent once WaitUnderWay returned: the way saw
    // no more than the transfers under way.
    virtual void ExpectStoppedAtOnce() {}
    // The program's environment: the test runs preloaded with the wire tap
    // and umockdev's library, and each way's program keeps what it needs.
    virtual QProcessEnvironment Environment() const = 0;
    // What every command must leave behind on the way (nothing lost,
    // streams well formed, the device let go).
    virtual void CheckTheWay() {}

    // The gateway sees no acknowledge: where nothing answers it reads FF.
    bool SeesAcknowledge = true;
    // The X24C01's word address is sent as the first byte, raw.
    bool SendsAnyFirstByte = true;
    // Writes of many pages or bytes take seconds at most (the gateway waits
    // out each write cycle by the clock: 64 KiB take 20 s and more, 2 KiB
    // byte by byte as long).
    bool QuickWrites = true;
    // The same way as another rig but at its line's pace: a scenario that
    // times nothing leaves it to the other.
    bool PacedTwin = false;
};

// The gateway simulator, its line at the gateway's speed or unpaced. The
// chip takes 10 ms to write, the data sheets' maximum, timed by when the
// program wrote each byte (the wire tap). The simulator writes its chip out
// when it ends: a look at the chip ends it, and the next command starts it
// again on what it wrote, on a new pseudo-terminal.
class GatewayRig : public WayRig {
public:
    GatewayRig(const SimLine& line, bool paced) : line_(line), paced_(paced)
    {
        SeesAcknowledge = false;
        QuickWrites = false;
        PacedTwin = paced;
    }
    ~GatewayRig() override
    {
        if (sim_)
            Stop();
    }
    void Put(const char* chip, const QByteArray& held, const ChipSetup& setup) override
    {
        Settle();
        chip_ = QLatin1String(chip);
        extra_.clear();
        if (setup.address >= 0)
            extra_ << QStringLiteral("--address") << QString::number(setup.address, 16);
        for (int at : setup.unstable)
            extra_ << QStringLiteral("--unstable") << QStringLiteral("0x%1").arg(at, 0, 16);
        if (!paced_ && !setup.paced)
            extra_ << QStringLiteral("--baud") << QStringLiteral("0");
        if (setup.writeCycleUs >= 0)
            extra_ << QStringLiteral("--write-cycle-ms") << QString::number(setup.writeCycleUs ? (setup.writeCycleUs + 999) / 1000 : 10);
        untimed_ = setup.untimed;
        WriteFile(Image(), held);
        more_.clear();
        written_ = read_ = 0;
    }
    QByteArray Memory() override
    {
        Settle();
        return ReadFile(Image());
    }
    uint64_t BytesWritten() override
    {
        Settle();
        return written_;
    }
    QStringList Port() override
    {
        if (!sim_)
            Start();
        return {QStringLiteral("--port"), device_, QStringLiteral("--gateway"), QLatin1String(line_.model)};
    }
    QString Named() override { return device_; }
    std::optional<uint64_t> BytesRead() override
    {
        Settle();
        return read_;
    }
    QProcessEnvironment Environment() const override
    {
        QProcessEnvironment e = Preloading(QStringLiteral("libumockdev-preload"));
        if (untimed_)
            e.remove(QStringLiteral("BURNWICK_WIRETAP"));
        return e;
    }
    PullOut PullOutInTheNextRead() override
    {
        Settle();
        // Past the check of the chip, some KiB into its bytes.
        more_ = QStringList{QStringLiteral("--hangup-after"), QStringLiteral("2000")};
        return {QStringLiteral("(the line hung up)")};
    }
    void WaitUnderWay(const QProcess&) override
    {
        // The simulator tells nothing while it runs: some of a transfer that
        // takes several seconds at line pace.
        ::usleep(1200 * 1000);
    }

private:
    QString Image() const { return dir_.filePath(QStringLiteral("chip.bin")); }
    QString Dump() const { return dir_.filePath(QStringLiteral("dump.bin")); }
    void Start()
    {
        QFile::remove(Dump());
        sim_ = std::make_unique<QProcess>();
        QStringList args{QStringLiteral("--chip"), chip_, QStringLiteral("--image"), Image(), QStringLiteral("--dump"), Dump(),
                         QStringLiteral("--baud"), QString::number(line_.baud)};
        if (const char* tap = std::getenv("BURNWICK_WIRETAP"); tap && !untimed_)
            args << QStringLiteral("--send-times") << QString::fromLocal8Bit(tap);
        sim_->start(QStringLiteral(BURNWICK_SIM), args + extra_ + more_);
        more_.clear();
        sim_->waitForStarted();
        while (!sim_->canReadLine() && sim_->waitForReadyRead(5000)) {
        }
        device_ = QString::fromUtf8(sim_->readLine()).trimmed();
        ASSERT_FALSE(device_.isEmpty());
    }
    // The simulator ended (it ends by itself where the line hangs up); its summary.
    QString Stop()
    {
        if (sim_->state() != QProcess::NotRunning) {
            sim_->terminate();
            sim_->waitForFinished(5000);
        }
        return QString::fromUtf8(sim_->readAllStandardError());
    }
    // The chip as the simulator wrote it out, for the next start.
    void Settle()
    {
        if (!sim_)
            return;
        const QString summary = Stop();
        // The simulator prints its device a moment before it takes SIGTERM
        // as its signal to end: one ended within that moment was spoken to by nobody.
        const bool untouched = summary.isEmpty() && sim_->exitStatus() == QProcess::CrashExit;
        sim_.reset();
        if (untouched)
            return;
        ExpectNothingLost(summary);
        // "..., 414 reads, 128 bytes written, ..."; a read command reads a byte.
        const auto count = [&](const char* what) {
            const int at = summary.indexOf(QLatin1String(what));
            return at < 0 ? 0 : summary.left(at).section(QLatin1Char(' '), -1).toULongLong();
        };
        written_ += count(" bytes written");
        read_ += count(" reads,");
        if (QFile::exists(Dump())) {
            QFile::remove(Image());
            QFile::rename(Dump(), Image());
        }
    }

    SimLine line_;
    bool paced_;
    bool untimed_ = false;
    QTemporaryDir dir_;
    QString chip_;
    QStringList extra_, more_; // more_: for the next start only
    std::unique_ptr<QProcess> sim_;
    QString device_;
    uint64_t written_ = 0, read_ = 0;
};

// The common part of the two emulated devices: a fresh testbed for each chip.
class TestbedRig : public WayRig {
public:
    QProcessEnvironment Environment() const override
    {
        QProcessEnvironment e = Preloading(QStringLiteral("burnwick-wiretap"));
        e.remove(QStringLiteral("BURNWICK_WIRETAP"));
        return e;
    }
    void Put(const char* chip, const QByteArray& held, const ChipSetup& setup) override
    {
        bed_.reset();
        bed_ = std::make_unique<I2cTestbed>();
        chip_ = &AddChip(*bed_, chip, setup);
        if (setup.writeCycleUs >= 0)
            chip_->WriteCycleUs = setup.writeCycleUs ? uint64_t(setup.writeCycleUs) : setup.paced ? 5000 : 2000;
        chip_->Unstable.assign(setup.unstable.begin(), setup.unstable.end());
        std::copy(held.begin(), held.end(), chip_->Memory.begin());
    }
    QByteArray Memory() override { return QByteArray(reinterpret_cast<const char*>(chip_->Memory.data()), int(chip_->Memory.size())); }
    uint64_t BytesWritten() override { return chip_->WrittenBytes; }
    std::optional<int> PageChosen() override { return chip_->Page(); }
    void PutNoChip() override
    {
        bed_.reset();
        bed_ = std::make_unique<I2cTestbed>();
        AddDevice(*bed_, {});
        chip_ = nullptr;
    }
    void CheckTheWay() override
    {
        if (chip_) {
            EXPECT_EQ(chip_->LostBytes, 0u) << "writes sent while the chip was busy";
        }
    }

protected:
    // The adapter or board, as the chip's setup asks.
    virtual I2cBus& AddDevice(I2cTestbed& bed, const ChipSetup& setup) = 0;
    Eeprom& AddChip(I2cTestbed& bed, const char* chip, const ChipSetup& setup)
    {
        return AddDevice(bed, setup).Add(ChipCatalogue::FindByName(chip)->Row, setup.address);
    }
    std::unique_ptr<I2cTestbed> bed_;
    Eeprom* chip_ = nullptr;
};

class AdapterRig : public TestbedRig {
public:
    AdapterRig() { SendsAnyFirstByte = false; }
    std::optional<uint64_t> Calls() override { return adapter_->Counters().Total().Calls; }
    QStringList Port() override { return {QStringLiteral("--port"), QStringLiteral("/dev/i2c-1")}; }
    QString Named() override { return QStringLiteral("i2c-1 (Burnwick test adapter)"); }
    PullOut PullOutInTheNextRead() override
    {
        // The check of the chip's three reads and two of its reads of 4 KiB.
        adapter_->PullOutAfter(3 + 2);
        return {QStringLiteral("is gone: was the adapter unplugged?"), 0x2000, 0x2000};
    }
    void WaitUnderWay(const QProcess& p) override
    {
        // Some KiB on the bus, past what the check of the chip reads.
        const uint64_t from = adapter_->Counters().Total().Bytes;
        while (adapter_->Counters().Total().Bytes < from + 6000 && p.state() == QProcess::Running)
            ::usleep(10000);
        atSignal_ = adapter_->Counters().Total().Calls;
    }
    void ExpectStoppedAtOnce() override { EXPECT_LE(adapter_->Counters().Total().Calls, atSignal_ + 1); }

protected:
    I2cBus& AddDevice(I2cTestbed& bed, const ChipSetup& setup) override
    {
        EmulatedAdapterOptions options;
        if (setup.paced)
            options.PacedKhz = 100;
        adapter_ = &bed.AddAdapter(options);
        return adapter_->Bus();
    }

private:
    EmulatedI2cAdapter* adapter_ = nullptr;
    uint64_t atSignal_ = 0;
};

// Every stream the board's engine finds malformed fails the test, and the
// board is let go after every command.
class Ch341Rig : public TestbedRig {
public:
    QStringList Port() override { return {QStringLiteral("--port"), QStringLiteral("ch341a")}; }
    QString Named() override { return QStringLiteral("the CH341A (ch341a:1-1.2)"); }
    PullOut PullOutInTheNextRead() override
    {
        // The version request is no bulk transfer: 20 batches of 256 bytes, the check's among them.
        board_->PullOutAfter(40);
        pulled_ = true;
        return {QStringLiteral("the CH341A (ch341a:1-1.2) is gone: was the board unplugged?"), 0x0C00, 0x1400};
    }
    void WaitUnderWay(const QProcess& p) override
    {
        const uint64_t from = board_->Usb().Out;
        while (board_->Usb().Out < from + 24 && p.state() == QProcess::Running)
            ::usleep(10000);
        atSignal_ = board_->Usb().Out;
    }
    void ExpectStoppedAtOnce() override { EXPECT_LE(board_->Usb().Out, atSignal_ + 2); }
    void CheckTheWay() override
    {
        TestbedRig::CheckTheWay();
        for (const std::string& f : board_->Faults())
            ADD_FAILURE() << board_->Name() << ": " << f;
        if (!pulled_) { // a board that is gone cannot be let go
            EXPECT_FALSE(board_->Claimed());
            EXPECT_EQ(board_->Usb().Releases, board_->Usb().Claims);
        }
    }

protected:
    I2cBus& AddDevice(I2cTestbed& bed, const ChipSetup& setup) override
    {
        EmulatedCh341Options options;
        options.Paced = setup.paced;
        board_ = &bed.AddCh341(options);
        pulled_ = false;
        return board_->Bus();
    }

private:
    EmulatedCh341* board_ = nullptr;
    uint64_t atSignal_ = 0;
    bool pulled_ = false;
};
