// The Batch window in the real main window, against the gateway simulator:
// opened through Tools, a job chosen and previewed, units run with Next as
// chips are swapped, Stop between chips and in the middle of one, the
// counters and the ledger's list.
#include "FormFixture.h"

#include "app/BatchWindow.h"

#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

QString T(const char* s) { return QCoreApplication::translate("BatchWindow", s); }

// An SFP module's base page with its identifier, and a job stamping a
// serial number into it, its checksums put right by the shipped map.
QByteArray SfpImage()
{
    QByteArray b(256, '\0');
    b[0] = 3;
    b[0x14] = 'A';
    return b;
}

QString WriteJob(const QTemporaryDir& dir, const QString& name, const QString& fields)
{
    WriteFile(dir.filePath(QStringLiteral("sfp.bin")), SfpImage());
    const QString path = dir.filePath(name);
    WriteFile(path, QStringLiteral(R"({"chip": "AT24C02", "image": "sfp.bin", "map": "sff8472-a0", "ledger": "ledger.sqlite",
                                      "log": "units.jsonl", "fields": [%1]})")
                        .arg(fields)
                        .toUtf8());
    return path;
}

const char* const kSerial = R"({"name": "serial", "at": "44", "kind": "ascii-decimal", "length": 16, "pad": " ", "align": "left",
                                "start": 1000, "last": 999999})";

QString CellText(QTableWidget* t, int row, int column) { return t->item(row, column) ? t->item(row, column)->text() : QString(); }

class BatchForm : public Form {
protected:
    static bool WaitFor(const std::function<bool()>& p) { return QTest::qWaitFor(p, 60000); }
    void SetUp() override
    {
        Form::SetUp();
        rig.Start();
    }
    // The window opened as a user opens it: Tools > Batch...
    BatchWindow& Open(TForm1& f)
    {
        f.Batch1->trigger();
        EXPECT_NE(f.Batch, nullptr);
        EXPECT_TRUE(f.Batch->isVisible());
        return *f.Batch;
    }
    // The job chosen in its dialog, and the ledger read for the preview and the list.
    void Choose(BatchWindow& w, const QString& job)
    {
        prompter.openAnswers = {job};
        QTest::mouseClick(w.ChooseJob1, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return !w.Reading(); }));
    }
    // A fresh chip on the clip: another module's blank EEPROM.
    void PutOnNewChip()
    {
        rig.pty.WaitQuiet();
        std::lock_guard<std::mutex> lock(rig.pty.Mutex());
        std::fill(rig.sim.Chip().Memory.begin(), rig.sim.Chip().Memory.end(), 0xFF);
    }
    QByteArray Chip()
    {
        const std::vector<uint8_t> m = rig.Memory();
        return QByteArray(reinterpret_cast<const char*>(m.data()), int(m.size()));
    }
    PtyRig rig{"AT24C02", 0};
    QTemporaryDir dir;
};

}  // namespace

