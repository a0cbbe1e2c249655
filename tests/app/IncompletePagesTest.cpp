// A page its last read or file did not fill, in the real window against the
// simulator: marked on its tab and in the status line, named by Write Chip's
// question (which asks before every write unless turned off), by Save, Save
// As and Write Changes; and unmarked by a whole read, a filling Open or a
// chip change.
#include "FormFixture.h"

#include "app/QtPrompter.h"
#include "base/Addresses.h"

#include <QMessageBox>
#include <QSettings>
#include <QTimer>

namespace {

// "6BA7–FFFF".
QString Runs(int from, int to) { return QStringLiteral("%1–%2").arg(from, 4, 16, QLatin1Char('0')).arg(to - 1, 4, 16, QLatin1Char('0')).toUpper(); }

// Where the mark on page `page`'s tab says the bytes not read begin; -1 for none.
int MarkedFrom(TForm1& f, int page)
{
    const QString tab = f.PageControl1->tabText(page);
    const QString caption = QStringLiteral("Page %1 (").arg(page + 1);
    if (!tab.startsWith(caption))
        return -1;
    bool ok = false;
    const int at = tab.mid(int(caption.size()), 4).toInt(&ok, 16);
    return ok ? at : -1;
}

// What the status line says of the page in front, once the error of the moment has gone.
QString StatusOfPage1(TForm1& f)
{
    f.PageControl1->setCurrentIndex(1);
    f.PageControl1->setCurrentIndex(0);
    return f.StaticText1->text();
}

}  // namespace

// A read stopped with Escape, in either read command, or failed: the page
// holds what was read before the stop, and is marked from there on.
TEST_F(Form, AStoppedReadIsMarkedAndWriteChipAsksFirst)
{
    PtyRig rig("AT24C64");
    const auto image = RandomBytes(8192, 51);
    rig.sim.Chip().Memory = image;
    rig.Start();
    TForm1 f(prompter);
    f.N24C641Click();
    ShowAndConnect(f, rig);
    struct Case {
        const char* what;
        void (TForm1::*command)();
        bool escape; // else a reply that never comes
    };
    const Case cases[] = {
        {"Read Chip, Escape", &TForm1::Button1Click, true},
        {"Read Chip Twice, Escape", &TForm1::ReadChipTwice1Click, true},
        {"Read Chip, no reply", &TForm1::Button1Click, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillPage(f.Pages[0], std::vector<uint8_t>(8192, 0x5A));
        f.MarkUnedited();
        if (!c.escape) {
            f.TrackBar1->setValue(1); // one command at a time: every byte before the failure is in its place
            std::lock_guard<std::mutex> lock(rig.pty.Mutex());
            rig.sim.NoReplyAt = rig.sim.ReadCommands + 300;
        }
        int calls = 0;
        f.OnProgress = [&](int) {
            if (c.escape && ++calls == 100)
                QCoreApplication::postEvent(f.RichEdit1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        };
        (f.*c.command)();
        f.OnProgress = nullptr;
        const int at = MarkedFrom(f, 0);
        ASSERT_GT(at, 0) << f.PageControl1->tabText(0).toStdString();
        ASSERT_LT(at, 8192);
        const auto page = PageBytes(f.Pages[0], 8192);
        for (int n = 0; n < 8192; ++n)
            ASSERT_EQ(page[size_t(n)], n < at ? image[size_t(n)] : 0x5A) << n;
        const QString said = U(Texts::MarkReadStopped).arg(Hex4(at), Runs(at, 8192));
        EXPECT_EQ(f.PageControl1->tabText(0), QStringLiteral("Page 1 (%1)").arg(U(Texts::MarkNotRead).arg(Runs(at, 8192))));
        EXPECT_EQ(f.PageControl1->tabToolTip(0), said);
        EXPECT_EQ(f.PageControl1->tabText(1), QStringLiteral("Page 2"));
        EXPECT_EQ(StatusOfPage1(f), U("Ч") + said.mid(1));
        f.PageControl1->setCurrentIndex(1); // the mark is page 1's alone
        EXPECT_FALSE(f.StaticText1->text().contains(Runs(at, 8192))) << f.StaticText1->text().toStdString();
        f.PageControl1->setCurrentIndex(0);
        if (!c.escape) {
            f.TrackBar1->setValue(0);
            ConnectTo(f, rig);
        }
    }

    // Write Chip, answered Cancel: one question names the bytes, the chip, the port and the runs not read; nothing is sent.
    const int at = MarkedFrom(f, 0);
    const QString paragraph = U(Texts::PageIncomplete).arg(1).arg(U(Texts::MarkReadStopped).arg(Hex4(at), Runs(at, 8192)));
    const auto packets = rig.Packets().size();
    prompter.boxes.clear();
    prompter.writeAnswers = {false};
    f.Button2Click();
    ASSERT_EQ(prompter.writeQuestions.size(), 1u);
    EXPECT_EQ(prompter.writeQuestions[0], Count(Texts::WriteChipQuestion, 8192).arg(QStringLiteral("1"), QStringLiteral("AT24C64"), rig.Device())
                                              + QStringLiteral("\n\n") + paragraph);
    EXPECT_EQ(prompter.writeTitles[0], QStringLiteral("Write Chip"));
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(rig.Packets().size(), packets);
    EXPECT_EQ(rig.Memory(), image);

    // Save As and Save say so and, answered No, write nothing; so does Write Changes.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("half.bin"));
    prompter.saveAnswers = {{file, 1}};
    f.Save1Click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], paragraph + QStringLiteral("\n\n") + U(Texts::SaveIncompleteQuestion));
    EXPECT_EQ(prompter.saveAnswers.size(), 1u); // no dialog came
    f.FileName = file;
    f.Save2Click();
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[1], prompter.questions[0]);
    EXPECT_FALSE(QFile::exists(file));
    f.WriteChanges1Click();
    ASSERT_EQ(prompter.questions.size(), 3u);
    EXPECT_TRUE(prompter.questions[2].startsWith(paragraph + QStringLiteral("\n\n"))) << prompter.questions[2].toStdString();
    EXPECT_EQ(rig.Memory(), image);

    // Write, as Return gives: the page goes into the chip.
    prompter.writeAnswers = {true};
    f.Button2Click();
    ASSERT_EQ(prompter.writeQuestions.size(), 2u);
    EXPECT_EQ(rig.Memory(), PageBytes(f.Pages[0], 8192));
    EXPECT_EQ(prompter.boxes.back().text, U(Texts::WriteDone));
}

