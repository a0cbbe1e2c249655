// The window through a Linux I2C adapter: Hardware > Linux I2C adapter, the
// adapter chosen in the port box, a read and a write, and what it refuses.
#include "app/FormFixture.h"
#include "support/I2cTestbed.h"
#include "support/ProbeCases.h"
#include "support/UmockdevPreload.h"

#include <QRegularExpression>
#include <QSettings>

namespace {

class I2cForm : public Form {
protected:
    void ChooseAdapter(TForm1& f, const QString& device)
    {
        WayItem(f, "i2c").trigger();
        f.ComboBox1->setEditText(device);
        f.Button3Click();
    }
};

}  // namespace

TEST_F(I2cForm, ReadAndWriteThroughAnAdapter)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    I2cTestbed bed;
    EmulatedI2cAdapter& adapter = bed.AddAdapter({1, "CP2112 SMBus Bridge", I2cFunctionality::Plain, {2, 512, 61, true}});
    Eeprom& chip = adapter.AddChip("AT24C16A");
    chip.WriteCycleUs = 2000;
    const auto start = RandomBytes(2048, 70);
    std::copy(start.begin(), start.end(), chip.Memory.begin());

    TForm1 f(prompter);
    f.N24C161Click();
    // The port box offers the adapter, with its name in the hover text.
    const int item = f.ComboBox1->findText(QStringLiteral("/dev/i2c-1"));
    ASSERT_GE(item, 0);
    EXPECT_TRUE(f.ComboBox1->itemData(item, Qt::ToolTipRole).toString().contains(QStringLiteral("CP2112 SMBus Bridge")));
    ChooseAdapter(f, QStringLiteral("/dev/i2c-1"));
    ASSERT_TRUE(Connected(f)) << (prompter.boxes.empty() ? std::string() : prompter.boxes[0].text.toStdString());
    EXPECT_TRUE(WayItem(f, "i2c").isChecked());
    EXPECT_FALSE(f.ZT22951->isChecked());
    EXPECT_FALSE(f.TrackBar1->isEnabled()); // no gateway, no delay after its commands

    f.Button1Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Read complete"));
    EXPECT_EQ(PageBytes(f.Pages[0], 2048), start);

    const auto next = RandomBytes(2048, 71);
    FillPage(f.Pages[0], next);
    f.Button2Click();
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[1].text, QStringLiteral("Write complete"));
    EXPECT_EQ(chip.Memory, next);
}

