// A loose clip, a bad place, write protection of both kinds and a chip that
// never ends its write cycle, through the emulated Linux I2C adapter and the
// emulated CH341A alike: what is retried, what ends a command, and in whose
// words.
#include "CliOverTheBus.h"
#include "cli/SimProcess.h"
#include "support/I2cTestbed.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace {

enum class Way { Adapter, Board };

const char* Named(Way w) { return w == Way::Adapter ? "adapter" : "board"; }

// An AT24C64 on one way: the bus, its chip and the options that reach it.
// The adapter takes reads of 32 bytes at most, as some bridges do, so a
// read is many transfers for a fault to fall on.
struct OnTheBus {
    I2cTestbed bed;
    I2cBus* bus = nullptr;
    Eeprom* chip = nullptr;
    EmulatedCh341* board = nullptr;
    QStringList port;

    explicit OnTheBus(Way w)
    {
        if (w == Way::Adapter) {
            EmulatedAdapterOptions options;
            options.Quirks.MaxReadLen = 32;
            EmulatedI2cAdapter& a = bed.AddAdapter(options);
            chip = &a.AddChip("AT24C64");
            bus = &a.Bus();
            port = {QStringLiteral("--port"), QStringLiteral("/dev/i2c-1")};
        } else {
            board = &bed.AddCh341();
            chip = &board->AddChip("AT24C64");
            bus = &board->Bus();
            port = {QStringLiteral("--port"), QStringLiteral("ch341a")};
        }
        chip->WriteCycleUs = 600;
        const QByteArray held = Bytes(RandomBytes(8192, 4242));
        std::copy(held.begin(), held.end(), chip->Memory.begin());
    }
    Result Run(QStringList more) const
    {
        return Cli(port + QStringList{QStringLiteral("--chip"), QStringLiteral("AT24C64")} + more);
    }
    // The board's streams stayed well formed, whatever the bus did.
    void CheckStreams() const
    {
        if (board)
            for (const std::string& f : board->Faults())
                ADD_FAILURE() << f;
    }
};

QString LastLine(const QString& err) { return err.trimmed().section(QLatin1Char('\n'), -1); }

}  // namespace

// A NACK now and then is tried again and counted on the last line; the
// read and the write come out whole. At one transfer in ten a place may
// fail four times running (the settling polls are transfers too): the
// write then ends there, named as an unstable contact, with what is below
// it written.
TEST(LooseClip, ARateOfNacksIsRetriedAndCounted)
{
    struct Case {
        int oneIn;
        uint32_t salt;
    };
    const QRegularExpression retried(QStringLiteral("^burnwick-cli: \\d+ transfers? retried$"));
    for (const Way way : {Way::Adapter, Way::Board}) {
        for (const Case& k : {Case{100, 11}, Case{10, 12}}) {
            SCOPED_TRACE(std::string(Named(way)) + ", 1 in " + std::to_string(k.oneIn));
            OnTheBus on(way);
            QTemporaryDir dir;
            const QString read = dir.filePath(QStringLiteral("read.bin")), file = dir.filePath(QStringLiteral("next.bin"));
            const QByteArray held = Memory(*on.chip), next = Bytes(RandomBytes(8192, k.salt));
            WriteFile(file, next);
            on.bus->NackOneIn = k.oneIn;
            on.bus->NackSalt = k.salt;

            Result r = on.Run({QStringLiteral("read"), read});
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_EQ(ReadFile(read), held);
            const uint64_t afterRead = on.bus->InjectedNacks;
            if (k.oneIn == 10) {
                EXPECT_GT(afterRead, 0u);
                EXPECT_TRUE(LastLine(r.err).contains(retried)) << r.err.toStdString();
            }
            r = on.Run({QStringLiteral("write"), file});
            EXPECT_GT(on.bus->InjectedNacks, afterRead);
            EXPECT_TRUE(LastLine(r.err).contains(retried)) << r.err.toStdString();
            if (k.oneIn == 100 || r.code == 0) {
                ASSERT_EQ(r.code, 0) << r.err.toStdString();
                EXPECT_EQ(Memory(*on.chip), next);
            } else {
                EXPECT_EQ(r.code, 1) << r.err.toStdString();
                const QString said = QStringLiteral(" is unstable: the write at 0x");
                const int at = r.err.indexOf(said);
                ASSERT_GE(at, 0) << r.err.toStdString();
                const int address = r.err.mid(at + int(said.size()), 4).toInt(nullptr, 16);
                EXPECT_EQ(Memory(*on.chip).left(address), next.left(address));
                EXPECT_TRUE(r.err.contains(QStringLiteral("to write what is still different"))) << r.err.toStdString();
            }
            on.CheckStreams();
        }
    }
}