TEST_F(BatchForm, AJobIsPreviewedAndWhatCannotBeUsedIsSaid)
{
    TForm1 f(prompter);
    f.show();
    BatchWindow& w = Open(f);
    EXPECT_FALSE(w.Run1->isEnabled()); // no job yet

    const QString job = WriteJob(dir, QStringLiteral("job.json"), QLatin1String(kSerial));
    Choose(w, job);
    ASSERT_TRUE(prompter.boxes.empty()) << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(w.JobFile1->text(), job);
    EXPECT_TRUE(w.Run1->isEnabled());
    // A heading, then the next three units; the first counts from the field's start.
    ASSERT_EQ(w.Preview1->topLevelItemCount(), 4);
    QTreeWidgetItem* first = w.Preview1->topLevelItem(1);
    EXPECT_EQ(first->text(0), T("Unit %1").arg(1));
    EXPECT_EQ(first->child(0)->text(1), QStringLiteral("0x0044"));
    EXPECT_EQ(first->child(0)->text(2), QStringLiteral("1000"));
    EXPECT_EQ(first->child(0)->text(3), QStringLiteral("31 30 30 30 20 20 20 20 20 20 20 20 20 20 20 20"));
    EXPECT_EQ(w.Preview1->topLevelItem(3)->child(0)->text(2), QStringLiteral("1002"));
    // The serial's bytes, and both checksums after the fix, which agree.
    QStringList rows;
    for (int i = 0; i < first->childCount(); ++i)
        rows << first->child(i)->text(0) + QLatin1Char('|') + first->child(i)->text(1) + QLatin1Char('|') + first->child(i)->text(3);
    EXPECT_TRUE(rows.contains(T("changes") + QStringLiteral("|0x0044-0x0053|") + T("becomes %1").arg(QStringLiteral("31 30 30 30 20 20 20 20 20 20 20 20 20 20 20 20"))))
        << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rows.contains(T("checksum %1 (%2)").arg(QStringLiteral("CC_EXT"), QStringLiteral("sum8")) + QStringLiteral("|0x005F|") + T("agrees")))
        << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w.LedgerText1->text(), T("The ledger %1 is not there yet: no unit was drawn.").arg(dir.filePath(QStringLiteral("ledger.sqlite"))));

    // A field on the map's checksum: refused in a box saying why; the job shown stays.
    const QString bad = WriteJob(dir, QStringLiteral("bad.json"),
                                 QStringLiteral(R"({"name": "serial", "at": "5F", "kind": "int", "length": 1, "start": 1, "last": 9})"));
    Choose(w, bad);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].title, Tr8(Texts::TitleError));
    EXPECT_TRUE(prompter.boxes[0].text.contains(bad)) << prompter.boxes[0].text.toStdString();
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("CC_EXT"))) << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(w.JobFile1->text(), job);
    EXPECT_EQ(w.CurrentJob().File, job);
    EXPECT_EQ(w.Preview1->topLevelItem(1)->child(0)->text(2), QStringLiteral("1000"));
    // The dialog offered the job shown.
    EXPECT_EQ(prompter.jobOffers.back(), job);

    // A port that is not there: said as Connect says it, and the window is itself again.
    f.ComboBox1->setEditText(dir.filePath(QStringLiteral("no-such-port")));
    QTest::mouseClick(w.Run1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !w.Running() && !w.Reading(); }));
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[1].title, Tr8(Texts::TitleError));
    EXPECT_TRUE(prompter.boxes[1].text.contains(QStringLiteral("no-such-port"))) << prompter.boxes[1].text.toStdString();
    EXPECT_FALSE(f.Busy());
    EXPECT_TRUE(w.Run1->isEnabled());
    EXPECT_FALSE(w.Stop1->isEnabled());
    EXPECT_EQ(w.Ledger1->rowCount(), 0);
}

// On the gateway the way cannot see a chip put on: Next says it is. The
// chip in hand, still the unit just written, is not programmed again.
TEST_F(BatchForm, UnitsRunWithNextAsChipsAreSwapped)
{
    TForm1 f(prompter);
    f.N24C021Click();
    ShowAndConnect(f, rig);
    const auto pagesBefore = PageBytes(f.Pages[0], 256);
    BatchWindow& w = Open(f);
    Choose(w, WriteJob(dir, QStringLiteral("job.json"), QLatin1String(kSerial)));
    w.Units1->setValue(2);
    PutOnNewChip();
    QTest::mouseClick(w.Run1, Qt::LeftButton);
    // The main window lets go of the port and takes no command meanwhile.
    EXPECT_TRUE(f.Busy());
    EXPECT_FALSE(f.PortOpen());
    EXPECT_FALSE(w.Run1->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return w.Next1->isEnabled(); })) << w.Status1->text().toStdString();
    EXPECT_EQ(w.Status1->text(), T("Unit %1: put the chip on and press Next.").arg(1));
    QTest::mouseClick(w.Next1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return w.Done1->text() == T("Done: %1").arg(1); })) << w.Status1->text().toStdString();
    EXPECT_EQ(w.Verdict1->text(), T("PASS"));
    EXPECT_EQ(w.Left1->text(), T("Left: %1").arg(1));
    EXPECT_EQ(Chip().mid(0x44, 16), QByteArray("1000            "));
    // The preview goes on from the ledger.
    ASSERT_TRUE(WaitFor([&] { return !w.Reading(); }));
    EXPECT_EQ(w.Preview1->topLevelItem(1)->child(0)->text(2), QStringLiteral("1001"));

    // Next with the same chip still on: said, not written, asked again.
    ASSERT_TRUE(WaitFor([&] { return w.Next1->isEnabled(); }));
    QTest::mouseClick(w.Next1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return w.Next1->isEnabled(); }));
    EXPECT_EQ(w.Done1->text(), T("Done: %1").arg(1));
    EXPECT_EQ(Chip().mid(0x44, 16), QByteArray("1000            "));

    // Return, as at the terminal: the button has the keys while it waits.
    PutOnNewChip();
    QTest::keyClick(w.Next1, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !w.Running() && !w.Reading(); })) << w.Status1->text().toStdString();
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(Chip().mid(0x44, 16), QByteArray("1001            "));
    for (auto [label, text] : {std::pair{w.Done1, T("Done: %1").arg(2)}, {w.Failed1, T("Failed: %1").arg(0)},
                               {w.Void1, T("Void: %1").arg(0)}, {w.Left1, T("Left: %1").arg(0)}})
        EXPECT_EQ(label->text(), text);
    EXPECT_TRUE(w.Status1->text().startsWith(T("The batch is over: every unit asked for ran."))) << w.Status1->text().toStdString();
    // The ledger's list: both units done, with their numbers and station.
    ASSERT_EQ(w.Ledger1->rowCount(), 2);
    EXPECT_EQ(CellText(w.Ledger1, 0, 1), QStringLiteral("serial 1000"));
    EXPECT_EQ(CellText(w.Ledger1, 1, 1), QStringLiteral("serial 1001"));
    EXPECT_EQ(CellText(w.Ledger1, 1, 2), T("done"));
    EXPECT_TRUE(CellText(w.Ledger1, 1, 4).endsWith(rig.Device())) << CellText(w.Ledger1, 1, 4).toStdString();
    // The main window has its port back, and its pages as they were.
    EXPECT_FALSE(f.Busy());
    EXPECT_TRUE(Connected(f));
    EXPECT_EQ(PageBytes(f.Pages[0], 256), pagesBefore);
}