// A monitor's DDC bus: the port box names the connector and the monitor,
// the connector's name connects, and a write asks first, saying why.
TEST_F(I2cForm, AMonitorsBusByItsConnectorAndAWriteAskedFirst)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    I2cTestbed bed;
    EmulatedI2cAdapter& adapter = bed.AddAdapter({4, "i915 gmbus dpb", I2cFunctionality::Plain, {}});
    Eeprom& chip = adapter.AddChip("AT24C02");
    chip.WriteCycleUs = 300;
    QByteArray edid(128, '\0');
    edid.replace(0, 8, QByteArray("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8));
    edid.replace(54, 18, QByteArray("\x00\x00\x00\xFC\x00", 5) + QByteArray("DELL U2415\n  "));
    std::copy(edid.begin(), edid.end(), chip.Memory.begin());
    bed.AddConnector("card0", "HDMI-A-1", 4);
    TForm1 f(prompter);
    f.N24C021Click();
    const int item = f.ComboBox1->findText(QStringLiteral("/dev/i2c-4"));
    ASSERT_GE(item, 0);
    EXPECT_TRUE(f.ComboBox1->itemData(item, Qt::ToolTipRole).toString().contains(QStringLiteral("DDC of card0-HDMI-A-1 (DELL U2415)")))
        << f.ComboBox1->itemData(item, Qt::ToolTipRole).toString().toStdString();
    ChooseAdapter(f, QStringLiteral("HDMI-A-1"));
    ASSERT_TRUE(Connected(f)) << (prompter.boxes.empty() ? std::string() : prompter.boxes[0].text.toStdString());
    f.Button1Click();
    const auto held = chip.Memory;
    ASSERT_EQ(PageBytes(f.Pages[0], 256), held) << (prompter.boxes.empty() ? std::string() : prompter.boxes.back().text.toStdString());
    const auto next = RandomBytes(256, 74);
    FillPage(f.Pages[0], next);
    prompter.questions.clear();
    f.Button2Click(); // answered No
    ASSERT_FALSE(prompter.questions.empty());
    EXPECT_TRUE(prompter.questions[0].startsWith(QStringLiteral(
        "I2c-4 (i915 gmbus dpb) is the DDC of card0-HDMI-A-1, where the monitor DELL U2415 answers: a monitor's EEPROM is often "
        "write-protected")))
        << prompter.questions[0].toStdString();
    EXPECT_TRUE(prompter.questions[0].endsWith(QStringLiteral("Write to it anyway?"))) << prompter.questions[0].toStdString();
    EXPECT_EQ(chip.Memory, held);
    prompter.confirmAnswers = {true, true};
    f.Button2Click();
    EXPECT_EQ(chip.Memory, next);
}

// A PC's own SMBus, where the command line needs --allow-smbus-write: the
// window asks instead, saying why. No sends nothing; Yes goes on for that
// command and the next asks again. A read of a chip of one address byte
// asks nothing; one of two address bytes (set there by a write) asks.
TEST_F(I2cForm, APcSmbusAsksBeforeAWriteAndGoesOnOnlyOnYes)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    I2cTestbed bed;
    EmulatedAdapterOptions pc;
    pc.Number = 0;
    pc.Name = "SMBus I801 adapter at efa0";
    pc.Functionality = I2cFunctionality::SmbusI2cBlock;
    EmulatedI2cAdapter& adapter = bed.AddAdapter(pc);
    Eeprom& small = adapter.AddChip("AT24C02");
    pc.Number = 5;
    pc.Name = "SMBus PIIX4 adapter port 0 at 0b00";
    EmulatedI2cAdapter& other = bed.AddAdapter(pc);
    Eeprom& large = other.AddChip("AT24C64");
    small.WriteCycleUs = large.WriteCycleUs = 300;
    const auto held = RandomBytes(256, 75);
    std::copy(held.begin(), held.end(), small.Memory.begin());
    const auto heldLarge = RandomBytes(8192, 76);
    std::copy(heldLarge.begin(), heldLarge.end(), large.Memory.begin());
    TForm1 f(prompter);
    f.N24C021Click();
    ChooseAdapter(f, QStringLiteral("i2c-0"));
    ASSERT_TRUE(Connected(f)) << (prompter.boxes.empty() ? std::string() : prompter.boxes[0].text.toStdString());

    f.Button1Click();
    EXPECT_TRUE(prompter.questions.empty()) << prompter.questions[0].toStdString();
    ASSERT_EQ(PageBytes(f.Pages[0], 256), held);

    const auto next = RandomBytes(256, 77);
    FillPage(f.Pages[0], next);
    prompter.boxes.clear();
    const uint64_t calls = adapter.Counters().Total().Calls;
    f.Button2Click(); // answered No
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0],
              QStringLiteral("I2c-0 (SMBus I801 adapter at efa0) is a PC's own SMBus, where memory modules keep their SPD and "
                             "other devices sit: a write meant for one chip can change another, and a changed SPD can leave a "
                             "machine that does not start.\n\nIs the AT24C02 on it the chip you mean to write? Write anyway?"));
    EXPECT_EQ(prompter.questionTitles[0], QStringLiteral("Write Chip"));
    EXPECT_TRUE(prompter.boxes.empty()); // no refusal naming a command-line option
    EXPECT_EQ(adapter.Counters().Total().Calls, calls);
    EXPECT_EQ(small.Memory, held);

    prompter.confirmAnswers = {true, true}; // this bus, then the write's own question where it is asked
    f.Button2Click();
    ASSERT_GE(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[1], prompter.questions[0]);
    ASSERT_FALSE(prompter.boxes.empty());
    EXPECT_EQ(prompter.boxes.back().text, QStringLiteral("Write complete"));
    EXPECT_EQ(small.Memory, next);

    // Yes held for that command only.
    FillPage(f.Pages[0], held);
    prompter.confirmAnswers.clear();
    const size_t asked = prompter.questions.size();
    f.Button2Click();
    ASSERT_EQ(prompter.questions.size(), asked + 1);
    EXPECT_EQ(prompter.questions.back(), prompter.questions[0]);
    EXPECT_EQ(small.Memory, next);

    // Two address bytes: a read sets them by a write, so it asks too.
    f.Button3Click();
    f.N24C641Click();
    ChooseAdapter(f, QStringLiteral("i2c-5"));
    ASSERT_TRUE(Connected(f));
    prompter.questions.clear();
    const uint64_t before = other.Counters().Total().Calls;
    f.Button1Click(); // answered No
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_TRUE(prompter.questions[0].startsWith(QStringLiteral(
        "I2c-5 (SMBus PIIX4 adapter port 0 at 0b00) has SMBus transfers only, no plain I2C: the AT24C64 takes two address bytes")))
        << prompter.questions[0].toStdString();
    EXPECT_TRUE(prompter.questions[0].endsWith(QStringLiteral("Is the AT24C64 on it the chip you mean to read? Read anyway?")))
        << prompter.questions[0].toStdString();
    EXPECT_EQ(other.Counters().Total().Calls, before);
    prompter.confirmAnswers = {true};
    f.Button1Click();
    EXPECT_EQ(PageBytes(f.Pages[0], 8192), heldLarge);
}

