// Pages that hold edits: marked on their tabs and in the title, and asked
// about (Save, Discard, Cancel) before a command would lose them.
#include "FormFixture.h"

#include "app/QtPrompter.h"

#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <functional>

namespace {

using Answer = Prompter::EditsAnswer;

// Types two digits over page 1's first byte, as a user does.
void TypeIntoPage1(TForm1& f)
{
    f.PageControl1->setCurrentIndex(0);
    f.Pages[0].SetCaret(PageLayout().HexPos(0));
    f.RichEdit1->setFocus();
    QTest::keyClicks(f.RichEdit1, QStringLiteral("00"));
    QApplication::processEvents();
}

}  // namespace

// An edit marks its tab and the title; typing the byte back as it was,
// saving the page and writing it into the chip take the marks away.
TEST_F(Form, AnEditedPageSaysSo)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    f.show();
    EXPECT_EQ(f.PageControl1->tabText(0), QStringLiteral("Page 1"));
    TypeIntoPage1(f);
    EXPECT_TRUE(f.Edited(0));
    EXPECT_FALSE(f.Edited(1));
    EXPECT_EQ(f.PageControl1->tabText(0), QStringLiteral("Page 1 *"));
    EXPECT_EQ(f.PageControl1->tabText(1), QStringLiteral("Page 2"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Burnwick *"));
    f.Pages[0].SetCaret(PageLayout().HexPos(0));
    QTest::keyClicks(f.RichEdit1, QStringLiteral("ff"));
    QApplication::processEvents();
    EXPECT_FALSE(f.Edited(0));
    EXPECT_EQ(f.PageControl1->tabText(0), QStringLiteral("Page 1"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Burnwick"));

    TypeIntoPage1(f);
    prompter.saveAnswers = {{dir.filePath(QStringLiteral("page1.bin")), 1}};
    f.Save1->trigger();
    EXPECT_FALSE(f.Edited(0));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Burnwick"));

    PtyRig rig;
    rig.Start();
    ConnectTo(f, rig);
    TypeIntoPage1(f);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    EXPECT_EQ(rig.Memory()[0], 0x00);
    EXPECT_FALSE(f.Edited(0));
    EXPECT_EQ(f.PageControl1->tabText(0), QStringLiteral("Page 1"));
    EXPECT_TRUE(prompter.editQuestions.empty());
}

// Each command that would lose an edit asks first, naming the page and its
// file: Save saves it and goes on, Discard goes on, Cancel changes nothing.
// With no edit, none asks.
TEST_F(Form, EditsAreAskedAboutBeforeTheyAreLost)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.bin"));
    WriteFile(other, QByteArray(256, '\x42'));
    struct Path {
        const char* what;
        bool connected;
        std::function<void(TForm1&, ScriptedPrompter&)> act;
        // Whether the command was carried out.
        std::function<bool(TForm1&)> done;
        const char* says; // what the question says the command does
    };
    const Path paths[] = {
        {"Chip Select", false, [](TForm1& f, ScriptedPrompter&) { f.ChipActions[3]->trigger(); },
         [](TForm1& f) { return f.Chip.Name == "AT24C04"; }, Texts::LostByChip},
        {"Open", false, [&](TForm1& f, ScriptedPrompter& p) { p.openAnswers = {other}; f.Open1->trigger(); },
         [](TForm1& f) { return PageBytes(f.Pages[0], 256)[0] == 0x42; }, Texts::LostByOpen},
        {"Read Chip", true, [](TForm1& f, ScriptedPrompter&) { QTest::mouseClick(f.Button1, Qt::LeftButton); },
         [](TForm1& f) { return PageBytes(f.Pages[0], 256)[0] == 0x5A; }, Texts::LostByRead},
        {"Exit", true, [](TForm1& f, ScriptedPrompter&) { f.Exit1->trigger(); }, [](TForm1& f) { return !f.isVisible() && !f.PortOpen(); },
         Texts::LostByExit},
        {"the window closed", false, [](TForm1& f, ScriptedPrompter&) { f.close(); }, [](TForm1& f) { return !f.isVisible(); },
         Texts::LostByExit},
    };
    for (const Path& path : paths) {
        for (const Answer answer : {Answer::Save, Answer::Discard, Answer::Cancel}) {
            SCOPED_TRACE(std::string(path.what) + " / " + std::to_string(int(answer)));
            prompter.editQuestions.clear();
            prompter.boxes.clear();
            // Each case starts afresh, with no chip kept by the one before.
            QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).clear();
            PtyRig rig;
            rig.sim.Chip().Memory = std::vector<uint8_t>(256, 0x5A);
            rig.Start();
            TForm1 f(prompter);
            f.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            if (path.connected)
                ConnectTo(f, rig);
            const QString file = dir.filePath(QStringLiteral("page1.bin"));
            QFile::remove(file);
            f.FileName = file;
            TypeIntoPage1(f);
            prompter.editAnswers = {answer};
            path.act(f, prompter);
            ASSERT_EQ(prompter.editQuestions.size(), 1u);
            EXPECT_EQ(prompter.editQuestions[0], U(Texts::EditedPage).arg(QStringLiteral("1 (page1.bin)")) + QLatin1Char(' ')
                                                      + U(path.says).replace(QLatin1String("%1"), QLatin1String("1")) + QStringLiteral("\n\n")
                                                      + U(Texts::SaveEditsOverOne).arg(QStringLiteral("1"), QStringLiteral("page1.bin")));
            EXPECT_EQ(path.done(f), answer != Answer::Cancel);
            // Save wrote the edit into the page's own file, without asking again.
            EXPECT_EQ(QFileInfo::exists(file), answer == Answer::Save);
            if (answer == Answer::Save) {
                EXPECT_EQ(ReadFile(file)[0], '\0');
            }
            EXPECT_TRUE(prompter.questions.empty());
            if (answer == Answer::Cancel) {
                EXPECT_TRUE(f.Edited(0));
                EXPECT_EQ(PageBytes(f.Pages[0], 256)[0], 0x00);
                EXPECT_EQ(f.Chip.Name, "AT24C02");
                EXPECT_TRUE(f.ChipActions[2]->isChecked()); // the chip in use stays checked
                EXPECT_FALSE(f.ChipActions[3]->isChecked());
                EXPECT_EQ(f.PortOpen(), path.connected);
            }
            // Once saved or read anew, a page asks nothing.
            if (answer != Answer::Cancel || !f.isVisible())
                continue;
            f.show();
            prompter.saveAnswers = {{file, 1}};
            f.Save1->trigger();
            prompter.editQuestions.clear();
            path.act(f, prompter);
            EXPECT_TRUE(prompter.editQuestions.empty());
            EXPECT_TRUE(path.done(f));
        }
    }
}

// Choosing a chip with two pages edited names both; Save saves each, the
// one without a file through the save dialog; a dialog cancelled keeps the
// chip and every page.
TEST_F(Form, AChipChangeAsksAboutEveryEditedPage)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    f.show();
    const QString first = dir.filePath(QStringLiteral("first.bin"));
    f.FileName = first;
    TypeIntoPage1(f);
    f.Pages[2].WriteByte(7, 0x33);
    f.PageControl1->setCurrentIndex(1);

    prompter.editAnswers = {Answer::Save};
    prompter.saveAnswers = {{QString(), 1}}; // page 3's dialog, cancelled
    f.ChipActions[3]->trigger();
    ASSERT_EQ(prompter.editQuestions.size(), 1u);
    EXPECT_TRUE(prompter.editQuestions[0].startsWith(U(Texts::EditedPages).arg(U("1 (first.bin) и 3"))))
        << prompter.editQuestions[0].toStdString();
    EXPECT_EQ(f.Chip.Name, "AT24C02");
    EXPECT_FALSE(f.Edited(0)); // saved before the dialog of page 3 was cancelled
    EXPECT_TRUE(f.Edited(2));
    EXPECT_EQ(f.PageControl1->currentIndex(), 2); // the page whose save did not happen
    EXPECT_EQ(ReadFile(first)[0], '\0');

    const QString third = dir.filePath(QStringLiteral("third"));
    prompter.editAnswers = {Answer::Save};
    prompter.saveAnswers = {{third, 2}};
    f.ChipActions[3]->trigger();
    EXPECT_EQ(f.Chip.Name, "AT24C04");
    EXPECT_TRUE(ReadFile(third + QStringLiteral(".hex")).startsWith(":10000000FFFFFFFFFFFFFF33"));
    EXPECT_FALSE(f.Edited(0) || f.Edited(1) || f.Edited(2));
}