// Stop while a chip is waited for ends the batch at once, drawing nothing;
// Stop twice in the middle of a chip stops after the page on the bus, the
// unit recorded void.
TEST_F(BatchForm, StopBetweenChipsAndInTheMiddleOfOne)
{
    TForm1 f(prompter);
    f.N24C021Click();
    f.ComboBox1->setEditText(rig.Device());
    f.show();
    BatchWindow& w = Open(f);
    Choose(w, WriteJob(dir, QStringLiteral("job.json"), QLatin1String(kSerial)));
    w.Units1->setValue(5);
    QTest::mouseClick(w.Run1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return w.Next1->isEnabled(); })) << w.Status1->text().toStdString();
    QTest::mouseClick(w.Stop1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !w.Running() && !w.Reading(); }));
    EXPECT_TRUE(w.Status1->text().startsWith(T("The batch was stopped."))) << w.Status1->text().toStdString();
    EXPECT_EQ(w.Ledger1->rowCount(), 0);
    EXPECT_EQ(w.Left1->text(), T("Left: %1").arg(5));
    EXPECT_FALSE(f.Busy());
    EXPECT_FALSE(f.PortOpen()); // as it was before the run

    // A line at the gateway's pace and a pause after each command, so that
    // the write takes its time.
    rig.pty.Baud = 250000;
    f.TrackBar1->setValue(1);
    PutOnNewChip();
    QTest::mouseClick(w.Run1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return w.Next1->isEnabled(); }));
    bool stopped = false;
    QObject::connect(w.Progress1, &QProgressBar::valueChanged, &w, [&](int) {
        if (!stopped && w.Status1->text() == T("Unit %1: %2.").arg(1).arg(T("writing"))) {
            stopped = true;
            QTest::mouseClick(w.Stop1, Qt::LeftButton);
            QTest::mouseClick(w.Stop1, Qt::LeftButton);
        }
    });
    QTest::mouseClick(w.Next1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !w.Running() && !w.Reading(); })) << w.Status1->text().toStdString();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(w.Void1->text(), T("Void: %1").arg(1));
    EXPECT_EQ(w.Done1->text(), T("Done: %1").arg(0));
    EXPECT_EQ(w.Verdict1->text(), T("FAIL"));
    ASSERT_EQ(w.Ledger1->rowCount(), 1);
    EXPECT_EQ(CellText(w.Ledger1, 0, 2), T("void"));
    EXPECT_FALSE(CellText(w.Ledger1, 0, 5).isEmpty());
    // Stopped after a page: the chip holds some of the unit, not all of it.
    EXPECT_NE(Chip(), QByteArray(256, char(0xFF)));
    EXPECT_NE(Chip().mid(0x40, 0x20), SfpImage().mid(0x40, 0x20));
}

