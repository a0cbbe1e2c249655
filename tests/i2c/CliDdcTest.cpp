// A monitor's DDC bus by its connector: ports names it, --port takes the
// connector's name, a write where an EDID names a monitor needs
// --allow-ddc-write, and an EDID past 256 bytes is read through the
// segment pointer.
#include "CliOverTheBus.h"
#include "cli/SimProcess.h"
#include "link/DdcConnectors.h"
#include "link/I2cAdapter.h"
#include "support/I2cTestbed.h"

#include <gtest/gtest.h>

namespace {

// Block 0 of an EDID: the header, the monitor's name in the descriptor
// 0xFC (none where empty), `extensions` blocks after it.
QByteArray Edid(const char* monitor, int extensions = 0)
{
    QByteArray e(128, '\0');
    e.replace(0, 8, QByteArray("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8));
    // A serial-number descriptor first, so the name is looked for, not taken from the first.
    e.replace(54, 5, QByteArray("\x00\x00\x00\xFF\x00", 5));
    if (*monitor) {
        QByteArray name = QByteArray(monitor) + '\n';
        name = name.leftJustified(13, ' ');
        e.replace(72, 18, QByteArray("\x00\x00\x00\xFC\x00", 5) + name);
    }
    e[126] = char(extensions);
    return e;
}

void Hold(Eeprom& chip, const QByteArray& bytes) { std::copy(bytes.begin(), bytes.end(), chip.Memory.begin()); }

// card0-HDMI-A-1 on i2c-4 with a monitor, card0-DP-1 on i2c-5 with a dummy
// plug (a blank 24C02), card0-eDP-1 without a ddc link, and i2c-1 no
// connector's.
struct Monitors {
    I2cTestbed bed;
    EmulatedI2cAdapter& plain = bed.AddAdapter();
    EmulatedI2cAdapter& hdmi = bed.AddAdapter({4, "i915 gmbus dpb", I2cFunctionality::Plain, {}});
    EmulatedI2cAdapter& dp = bed.AddAdapter({5, "i915 gmbus dpc", I2cFunctionality::Plain, {}});
    Eeprom& monitor = hdmi.AddChip("AT24C02");
    Eeprom& plug = dp.AddChip("AT24C02");
    Monitors()
    {
        Hold(monitor, Edid("DELL U2415"));
        bed.AddConnector("card0", "HDMI-A-1", 4);
        bed.AddConnector("card0", "DP-1", 5);
        bed.AddConnector("card0", "eDP-1", -1);
        monitor.WriteCycleUs = plug.WriteCycleUs = 300;
    }
};

}  // namespace

TEST(CliDdc, PortsNameTheConnectorAndTheMonitor)
{
    Monitors m;
    const Result r = Cli({QStringLiteral("ports")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const char* line : {"/dev/i2c-1; I2C adapter: Burnwick test adapter\n", "/dev/i2c-4; DDC of card0-HDMI-A-1 (DELL U2415)\n",
                             "/dev/i2c-5; DDC of card0-DP-1\n"})
        EXPECT_TRUE(r.out.contains(QLatin1String(line))) << line << "\n" << r.out.toStdString();
    EXPECT_EQ(m.monitor.WrittenBytes + m.plug.WrittenBytes, 0u);
}

// The connector's name for its bus; one on two cards refused, naming both;
// a write where the EDID names a monitor only with --allow-ddc-write.
TEST(CliDdc, PortByConnectorAndWritesToAMonitor)
{
    Monitors m;
    m.bed.AddAdapter({6, "nouveau", I2cFunctionality::Plain, {}});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.bin"));
    const QByteArray next = Bytes(RandomBytes(256, 51));
    struct Case {
        const char* what;
        QStringList args;
        int code;
        const char* says;
        const Eeprom* written; // the chip that holds `next` after it; none: neither changed
    };
    const auto on = [&](const char* port, QStringList more) {
        return QStringList{QStringLiteral("--port"), QLatin1String(port), QStringLiteral("--chip"), QStringLiteral("AT24C02")} + more;
    };
    const Case cases[] = {
        {"read by the connector", on("HDMI-A-1", {QStringLiteral("read"), file}), 0, "", nullptr},
        {"read by the card's connector", on("card0-HDMI-A-1", {QStringLiteral("read"), file}), 0, "", nullptr},
        {"a monitor: refused", on("HDMI-A-1", {QStringLiteral("write"), file}), 2,
         "i2c-4 (i915 gmbus dpb) is the DDC of card0-HDMI-A-1, where the monitor DELL U2415 answers: a monitor's EEPROM is "
         "often write-protected or shared with the monitor's own controller (a dummy plug is the usual target); give "
         "--allow-ddc-write if the AT24C02 on it is what you mean to write; nothing was written",
         nullptr},
        {"a monitor by its device: refused", on("/dev/i2c-4", {QStringLiteral("write"), file}), 2, "--allow-ddc-write", nullptr},
        {"a dummy plug: no EDID names a monitor", on("DP-1", {QStringLiteral("write"), file}), 0, "", &m.plug},
        {"a monitor, asked for", on("HDMI-A-1", {QStringLiteral("--allow-ddc-write"), QStringLiteral("write"), file}), 0, "", &m.monitor},
        {"a connector without a ddc link", on("eDP-1", {QStringLiteral("read"), file}), 1, "eDP-1", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QByteArray monitorHeld = Memory(m.monitor), plugHeld = Memory(m.plug);
        WriteFile(file, next);
        const Result r = Cli(k.args);
        EXPECT_EQ(r.code, k.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(k.says))) << r.err.toStdString();
        EXPECT_EQ(Memory(m.monitor), k.written == &m.monitor ? next : monitorHeld);
        EXPECT_EQ(Memory(m.plug), k.written == &m.plug ? next : plugHeld);
        if (std::string(k.what).rfind("read", 0) == 0) {
            EXPECT_EQ(ReadFile(file), monitorHeld);
        }
    }
    m.bed.AddConnector("card1", "HDMI-A-1", 6);
    const Result r = Cli(on("HDMI-A-1", {QStringLiteral("read"), file}));
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("HDMI-A-1 is a connector of card0 (/dev/i2c-4) and of card1 (/dev/i2c-6): give "
                                              "card0-HDMI-A-1 or card1-HDMI-A-1")))
        << r.err.toStdString();
    EXPECT_EQ(Cli(on("card1-HDMI-A-1", {QStringLiteral("read"), file})).code, 1); // nothing on i2c-6
}

// Blocks 2 and 3 of an EDID stand in segment 1: written to 0x30 first.
TEST(CliDdc, AnEdidPast256BytesThroughTheSegmentPointer)
{
    I2cTestbed bed;
    EmulatedI2cAdapter& a = bed.AddAdapter({4, "i915 gmbus dpb", I2cFunctionality::Plain, {}});
    const QByteArray low = Edid("LG HDR 4K", 3) + Bytes(RandomBytes(128, 52));
    const QByteArray high = Bytes(RandomBytes(256, 53));
    Hold(a.AddChip("AT24C02"), low);
    Hold(a.AddChip("AT24C02", 0x58), high);
    I2cAdapter adapter;
    ASSERT_EQ(adapter.Open(QStringLiteral("/dev/i2c-4")), 0);
    QByteArray edid;
    EXPECT_EQ(ReadEdid(adapter, edid), ENXIO); // no segment pointer answers
    a.AddEdidSegment(1, 0x58);
    ASSERT_EQ(ReadEdid(adapter, edid), 0);
    EXPECT_EQ(edid, low + high);
    EXPECT_EQ(MonitorName(edid), QStringLiteral("LG HDR 4K"));
    Hold(*a.Bus().Chips()[0], QByteArray(128, '\x5A'));
    EXPECT_EQ(ReadEdid(adapter, edid), EINVAL); // no EDID header
}