// The mark goes with a whole read, an Open that fills the page, or a chip
// change; Write Chip then asks with no more than its first paragraph.
TEST_F(Form, TheMarkGoesWithWhatFillsThePage)
{
    PtyRig rig("AT24C64");
    const auto image = RandomBytes(8192, 52);
    rig.sim.Chip().Memory = image;
    rig.Start();
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.bin"));
    WriteFile(whole, QByteArray(8192, '\x33'));
    TForm1 f(prompter);
    f.N24C641Click();
    ShowAndConnect(f, rig);
    struct Case {
        const char* what;
        std::function<void()> event;
    };
    const Case cases[] = {
        {"a whole read", [&] { f.Button1Click(); }},
        {"an Open that fills the page", [&] {
             prompter.openAnswers = {whole};
             f.Open1->trigger();
         }},
        {"a chip change", [&] { f.N24C641Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        f.OnProgress = [&](int) {
            if (++calls == 100)
                QCoreApplication::postEvent(f.RichEdit1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        };
        f.Button1Click();
        f.OnProgress = nullptr;
        ASSERT_GT(MarkedFrom(f, 0), 0);
        c.event();
        EXPECT_EQ(f.PageControl1->tabText(0), QStringLiteral("Page 1"));
        EXPECT_TRUE(f.PageControl1->tabToolTip(0).isEmpty());
        EXPECT_FALSE(StatusOfPage1(f).contains(U(Texts::MarkNotRead).arg(QString()))) << f.StaticText1->text().toStdString();
        prompter.writeQuestions.clear();
        prompter.writeAnswers = {false};
        f.Button2Click();
        ASSERT_EQ(prompter.writeQuestions.size(), 1u);
        EXPECT_FALSE(prompter.writeQuestions[0].contains(QStringLiteral("\n\n")));
    }
}

// Edit > Ask Before Writing: on at first, kept in the settings; off, Write
// Chip writes a whole page without a word, and still asks about one that is not.
TEST_F(Form, AskBeforeWritingCanBeTurnedOff)
{
    PtyRig rig;
    rig.Start();
    auto f = std::make_unique<TForm1>(prompter);
    ASSERT_TRUE(f->AskBeforeWriting1->isCheckable());
    EXPECT_TRUE(f->AskBeforeWriting1->isChecked());
    EXPECT_TRUE(f->Edit2->actions().contains(f->AskBeforeWriting1));
    f->AskBeforeWriting1->trigger();
    EXPECT_FALSE(QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).value(QStringLiteral("Options/AskBeforeWriting")).toBool());
    f = std::make_unique<TForm1>(prompter);
    EXPECT_FALSE(f->AskBeforeWriting1->isChecked());
    ConnectTo(*f, rig);
    const auto image = RandomBytes(256, 53);
    FillPage(f->Pages[0], image);
    f->Button2Click();
    EXPECT_TRUE(prompter.writeQuestions.empty());
    EXPECT_EQ(rig.Memory(), image);

    QTemporaryDir dir;
    const QString part = dir.filePath(QStringLiteral("part.bin"));
    WriteFile(part, QByteArray(16, '\x44'));
    f->OpenFile(part);
    prompter.writeAnswers = {false};
    f->Button2Click();
    ASSERT_EQ(prompter.writeQuestions.size(), 1u);
    EXPECT_TRUE(prompter.writeQuestions[0].contains(Runs(16, 256))) << prompter.writeQuestions[0].toStdString();
    EXPECT_EQ(rig.Memory(), image);
}

// The real question box: Write is the default button (Return writes), Escape cancels.
TEST_F(Form, TheWriteQuestionTakesReturnAndEscape)
{
    QtPrompter real;
    QWidget owner;
    const QString text = QStringLiteral("Write the 256 bytes of page 1 into the AT24C02?");
    for (const auto& [key, answer] : {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Escape, false}}) {
        SCOPED_TRACE(answer ? "Return" : "Escape");
        QStringList buttons;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&, key = key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->text() != text)
                return;
            poll.stop();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text().remove(QLatin1Char('&'));
            QTest::keyClick(box, key);
        });
        poll.start(10);
        EXPECT_EQ(real.AskToWrite(&owner, text, QStringLiteral("Write Chip")), answer);
        EXPECT_EQ(buttons.size(), 2);
        EXPECT_TRUE(buttons.contains(QStringLiteral("Write"))) << buttons.join(QLatin1Char(',')).toStdString();
    }
}