// What keeps failing ends the command in the way's own words, never the
// gateway's, and suggests a command only where one can succeed.
TEST(LooseClip, WhatKeepsFailingIsNamed)
{
    struct Case {
        const char* what;
        Way way;
        std::function<void(Eeprom&)> fault;
        const char* command;
        int code;
        const char* says;
        bool suggests; // the command that writes what still differs
        int holdsUpTo; // the chip holds the file below this address, what it held from the next page on; -1: all it held
    };
    const auto refuseAt = [](Eeprom& e) { e.RefuseAt = 0x0123; };
    const auto protect = [](Eeprom& e) { e.WriteProtect = true; };
    const auto protectAcking = [](Eeprom& e) {
        e.WriteProtect = true;
        e.WriteProtectAcks = true;
    };
    const auto busyForever = [](Eeprom& e) { e.WriteCycleUs = 60u * 1000 * 1000; };
    const Case cases[] = {
        {"a read at a bad place", Way::Adapter, refuseAt, "read", 1,
         "the contact to the chip at 0x50 on i2c-1 (Burnwick test adapter) is unstable: the read at 0x0120 failed 4 times", false, -1},
        {"a read at a bad place in its first transfer", Way::Adapter, [](Eeprom& e) { e.RefuseAt = 5; }, "read", 1,
         "the contact to the chip at 0x50 on i2c-1 (Burnwick test adapter) is unstable: the read at 0x0000 failed 4 times", false, -1},
        {"a write at a bad place", Way::Adapter, refuseAt, "write", 1,
         "the contact to the chip at 0x50 on i2c-1 (Burnwick test adapter) is unstable: it refused the data at 0x0120 8 times, "
         "and took the data at 0x0140 written after it",
         true, 0x120},
        {"a write at a bad place", Way::Board, refuseAt, "write", 1,
         "the contact to the chip at 0x50 on the CH341A (ch341a:1-1.2) is unstable: the write at 0x0120 failed 4 times", true, 0x120},
        {"ST's write protection", Way::Adapter, protect, "write", 1,
         "answers but refused the data: it is write-protected (WP pin high) or takes no writes (refused at 0x0000 and at 0x0020", false,
         -1},
        {"ST's write protection", Way::Board, protect, "write", 1,
         "answers but refused the data: it is write-protected (WP pin high) or takes no writes (refused at 0x0000 and at 0x0020", false,
         -1},
        {"Microchip's write protection", Way::Adapter, protectAcking, "write", 3,
         "likely cause: the chip answers but took none of the write: it is write-protected", false, -1},
        {"Microchip's write protection", Way::Board, protectAcking, "write", 3,
         "likely cause: the chip answers but took none of the write: it is write-protected", false, -1},
        {"busy forever", Way::Adapter, busyForever, "write", 1,
         "at address 0x0020, 1 of the 256 pages written before it: the chip at 0x50 on i2c-1 (Burnwick test adapter) never ended its "
         "write cycle",
         false, 0x20},
        {"busy forever", Way::Board, busyForever, "write", 1,
         "at address 0x0020, 1 of the 256 pages written before it: the chip at 0x50 on the CH341A (ch341a:1-1.2) never ended its "
         "write cycle",
         false, 0x20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.what) + " through the " + Named(k.way));
        OnTheBus on(k.way);
        k.fault(*on.chip);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f.bin"));
        const QByteArray held = Memory(*on.chip), next = Bytes(RandomBytes(8192, 77));
        if (QLatin1String(k.command) == QLatin1String("write"))
            WriteFile(file, next);
        const Result r = on.Run({QLatin1String(k.command), file});
        EXPECT_EQ(r.code, k.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(k.says))) << r.err.toStdString();
        for (const char* gateways : {"Receive error", "Send error", "no chip is answering"})
            EXPECT_FALSE(r.err.contains(QLatin1String(gateways))) << r.err.toStdString();
        EXPECT_EQ(r.err.contains(QStringLiteral("to write what is still different")), k.suggests) << r.err.toStdString();
        if (k.holdsUpTo < 0) {
            EXPECT_EQ(Memory(*on.chip), held);
        } else {
            EXPECT_EQ(Memory(*on.chip).left(k.holdsUpTo), next.left(k.holdsUpTo));
            EXPECT_EQ(Memory(*on.chip).mid(0x160), held.mid(0x160));
        }
        if (QLatin1String(k.command) == QLatin1String("read")) {
            EXPECT_FALSE(QFile::exists(file));
        }
        on.CheckStreams();
    }
}

// A note says what the way saw: a blank chip that answered is blank, not
// missing, and blocks that answered and hold FF are no smaller chip.
TEST(LooseClip, NotesSayWhatTheWaySaw)
{
    for (const Way way : {Way::Adapter, Way::Board}) {
        SCOPED_TRACE(Named(way));
        I2cTestbed bed;
        Eeprom& chip = way == Way::Adapter ? bed.AddAdapter().AddChip("AT24C16A") : bed.AddCh341().AddChip("AT24C16A");
        const QStringList port{QStringLiteral("--port"), QLatin1String(way == Way::Adapter ? "/dev/i2c-1" : "ch341a"),
                               QStringLiteral("--chip"), QStringLiteral("AT24C16A")};
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("r.bin"));
        Result r = Cli(port + QStringList{QStringLiteral("read"), file});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("note: every byte reads FF: the chip answers, and it is blank"))) << r.err.toStdString();
        const QByteArray half = Bytes(RandomBytes(1024, 5));
        std::copy(half.begin(), half.end(), chip.Memory.begin());
        r = Cli(port + QStringList{QStringLiteral("read"), file});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("note:"))) << r.err.toStdString();
    }
}

// A fault of the board itself is said in its words, libusb's name for it in
// brackets, never the gateway's "Receive error" or a bare "Overflow"; it is
// no loose clip, and nothing is tried again.
TEST(LooseClip, TheBoardSaysItsOwnFailures)
{
    I2cTestbed bed;
    EmulatedCh341Options options;
    options.OverflowAtOut = 3;
    bed.AddCh341(options).AddChip("AT24C64");
    QTemporaryDir dir;
    const Result r = Cli({QStringLiteral("--port"), QStringLiteral("ch341a"), QStringLiteral("--chip"), QStringLiteral("AT24C64"),
                          QStringLiteral("read"), dir.filePath(QStringLiteral("r.bin"))});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("bytes read before it: the CH341A (ch341a:1-1.2) sent back more than its commands "
                                              "call for (libusb: Overflow)")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("Receive error"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("retried"))) << r.err.toStdString();
}