TEST_F(I2cForm, WhatAnAdapterCannotDoIsRefusedAndAMissingChipNamed)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    I2cTestbed bed;
    EmulatedI2cAdapter& adapter = bed.AddAdapter();
    TForm1 f(prompter);
    f.X24C011Click();
    ChooseAdapter(f, QStringLiteral("i2c-1"));
    ASSERT_TRUE(Connected(f));
    const uint64_t calls = adapter.Counters().Total().Calls;
    f.Button1Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(QStringLiteral("The X24C01 cannot be reached through an I2C adapter")))
        << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(adapter.Counters().Total().Calls, calls); // nothing sent

    // No chip on the bus: said as such, not read as FF.
    f.N24C021Click();
    prompter.boxes.clear();
    f.Button1Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(f.StaticText1->text().contains(QStringLiteral("no chip answers at 0x50 on i2c-1 (Burnwick test adapter)")))
        << f.StaticText1->text().toStdString();

    // A serial port with the adapter chosen, and the other way round, say which to choose.
    f.ZT22951->trigger();
    f.ComboBox1->setEditText(QStringLiteral("/dev/i2c-1"));
    prompter.boxes.clear();
    f.Button3Click();
    EXPECT_TRUE(Disconnected(f));
    EXPECT_TRUE(f.StaticText1->text().contains(QStringLiteral("choose Hardware > Linux I2C adapter"))) << f.StaticText1->text().toStdString();
}

