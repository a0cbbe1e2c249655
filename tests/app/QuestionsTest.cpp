// The program's real boxes (QtPrompter's), answered with keys and clicks as
// a user answers them, while a progress window is up and after.
#include "FormFixture.h"

#include "app/QtPrompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <deque>

namespace {

// The file dialogs scripted, every box the real one.
class RealBoxes : public QtPrompter {
public:
    std::deque<QString> opens;
    std::deque<QString> saves;
    bool OpenFile(QWidget*, QString& fileName, const QString&) override
    {
        if (opens.empty())
            return false;
        fileName = opens.front();
        opens.pop_front();
        return true;
    }
    bool SaveFile(QWidget*, QString& fileName, int& filterIndex, const QString&) override
    {
        if (saves.empty())
            return false;
        fileName = saves.front();
        filterIndex = 1;
        saves.pop_front();
        return true;
    }
};

enum class Answer { ClickYes, ClickNo, KeyY, Return, Escape, CloseBox };

const char* Named(Answer a)
{
    const char* names[] = {"a click on Yes", "a click on No", "Yes's letter", "Return", "Escape", "the box's close"};
    return names[int(a)];
}

// Answers each box that comes up, in turn, with the next answer (none left:
// Return), sent through the application as the system sends it. A box still
// up two seconds after its answer took no input: it is closed from inside,
// and counted, so that a test fails rather than hangs.
class Answerer : public QObject {
public:
    struct Seen {
        QString text;
        bool stuck = false;
        bool progressUp = false; // a progress window was on show with it
    };
    std::vector<Seen> seen;
    std::deque<Answer> answers;
    std::deque<QString> names; // typed into each file dialog, then Return

    Answerer()
    {
        connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start(20);
    }

private:
    void Look()
    {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); dialog && !names.empty()) {
            if (dialog->property("answered").toBool() || !dialog->isVisible())
                return;
            dialog->setProperty("answered", true);
            auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            line->setText(names.front()); // typed, but without the completer's list
            names.pop_front();
            QTest::keyClick(line, Qt::Key_Return);
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box != current_ || !box->property("answered").toBool()) {
            current_ = box;
            box->setProperty("answered", true);
            seen.push_back({box->text(), false, ProgressShown()});
            const Answer a = answers.empty() ? Answer::Return : answers.front();
            if (!answers.empty())
                answers.pop_front();
            Send(*box, a);
            since_.start();
        } else if (since_.hasExpired(2000)) {
            seen.back().stuck = true;
            box->hide(); // ends its loop without a close event
        }
    }
    static bool ProgressShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TLBar*>(w) && w->isVisible())
                return true;
        return false;
    }
    static void Send(QMessageBox& box, Answer a)
    {
        QWidget* keys = box.focusWidget() ? box.focusWidget() : &box;
        switch (a) {
        case Answer::ClickYes: QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); break;
        case Answer::ClickNo: QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton); break;
        // Y, or the letter the translation underlines.
        case Answer::KeyY: {
            const QString text = box.button(QMessageBox::Yes)->text();
            const Qt::Key key = QKeySequence::mnemonic(text)[0].key();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text.mid(text.indexOf(QLatin1Char('&')) + 1, 1).toLower());
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(keys, &press);
            QApplication::sendEvent(keys, &release);
            break;
        }
        case Answer::Return: QTest::keyClick(keys, Qt::Key_Return); break;
        case Answer::Escape: QTest::keyClick(keys, Qt::Key_Escape); break;
        case Answer::CloseBox:
            if (box.windowHandle())
                box.windowHandle()->close();
            else
                box.close();
            break;
        }
    }
    QTimer timer_;
    QPointer<QMessageBox> current_;
    QElapsedTimer since_;
};

