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

QString WriteJob(const QTemporaryDir& dir, const char* chip = "AT24C02", const char* more = "")
{
    QFile bin(dir.filePath(QStringLiteral("base.bin")));
    bin.open(QIODevice::WriteOnly);
    bin.write(QByteArray(256, '\x5A'));
    bin.close();
    const QString path = dir.filePath(QStringLiteral("job.json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral(R"({"chip": "%1", "image": "base.bin", "ledger": "ledger.sqlite", "log": "units.jsonl",
               "fields": [%2{"name": "serial", "at": "10", "kind": "ascii-decimal", "length": 8, "pad": " ", "align": "left",
                           "start": 1000, "last": 999999}]})")
                .arg(QLatin1String(chip), QLatin1String(more))
                .toUtf8());
    return path;
}

// One chip on the way of the test's parameter, changed under the handler's lock.
struct Rig {
    I2cTestbed Bed;
    Eeprom* Chip = nullptr;
    std::function<void(const std::function<void(I2cBus&)>&)> WithBus;
    QString Port;
    Rig(const BusWay& way, const char* chip)
    {
        if (way.Ch341) {
            EmulatedCh341& b = Bed.AddCh341();
            Chip = &b.AddChip(chip);
            WithBus = [&b](const std::function<void(I2cBus&)>& f) { b.WithBus(f); };
            Port = QString::fromStdString(b.Name());
        } else {
            EmulatedI2cAdapter& a = Bed.AddAdapter();
            Chip = &a.AddChip(chip);
            WithBus = [&a](const std::function<void(I2cBus&)>& f) { a.WithBus(f); };
            Port = QString::fromStdString(a.Node());
        }
    }
    void Put(bool on)
    {
        WithBus([&](I2cBus&) { Chip->Present = on; });
    }
};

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
    Rig rig(GetParam(), "AT24C02");
    Eeprom* chip = rig.Chip;
    auto& withBus = rig.WithBus;
    const QString port = rig.Port;
    chip->Present = false; // the clip is empty as the run starts
    auto put = [&](bool on) { rig.Put(on); };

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

// A job that reads the chip's factory EUI: logged with each unit, and a
// chip that shows the last unit's EUI is not programmed, whatever it holds.
TEST_P(BatchChips, FactoryIdLoggedAndTellsTheChipsApart)
{
    Rig rig(GetParam(), "AT24MAC402");
    int word = -1;
    for (const FactoryArea& a : rig.Chip->Chip().Factory.Areas)
        if (a.Kind == FactoryKind::Eui48)
            word = int(a.Word);
    ASSERT_GE(word, 0);
    const uint8_t first[6] = {0xFC, 0xC2, 0x3D, 0x01, 0x02, 0x03}, second[6] = {0xFC, 0xC2, 0x3D, 0x0A, 0x0B, 0x0C};
    auto eui = [&](const uint8_t* v) {
        for (int k = 0; k < 6; ++k)
            rig.Chip->Extra[size_t((word + k) % 256)] = v[k];
    };
    eui(first);
    QTemporaryDir dir;
    const QString job = WriteJob(dir, "AT24MAC402", R"({"name": "eui", "kind": "factory", "area": "eui48"},)");
    QProcess cli;
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(QStringLiteral(BURNWICK_CLI), {QStringLiteral("--port"), rig.Port, QStringLiteral("--units"), QStringLiteral("2"),
                                             QStringLiteral("batch"), QStringLiteral("run"), job});
    QByteArray said;
    ASSERT_TRUE(Await(cli, said, "take the chip off")) << said.toStdString();
    EXPECT_TRUE(said.contains("eui FC-C2-3D-01-02-03, serial 1000: PASS")) << said.toStdString();
    rig.Put(false);
    // The same chip, erased: its EUI tells.
    ASSERT_TRUE(Await(cli, said, "unit 2 of 2: put the chip on")) << said.toStdString();
    rig.WithBus([&](I2cBus&) {
        std::fill(rig.Chip->Memory.begin(), rig.Chip->Memory.end(), uint8_t(0xFF));
        rig.Chip->Present = true;
    });
    ASSERT_TRUE(Await(cli, said, "(its factory ID FC-C2-3D-01-02-03): it is not programmed again")) << said.toStdString();
    ASSERT_TRUE(Await(cli, said, "take the chip off", 2)) << said.toStdString();
    rig.Put(false);
    ASSERT_TRUE(Await(cli, said, "unit 2 of 2: put the chip on", 2)) << said.toStdString();
    rig.WithBus([&](I2cBus&) {
        eui(second);
        rig.Chip->Present = true;
    });
    ASSERT_TRUE(cli.waitForFinished(30000));
    said += cli.readAll();
    EXPECT_EQ(cli.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("eui FC-C2-3D-0A-0B-0C, serial 1001: PASS")) << said.toStdString();
    QFile log(dir.filePath(QStringLiteral("units.jsonl")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> records = log.readAll().trimmed().split('\n');
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].contains("\"factory_id\":\"FC-C2-3D-01-02-03\"")) << records[0].toStdString();
    EXPECT_TRUE(records[1].contains("\"factory_id\":\"FC-C2-3D-0A-0B-0C\"")) << records[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, BatchChips, ::testing::Values(BusWay{"i2c", false}, BusWay{"ch341a", true}),
                         [](const ::testing::TestParamInfo<BusWay>& i) { return std::string(i.param.Name == std::string("i2c") ? "I2cAdapter" : "Ch341a"); });