// A loose clip: the status line counts the transfers tried again, after
// the read's note; a place that keeps failing is named in the adapter's
// words, without the gateway's; a blank chip that answered is blank.
TEST_F(I2cForm, ALooseClipIsRetriedAndNamed)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    I2cTestbed bed;
    EmulatedAdapterOptions options;
    // Reads of 32 bytes, one a call: the places the loose contact's faults fall are laid for that.
    options.Quirks.MaxReadLen = 32;
    options.Quirks.MaxMessages = 2;
    EmulatedI2cAdapter& adapter = bed.AddAdapter(options);
    Eeprom& chip = adapter.AddChip("AT24C16A");
    chip.WriteCycleUs = 600;
    TForm1 f(prompter);
    f.N24C161Click();
    ChooseAdapter(f, QStringLiteral("i2c-1"));
    ASSERT_TRUE(Connected(f));
    f.Button1Click();
    EXPECT_TRUE(f.StaticText1->text().startsWith(QStringLiteral("Every byte reads FF: the chip answers, and it is blank")))
        << f.StaticText1->text().toStdString();

    const auto held = RandomBytes(2048, 72);
    std::copy(held.begin(), held.end(), chip.Memory.begin());
    adapter.Bus().NackOneIn = 10;
    adapter.Bus().NackSalt = 3;
    f.Button1Click();
    EXPECT_EQ(PageBytes(f.Pages[0], 2048), held);
    EXPECT_GT(adapter.Bus().InjectedNacks, 0u);
    EXPECT_TRUE(f.StaticText1->text().contains(QRegularExpression(QStringLiteral("\\d+ transfers? retried$"))))
        << f.StaticText1->text().toStdString();
    adapter.Bus().NackOneIn = 20;
    const auto next = RandomBytes(2048, 73);
    FillPage(f.Pages[0], next);
    prompter.boxes.clear();
    f.Button2Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Write complete"));
    EXPECT_EQ(chip.Memory, next);
    EXPECT_TRUE(f.StaticText1->text().contains(QRegularExpression(QStringLiteral("\\d+ transfers? retried$"))))
        << f.StaticText1->text().toStdString();

    adapter.Bus().NackOneIn = 0;
    chip.RefuseAt = 0x345;
    prompter.boxes.clear();
    f.Button1Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(
        QStringLiteral("Read failed on i2c-1 (Burnwick test adapter) at address 0x0340, 832 of 2048 bytes read before it: the "
                       "contact to the chip at 0x53 on i2c-1 (Burnwick test adapter) is unstable")))
        << prompter.boxes[0].text.toStdString();
    EXPECT_TRUE(f.StaticText1->text().contains(QStringLiteral("is unstable"))) << f.StaticText1->text().toStdString();
}

// Tools > Identify Chip through the adapter lists what the command line
// does: a blank chip alone at 0x50 may be any row that answers there; an
// adapter with SMBus only says what it cannot show. Neither is offered.
TEST_F(I2cForm, IdentifyChipListsEveryRowThatFits)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    I2cTestbed bed;
    bed.AddAdapter().AddChip("AT24C64");
    EmulatedAdapterOptions smbus;
    smbus.Number = 2;
    smbus.Functionality = I2cFunctionality::SmbusI2cBlock;
    Eeprom& large = bed.AddAdapter(smbus).AddChip("AT24C64");
    const auto held = RandomBytes(8192, 72);
    std::copy(held.begin(), held.end(), large.Memory.begin());
    TForm1 f(prompter);
    struct Case {
        const char* port;
        const char* says;
        std::set<std::string> rows; // at least these
    };
    for (const Case& k : {Case{"i2c-1", "Cannot tell: every byte reads FF: the chip is blank", kBlankAt0x50},
                          Case{"i2c-2", "has SMBus transfers only, where two address bytes are set by a write", {"AT24C64", "AT24C512"}}}) {
        SCOPED_TRACE(k.port);
        ChooseAdapter(f, QLatin1String(k.port));
        ASSERT_TRUE(Connected(f));
        prompter.boxes.clear();
        prompter.questions.clear();
        f.IdentifyChip1->trigger();
        EXPECT_TRUE(prompter.questions.empty());
        ASSERT_FALSE(prompter.boxes.empty());
        const QString text = prompter.boxes.back().text;
        EXPECT_TRUE(text.contains(QLatin1String(k.says))) << text.toStdString();
        const std::set<std::string> listed = ProbeListed(text);
        for (const std::string& row : k.rows)
            EXPECT_EQ(listed.count(row), 1u) << row << "\n" << text.toStdString();
        if (std::string(k.port) == "i2c-1") {
            EXPECT_EQ(OfTheTwenty(listed), kBlankAt0x50) << text.toStdString();
        }
        f.Button3Click(); // disconnect
    }
    EXPECT_EQ(large.Memory, held);
}

int main(int argc, char** argv)
{
    PreloadUmockdev(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's settings in a folder of the run's own, never the user's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