// The window goes on: not busy, no progress window, and keys typed in the
// page change it (the edit then let go, so no question comes of it).
void TakesKeys(TForm1& f)
{
    EXPECT_FALSE(f.Busy());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TLBar*>(w) && w->isVisible());
    f.CurrentPage().WriteByte(0, 0x00);
    f.CurrentView()->CaretToStart();
    QTest::keyClicks(f.CurrentView(), QStringLiteral("5a"));
    EXPECT_EQ(PageBytes(f.CurrentPage(), 1)[0], 0x5A);
    f.MarkUnedited();
}

}  // namespace

// File > Open of an Intel HEX file with one record that does not add up:
// the question over the progress window takes every answer a user gives,
// Yes loads the file, every other answer leaves the page and the file name.
TEST_F(Form, TheDamagedFileQuestionTakesEveryAnswer)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.hex"));
    WriteFile(bad, QByteArrayLiteral(":0100000042BD\r\n:0100010043BB\r\n:0100020044BE\r\n:00000001FF\r\n"));
    RealBoxes boxes;
    TForm1 f(boxes);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const struct {
        Answer answer;
        bool loads;
    } cases[] = {
        {Answer::ClickYes, true}, {Answer::KeyY, true}, {Answer::ClickNo, false},
        {Answer::Return, false},  {Answer::Escape, false}, {Answer::CloseBox, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Named(c.answer));
        FillPage(f.Pages[0], std::vector<uint8_t>(256, 0x11));
        f.MarkUnedited();
        f.FileName.clear();
        Answerer answerer;
        answerer.answers = {c.answer};
        boxes.opens = {bad};
        f.Open1->trigger();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_FALSE(answerer.seen[0].stuck);
        EXPECT_TRUE(answerer.seen[0].progressUp);
        EXPECT_EQ(answerer.seen[0].text, U(Texts::FileDamagedQuestion).arg(U(Texts::FaultChecksum).arg(QStringLiteral("3"), QStringLiteral("BE"), QStringLiteral("B9"))));
        const auto got = PageBytes(f.Pages[0], 256);
        EXPECT_EQ(got[2], c.loads ? 0x44 : 0x11);
        EXPECT_EQ(f.FileName, c.loads ? bad : QString());
        TakesKeys(f);
    }
}

// Every other box that comes while a progress window is up takes its keys:
// a file the reader stops in, a save that cannot be written, a transfer that
// fails, and Write Changes' question, each way.
TEST_F(Form, EveryBoxUnderAProgressWindowTakesItsKeys)
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    const QString for8086 = dir.filePath(QStringLiteral("8086.hex"));
    WriteFile(for8086, QByteArrayLiteral(":0100000042BD\r\n:0400000300001000E9\r\n:00000001FF\r\n"));
    RealBoxes boxes;
    TForm1 f(boxes);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.MarkUnedited();
    {
        SCOPED_TRACE("a file for the 8086");
        Answerer answerer;
        answerer.answers = {Answer::Escape};
        boxes.opens = {for8086};
        f.Open1->trigger();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_FALSE(answerer.seen[0].stuck);
        EXPECT_EQ(answerer.seen[0].text, U(Texts::Hex8086));
        TakesKeys(f);
    }
    {
        SCOPED_TRACE("a save into a folder that is not there");
        Answerer answerer;
        boxes.saves = {dir.filePath(QStringLiteral("gone/image.bin"))};
        f.Save1->trigger();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_FALSE(answerer.seen[0].stuck);
        TakesKeys(f);
    }
    const auto image = RandomBytes(256, 38);
    {
        SCOPED_TRACE("a read that fails");
        f.TrackBar1->setValue(1); // a command at a time
        PtyRig rig;
        rig.sim.Chip().Memory = image;
        rig.Start();
        ConnectTo(f, rig);
        {
            std::lock_guard<std::mutex> lock(rig.pty.Mutex());
            rig.sim.NoReplyAt = rig.sim.ReadCommands + 10;
        }
        Answerer answerer;
        answerer.answers = {Answer::Escape};
        f.ReadChip1->trigger();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_FALSE(answerer.seen[0].stuck);
        EXPECT_TRUE(answerer.seen[0].progressUp) << answerer.seen[0].text.toStdString();
        EXPECT_TRUE(Disconnected(f));
        f.TrackBar1->setValue(0);
        TakesKeys(f);
    }
    for (const Answer a : {Answer::Return, Answer::Escape, Answer::KeyY}) {
        SCOPED_TRACE(std::string("Write Changes answered with ") + Named(a));
        PtyRig rig;
        rig.sim.Chip().Memory = image;
        rig.Start();
        ConnectTo(f, rig);
        FillPage(f.Pages[0], image);
        f.MarkUnedited();
        f.Pages[0].WriteByte(7, uint8_t(image[7] ^ 0xFF));
        const auto page = PageBytes(f.Pages[0], 256);
        Answerer answerer;
        answerer.answers = {a};
        f.WriteChanges1->trigger();
        ASSERT_GE(answerer.seen.size(), 1u);
        for (const auto& s : answerer.seen)
            EXPECT_FALSE(s.stuck) << s.text.toStdString();
        EXPECT_EQ(rig.Memory(), a == Answer::KeyY ? page : image);
        TakesKeys(f);
        f.Button4Click();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups")).removeRecursively();
    }
}

