// The Batch window through the CH341A: the way sees each chip put on and
// taken off, so no Next is asked for; the chip just written, put back, is
// left alone; Stop while the chip is waited for ends the batch.
#include "app/BatchWindow.h"
#include "app/FormFixture.h"
#include "support/I2cTestbed.h"

#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>

namespace {

QString T(const char* s) { return QCoreApplication::translate("BatchWindow", s); }

class Ch341BatchForm : public Form {
protected:
    void TearDown() override
    {
        QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).remove(QStringLiteral("Hardware"));
        Form::TearDown();
    }
    static bool WaitFor(const std::function<bool()>& p) { return QTest::qWaitFor(p, 60000); }
};

}  // namespace

TEST_F(Ch341BatchForm, ChipsSeenOnAndOffWithoutNext)
{
    I2cTestbed bed;
    EmulatedCh341& board = bed.AddCh341();
    Eeprom& chip = board.AddChip("AT24C02");
    chip.WriteCycleUs = 300;
    chip.Present = false; // the clip is empty as the run starts
    auto bus = [&](const std::function<void()>& change) { board.WithBus([&](I2cBus&) { change(); }); };

    QTemporaryDir dir;
    QByteArray image(256, '\0');
    image[0] = 3;
    WriteFile(dir.filePath(QStringLiteral("sfp.bin")), image);
    const QString job = dir.filePath(QStringLiteral("job.json"));
    WriteFile(job, QByteArray(R"({"chip": "AT24C02", "image": "sfp.bin", "map": "sff8472-a0", "ledger": "ledger.sqlite",
        "fields": [{"name": "serial", "at": "44", "kind": "ascii-decimal", "length": 16, "pad": " ", "align": "left",
                    "start": 1000, "last": 999999}]})"));

    TForm1 f(prompter);
    f.N24C021Click();
    WayItem(f, "ch341a").trigger();
    f.show();
    f.Batch1->trigger();
    BatchWindow& w = *f.Batch;
    prompter.openAnswers = {job};
    QTest::mouseClick(w.ChooseJob1, Qt::LeftButton);
    w.Units1->setValue(3);
    QTest::mouseClick(w.Run1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return w.Status1->text() == T("Unit %1: put the chip on.").arg(1); })) << w.Status1->text().toStdString();
    EXPECT_FALSE(w.Next1->isEnabled());
    bus([&] { chip.Present = true; });
    ASSERT_TRUE(WaitFor([&] { return w.Done1->text() == T("Done: %1").arg(1); })) << w.Status1->text().toStdString();
    EXPECT_EQ(w.Verdict1->text(), T("PASS"));
    ASSERT_TRUE(WaitFor([&] { return w.Status1->text() == T("Take the chip off, and put the next one on."); }));

    // Taken off and put back as it is: said, and not written again.
    bus([&] { chip.Present = false; });
    ASSERT_TRUE(WaitFor([&] { return w.Status1->text() == T("Unit %1: put the chip on.").arg(2); }));
    bus([&] { chip.Present = true; });
    ASSERT_TRUE(WaitFor([&] { return w.Status1->text() == T("The chip in hand reads as the unit just written: it is not programmed again. Put the next chip on."); }))
        << w.Status1->text().toStdString();
    bus([&] { chip.Present = false; });
    ASSERT_TRUE(WaitFor([&] { return w.Status1->text() == T("Unit %1: put the chip on.").arg(2); }));
    bus([&] {
        std::fill(chip.Memory.begin(), chip.Memory.end(), uint8_t(0xFF));
        chip.Present = true;
    });
    ASSERT_TRUE(WaitFor([&] { return w.Done1->text() == T("Done: %1").arg(2); })) << w.Status1->text().toStdString();
    std::vector<uint8_t> held;
    bus([&] { held = chip.Memory; });
    EXPECT_EQ(std::string(held.begin() + 0x44, held.begin() + 0x48), "1001");

    // Stop while the chip in hand is waited for to go: the batch ends there.
    ASSERT_TRUE(WaitFor([&] { return w.Status1->text() == T("Take the chip off, and put the next one on."); }));
    QTest::mouseClick(w.Stop1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !w.Running() && !w.Reading(); }));
    EXPECT_EQ(w.Left1->text(), T("Left: %1").arg(1));
    EXPECT_EQ(w.Ledger1->rowCount(), 2);
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.boxes[0].text.toStdString();
    EXPECT_FALSE(f.Busy());
}
