// batch run on the ways that see a chip's acknowledge (an emulated Linux I2C
// adapter and an emulated CH341A): the run sees each chip put on and taken
// off, never programs again the chip it has just written, and ends on
// Ctrl-C while it waits.
#include "support/I2cTestbed.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

namespace {

struct BusWay {
    const char* Name;
    bool Ch341;
};

class BatchChips : public ::testing::TestWithParam<BusWay> {};

QString WriteJob(const QTemporaryDir& dir)
{
    QFile bin(dir.filePath(QStringLiteral("base.bin")));
    bin.open(QIODevice::WriteOnly);
    bin.write(QByteArray(256, '\x5A'));
    bin.close();
    const QString path = dir.filePath(QStringLiteral("job.json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"chip": "AT24C02", "image": "base.bin", "ledger": "ledger.sqlite", "log": "units.jsonl",
               "fields": [{"name": "serial", "at": "10", "kind": "ascii-decimal", "length": 8, "pad": " ", "align": "left",
                           "start": 1000, "last": 999999}]})");
    return path;
}

// What the program has said, both channels, until `text` has come `times` times.
bool Await(QProcess& p, QByteArray& said, const char* text, int times = 1)
{
    while (said.count(text) < times) {
        if (!p.waitForReadyRead(30000))
            return false;
        said += p.readAll();
    }
    return true;
}

}  // namespace

TEST_P(BatchChips, PutOnTakenOffAndNotWrittenTwice)
{
    I2cTestbed bed;
    Eeprom* chip = nullptr;
    std::function<void(const std::function<void(I2cBus&)>&)> withBus;
    QString port;
    if (GetParam().Ch341) {
        EmulatedCh341& b = bed.AddCh341();
        chip = &b.AddChip("AT24C02");
        withBus = [&b](const std::function<void(I2cBus&)>& f) { b.WithBus(f); };
        port = QString::fromStdString(b.Name());
    } else {
        EmulatedI2cAdapter& a = bed.AddAdapter();
        chip = &a.AddChip("AT24C02");
        withBus = [&a](const std::function<void(I2cBus&)>& f) { a.WithBus(f); };
        port = QString::fromStdString(a.Node());
    }
    chip->Present = false; // the clip is empty as the run starts
    auto put = [&](bool on) { withBus([&](I2cBus&) { chip->Present = on; }); };

    QTemporaryDir dir;
    const QString job = WriteJob(dir);
    QProcess cli;
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), port, QStringLiteral("--units"), QStringLiteral("3"),
                                             QStringLiteral("batch"), QStringLiteral("run"), job});
    QByteArray said;
    ASSERT_TRUE(Await(cli, said, "unit 1 of 3: put the chip on")) << said.toStdString();
    put(true);
    ASSERT_TRUE(Await(cli, said, "take the chip off")) << said.toStdString();
    EXPECT_TRUE(said.contains("serial 1000: PASS")) << said.toStdString();
    std::vector<uint8_t> first;
    withBus([&](I2cBus&) {
        first = chip->Memory;
        chip->Present = false;
    });

    // The same chip back on: not programmed again; taken off, another put on.
    ASSERT_TRUE(Await(cli, said, "unit 2 of 3: put the chip on")) << said.toStdString();
    put(true);
    ASSERT_TRUE(Await(cli, said, "reads as unit 1, just written")) << said.toStdString();
    ASSERT_TRUE(Await(cli, said, "take the chip off", 2)) << said.toStdString();
    put(false);
    ASSERT_TRUE(Await(cli, said, "unit 2 of 3: put the chip on", 2)) << said.toStdString();
    withBus([&](I2cBus&) {
        std::fill(chip->Memory.begin(), chip->Memory.end(), uint8_t(0));
        chip->Present = true;
    });
    ASSERT_TRUE(Await(cli, said, "take the chip off", 3)) << said.toStdString();
    EXPECT_TRUE(said.contains("serial 1001: PASS")) << said.toStdString();
    std::vector<uint8_t> second;
    withBus([&](I2cBus&) { second = chip->Memory; });
    EXPECT_EQ(std::string(first.begin() + 0x10, first.begin() + 0x18), "1000    ");
    EXPECT_EQ(std::string(second.begin() + 0x10, second.begin() + 0x18), "1001    ");
    EXPECT_EQ(second[0], 0x5A);

    // Ctrl-C while the run waits for the chip to go: the batch ends there.
    ::kill(pid_t(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(30000));
    said += cli.readAll();
    EXPECT_EQ(cli.exitCode(), 130) << said.toStdString();
    EXPECT_FALSE(said.contains("serial 1002")) << said.toStdString();
    EXPECT_TRUE(said.contains("2 done, 0 failed, 0 void, 1 left")) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, BatchChips, ::testing::Values(BusWay{"i2c", false}, BusWay{"ch341a", true}),
                         [](const ::testing::TestParamInfo<BusWay>& i) { return std::string(i.param.Name == std::string("i2c") ? "I2cAdapter" : "Ch341a"); });