namespace {

// The main window active again, as the window manager makes it when a box
// goes; the keys then go to the page in front, and a Space there switches
// no gateway model.
void KeysGoToThePage(TForm1& f)
{
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), f.CurrentView())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    const bool first = f.RadioButton1->isChecked();
    const int hardware = f.Hardware;
    if (QApplication::focusWidget())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(f.RadioButton1->isChecked(), first);
    EXPECT_EQ(f.Hardware, hardware);
}

}  // namespace

// After the file dialogs, the boxes, the About box, a menu and a chip chosen
// the keys go to the page; Tab still reaches the gateway's models.
TEST_F(Form, KeysGoBackToThePageAfterEveryDialog)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.bin"));
    WriteFile(file, QByteArray(256, 'x'));
    QtPrompter boxes;
    TForm1 f(boxes);
    f.AboutBox = new TAboutBox(&f);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    {
        SCOPED_TRACE("at the start");
        KeysGoToThePage(f);
    }
    Answerer answerer;
    {
        SCOPED_TRACE("File > Open");
        answerer.names = {file};
        f.Open1->trigger();
        EXPECT_EQ(f.FileName, file);
        KeysGoToThePage(f);
    }
    {
        SCOPED_TRACE("File > Save As");
        answerer.names = {dir.filePath(QStringLiteral("b.bin"))};
        f.Save1->trigger();
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("b.bin"))));
        KeysGoToThePage(f);
    }
    {
        SCOPED_TRACE("File > Save, asked");
        answerer.answers = {Answer::Escape};
        f.Save2->trigger();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_TRUE(answerer.seen[0].text.contains(dir.filePath(QStringLiteral("b.bin")))) << answerer.seen[0].text.toStdString();
        KeysGoToThePage(f);
    }
    {
        SCOPED_TRACE("Help > About");
        f.About1->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.AboutBox));
        QTest::keyClick(f.AboutBox->OKButton, Qt::Key_Return);
        EXPECT_FALSE(f.AboutBox->isVisible());
        KeysGoToThePage(f);
    }
    {
        SCOPED_TRACE("a menu opened and closed");
        f.File1->popup(f.mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.File1));
        QTest::keyClick(f.File1, Qt::Key_Escape);
        KeysGoToThePage(f);
    }
    {
        SCOPED_TRACE("a chip chosen");
        f.MarkUnedited();
        f.ChipActions[3]->trigger();
        KeysGoToThePage(f);
    }
    {
        SCOPED_TRACE("a port that cannot be opened");
        answerer.seen.clear();
        f.ComboBox1->setEditText(dir.filePath(QStringLiteral("no-such-port")));
        f.Button3Click();
        EXPECT_EQ(answerer.seen.size(), 1u);
        KeysGoToThePage(f);
    }
    {
        SCOPED_TRACE("Tab");
        f.RadioButton1->setFocus(Qt::TabFocusReason);
        QTest::qWait(20);
        EXPECT_TRUE(f.RadioButton1->hasFocus());
    }
}