// A file shorter than the chip, or with gaps between its records, says so
// in the status line and on the tab, and Write Chip's question names the
// runs it did not give; one that fills the page leaves no mark.
TEST_F(Form, AShortFileIsMarked)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    PtyRig rig("AT24C512");
    rig.Start();
    QTemporaryDir dir;
    TForm1 f(prompter);
    f.AT24C5121Click();
    ConnectTo(f, rig);
    // Five records of 16 bytes, 256 apart: more gaps than a line names.
    QByteArray gaps;
    for (int k = 0; k < 5; ++k) {
        QByteArray record = QByteArray::fromHex(QByteArray::number(0x10000000 | (k << 16), 16).rightJustified(8, '0')) + QByteArray(16, '\x77');
        uint8_t sum = 0;
        for (char b : record)
            sum = uint8_t(sum + uint8_t(b));
        record.append(char(uint8_t(-sum)));
        gaps += ':' + record.toHex().toUpper() + "\r\n";
    }
    gaps += ":00000001FF\r\n";
    struct Case {
        const char* name;
        QByteArray content;
        const char* status; // empty: no mark
        const char* tab;
    };
    const Case cases[] = {
        {"image.bin", QByteArray(256, '\x11'), "image.bin: 256 of the 65536 bytes; 0100–FFFF keep what the page held",
         "Page 1 (0100–FFFF not from the file)"},
        {"gaps.hex", gaps, "gaps.hex: 80 of the 65536 bytes; 0010–00FF, 0110–01FF, 0210–02FF, 0310–03FF, ... keep what the page held",
         "Page 1 (0010–00FF, 0110–01FF, 0210–02FF, 0310–03FF, ... not from the file)"},
        {"full.bin", QByteArray(65536, '\x22'), "", "Page 1"},
        {"long.bin", QByteArray(65536 + 10, '\x22'), "", "Page 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QLatin1String(c.name));
        WriteFile(file, c.content);
        f.OpenFile(file);
        EXPECT_EQ(f.PageControl1->tabText(0), U(c.tab));
        const QString status = f.StaticText1->text();
        prompter.writeQuestions.clear();
        prompter.writeAnswers = {false};
        f.Button2Click();
        ASSERT_EQ(prompter.writeQuestions.size(), 1u);
        const QString asked = QStringLiteral("Write the 65536 bytes of page 1 into the AT24C512 on %1? What the chip holds will be replaced.")
                                  .arg(rig.Device());
        if (*c.status) {
            EXPECT_TRUE(status.startsWith(U(c.status))) << status.toStdString();
            EXPECT_EQ(prompter.writeQuestions[0], asked + QStringLiteral("\n\nPage 1 is incomplete: %1.").arg(U(c.status)));
        } else {
            EXPECT_FALSE(status.contains(QStringLiteral("keep what"))) << status.toStdString();
            EXPECT_EQ(prompter.writeQuestions[0], asked);
        }
    }
    EXPECT_EQ(rig.Memory(), std::vector<uint8_t>(65536, 0xFF)); // nothing written
}