// A job whose image changed since its first unit runs only as a new job,
// and only when the user says so; its numbers go on from the ledger.
TEST_F(BatchForm, AChangedJobIsAskedAboutBeforeItRuns)
{
    TForm1 f(prompter);
    f.N24C021Click();
    f.ComboBox1->setEditText(rig.Device());
    f.show();
    BatchWindow& w = Open(f);
    const QString job = WriteJob(dir, QStringLiteral("job.json"), QLatin1String(kSerial));
    Choose(w, job);
    w.Units1->setValue(1);
    PutOnNewChip();
    QTest::mouseClick(w.Run1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return w.Next1->isEnabled(); }));
    QTest::mouseClick(w.Next1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !w.Running() && !w.Reading(); })) << w.Status1->text().toStdString();
    ASSERT_EQ(w.Done1->text(), T("Done: %1").arg(1));

    QByteArray image = SfpImage();
    image[0x14] = 'B';
    WriteFile(dir.filePath(QStringLiteral("sfp.bin")), image);
    Choose(w, job);
    EXPECT_EQ(w.Preview1->topLevelItem(1)->child(0)->text(2), QStringLiteral("1001"));
    prompter.confirmAnswers = {false, true};
    QTest::mouseClick(w.Run1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !w.Running() && prompter.questions.size() == 1; }));
    EXPECT_TRUE(prompter.questions[0].contains(QStringLiteral("image"))) << prompter.questions[0].toStdString();
    EXPECT_EQ(w.Status1->text(), T("The batch was not run: the job changed since its first unit."));
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.boxes[0].text.toStdString();

    PutOnNewChip();
    QTest::mouseClick(w.Run1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return w.Next1->isEnabled(); })) << w.Status1->text().toStdString();
    EXPECT_EQ(prompter.questions.size(), 2u);
    QTest::mouseClick(w.Next1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !w.Running() && !w.Reading(); })) << w.Status1->text().toStdString();
    EXPECT_EQ(w.Done1->text(), T("Done: %1").arg(1));
    EXPECT_EQ(Chip().mid(0x44, 4), QByteArray("1001"));
    EXPECT_EQ(Chip()[0x14], 'B');
}

// A chip that takes no write (its WP pin held high) fails at the read-back:
// FAIL with the step and the cause, counted, in the ledger's list with why,
// and the batch stops there when asked to.
TEST_F(BatchForm, AFailedUnitIsSaidAndStopsTheBatchWhenAsked)
{
    TForm1 f(prompter);
    f.N24C021Click();
    f.ComboBox1->setEditText(rig.Device());
    f.show();
    BatchWindow& w = Open(f);
    Choose(w, WriteJob(dir, QStringLiteral("job.json"), QLatin1String(kSerial)));
    w.Units1->setValue(3);
    w.StopOnFail1->setChecked(true);
    PutOnNewChip();
    {
        std::lock_guard<std::mutex> lock(rig.pty.Mutex());
        rig.sim.Chip().WriteProtect = true;
    }
    QTest::mouseClick(w.Run1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return w.Next1->isEnabled(); }));
    QTest::mouseClick(w.Next1, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !w.Running() && !w.Reading(); })) << w.Status1->text().toStdString();
    EXPECT_EQ(w.Verdict1->text(), T("FAIL"));
    EXPECT_TRUE(w.VerdictText1->text().contains(T("Failed at %1: %2").arg(QStringLiteral("read back"), QString()))) << w.VerdictText1->text().toStdString();
    EXPECT_EQ(w.Failed1->text(), T("Failed: %1").arg(1));
    EXPECT_EQ(w.Left1->text(), T("Left: %1").arg(2));
    EXPECT_TRUE(w.Status1->text().startsWith(T("The batch stopped after a failed unit."))) << w.Status1->text().toStdString();
    ASSERT_EQ(w.Ledger1->rowCount(), 1);
    EXPECT_EQ(CellText(w.Ledger1, 0, 2), T("failed"));
    EXPECT_TRUE(CellText(w.Ledger1, 0, 5).startsWith(QStringLiteral("read back: "))) << CellText(w.Ledger1, 0, 5).toStdString();
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.boxes[0].text.toStdString();
}