// Save in the question names the files it overwrites, asked once for all
// of them: each page goes into its own file with no question after, and a
// page with no file yet is said to be asked for a name.
TEST_F(Form, SaveNamesTheFilesItOverwrites)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    f.show();
    const QStringList names = {QStringLiteral("copy2.bin"), QStringLiteral("sfp.bin"), QStringLiteral("edid.bin")};
    for (int p = 0; p < 3; ++p) {
        WriteFile(dir.filePath(names[p]), QByteArray(256, char(p)));
        f.PageControl1->setCurrentIndex(p);
        prompter.openAnswers = {dir.filePath(names[p])};
        f.Open1->trigger();
        f.Pages[size_t(p)].WriteByte(9, 0x99);
    }
    prompter.editAnswers = {Answer::Cancel};
    f.Exit1->trigger();
    ASSERT_EQ(prompter.editQuestions.size(), 1u);
    EXPECT_TRUE(prompter.editQuestions[0].endsWith(U("\n\nСохранить страницы 1, 2 и 3 поверх copy2.bin, sfp.bin и edid.bin?")))
        << prompter.editQuestions[0].toStdString();
    InstallTranslation(QLocale(QLocale::English));
    prompter.editQuestions.clear();
    f.Exit1->trigger();
    ASSERT_EQ(prompter.editQuestions.size(), 1u);
    EXPECT_TRUE(prompter.editQuestions[0].endsWith(QStringLiteral("\n\nSave pages 1, 2 and 3 over copy2.bin, sfp.bin and edid.bin?")))
        << prompter.editQuestions[0].toStdString();
    InstallTranslation(QLocale(QLocale::Russian, QLocale::Russia));

    // Page 2 with no file: the others are named, and its name asked for.
    f.PageControl1->setCurrentIndex(1);
    f.FileName.clear();
    f.PageControl1->setCurrentIndex(0);
    prompter.editQuestions.clear();
    prompter.editAnswers = {Answer::Save};
    prompter.saveAnswers = {{dir.filePath(QStringLiteral("page2.bin")), 1}};
    f.ChipActions[2]->trigger();
    ASSERT_EQ(prompter.editQuestions.size(), 1u);
    EXPECT_TRUE(prompter.editQuestions[0].endsWith(U("\n\nСохранить страницы 1 и 3 поверх copy2.bin и edid.bin? У страницы 2 нет файла: его имя будет спрошено.")))
        << prompter.editQuestions[0].toStdString();
    EXPECT_TRUE(prompter.questions.empty());
    for (const QString& name : {names[0], QStringLiteral("page2.bin"), names[2]})
        EXPECT_EQ(ReadFile(dir.filePath(name))[9], '\x99') << name.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath(names[1]))[9], '\x01');
}

// The real question box: Escape is Cancel.
TEST_F(Form, EscapeInTheQuestionCancels)
{
    QtPrompter real;
    QWidget owner;
    const QString text = QStringLiteral("Page 1 has edits.");
    bool pressed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->text() != text)
            return;
        poll.stop();
        pressed = true;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start(10);
    EXPECT_EQ(real.AskAboutEdits(&owner, text, QStringLiteral("Burnwick")), Answer::Cancel);
    EXPECT_TRUE(pressed);
}
