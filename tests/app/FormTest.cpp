// The main window with a scripted Prompter, offscreen.
#include "app/TForm1.h"
#include "base/Translation.h"
#include "app/dialogs/TAboutBox.h"
#include "app/dialogs/TLBar.h"
#include "base/Texts.h"
#include "support/Files.h"
#include "support/PageText.h"
#include "support/PtyRig.h"
#include "support/ScriptedPrompter.h"
#include "view/HexPageView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
// A text with a count, in the form the installed translation gives for n.
QString Count(const char* s, int n) { return QCoreApplication::translate("Texts", s, nullptr, n); }

// Runs each test in a working directory of its own: with the wiring
// pictures, or without them.
class Form : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = QDir::currentPath();
        QDir::setCurrent(BURNWICK_ASSETS);
        // As the program starts on a system that is not English.
        InstallTranslation(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void TearDown() override
    {
        RemoveTranslation();
        QDir::setCurrent(saved_);
    }
    void WithoutPictures() { QDir::setCurrent(empty_.path()); }

    bool Connected(TForm1& f)
    {
        return f.PortOpen() && f.Button1->isEnabled() && f.Button2->isEnabled() && !f.Button3->isEnabled()
            && f.Button4->isEnabled();
    }
    bool Disconnected(TForm1& f)
    {
        return !f.PortOpen() && !f.Button1->isEnabled() && !f.Button2->isEnabled() && f.Button3->isEnabled()
            && !f.Button4->isEnabled();
    }
    void ConnectTo(TForm1& f, PtyRig& rig)
    {
        f.ComboBox1->setEditText(rig.Device());
        f.Button3Click();
        ASSERT_TRUE(Connected(f));
    }
    static bool ProgressWindowShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TLBar*>(w) && w->isVisible())
                return true;
        return false;
    }

    ScriptedPrompter prompter;
    QTemporaryDir empty_;
    QString saved_;
};

}  // namespace

TEST_F(Form, StartUp)
{
    WithoutPictures();
    TForm1 f(prompter);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Burnwick"));
    EXPECT_EQ(f.Chip, ChipCatalogue::Default().Row);
    EXPECT_EQ(f.Hardware, 2);
    EXPECT_EQ(f.ZT22711->text(), QStringLiteral("   ZT-2271"));
    EXPECT_EQ(f.ZT22951->text(), QStringLiteral("* ZT-2295"));
    EXPECT_TRUE(f.RadioButton2->isChecked());
    EXPECT_TRUE(Disconnected(f));
    EXPECT_EQ(f.DelayMs, 0);
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("AT24C02"));
    EXPECT_TRUE(f.FileName.isEmpty());
    EXPECT_TRUE(f.StaticText1->text().isEmpty());
    EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(f.ComboBox1->itemText(9), QStringLiteral("COM10"));
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    for (const HexPage& p : f.Pages)
        EXPECT_EQ(p.LineCount(), 32);
    // The picture is missing: the message once, at start-up.
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(U("Невозможно отобразить схему подключения,\n(не найден файл картинки).")));
    EXPECT_TRUE(prompter.boxes[0].text.contains(U("программы с сайта ")));
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(f.Image1->pixmap().isNull());
    f.TrackBar1->setValue(10);
    EXPECT_EQ(f.DelayMs, 10);
    // The menus and their components.
    EXPECT_EQ(f.findChild<QAction*>(QStringLiteral("N24C021"))->text(), QStringLiteral("AT24C02"));
    EXPECT_EQ(f.findChild<QAction*>(QStringLiteral("N2425E161"))->text(), QStringLiteral("24E16/25E16"));
    for (const char* sep : {"N1", "N2", "N3", "N4", "N5"})
        EXPECT_TRUE(f.findChild<QAction*>(QLatin1String(sep))->isSeparator()) << sep;
}

TEST_F(Form, ChipSelection)
{
    TForm1 f(prompter);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_FALSE(f.Image1->pixmap().isNull());
    f.Pages[1].WriteByte(0, 0x00);
    f.FileName = QStringLiteral("x.bin");
    f.SDA25461Click();
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("SDA2546"));
    for (const HexPage& p : f.Pages) {
        EXPECT_EQ(p.LineCount(), 64);
        EXPECT_EQ(PageBytes(p, 512), std::vector<uint8_t>(512, 0xFF));
    }
    EXPECT_FALSE(f.CheckBox2->isChecked());
    EXPECT_FALSE(f.CheckBox2->isEnabled());
    EXPECT_TRUE(f.FileName.isEmpty());
    f.N2425E161Click();
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("24E16/25E16"));
    EXPECT_EQ(f.Pages[0].LineCount(), 256);
    EXPECT_TRUE(f.CheckBox2->isChecked());
    EXPECT_TRUE(f.CheckBox2->isEnabled());
    f.CheckBox2->setChecked(false);
    f.AT24C5121Click();
    EXPECT_TRUE(f.CheckBox2->isChecked());
    EXPECT_EQ(f.Pages[2].LineCount(), 8192);
    EXPECT_EQ(f.Pages[2].Length(), 46 * 8192 - 2);
    EXPECT_EQ(int(f.Chip.PageSize), 128);
    EXPECT_TRUE(prompter.boxes.empty());

    // Without pictures the message comes at every selection.
    WithoutPictures();
    f.N24C021Click();
    f.N24C021Click();
    EXPECT_EQ(prompter.boxes.size(), 2u);
    EXPECT_TRUE(f.Image1->pixmap().isNull());

    // A picture that is not a JPEG: the error report, and the chip is selected.
    QFile bad(empty_.filePath(QStringLiteral("burnwick_2.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("GIF89a not a jpeg");
    bad.close();
    f.ChipActions[7]->trigger(); // SDA2526, through the menu
    EXPECT_EQ(prompter.errors.size(), 1u);
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("SDA2526"));
    EXPECT_EQ(f.Chip.Type, 7);
}

TEST_F(Form, ConnectDisconnectAndTheModelChoice)
{
    PtyRig rig;
    ASSERT_TRUE(rig.opened);
    rig.Start();
    TForm1 f(prompter);
    ConnectTo(f, rig);
    EXPECT_EQ(rig.Packets(), (std::vector<std::string>{"0A 08 01", "12", "11 FB", "10", "0F 04"}));
    f.Button4Click();
    EXPECT_TRUE(Disconnected(f));

    // The other model from the menu while connected: port closed, marks flipped.
    ConnectTo(f, rig);
    f.ZT22711->trigger();
    EXPECT_TRUE(Disconnected(f));
    EXPECT_EQ(f.Hardware, 1);
    EXPECT_EQ(f.ZT22711->text(), QStringLiteral("* ZT-2271"));
    EXPECT_EQ(f.ZT22951->text(), QStringLiteral("   ZT-2295"));
    EXPECT_TRUE(f.RadioButton1->isChecked());

    // Clicking the checked radio button does nothing at all; the checked
    // model from the menu still disconnects.
    ConnectTo(f, rig);
    QTest::mouseClick(f.RadioButton1, Qt::LeftButton);
    EXPECT_TRUE(Connected(f));
    f.ZT22711->trigger();
    EXPECT_TRUE(Disconnected(f));

    // A change of the port text while connected closes the port.
    ConnectTo(f, rig);
    f.ComboBox1->setEditText(QStringLiteral("COM2"));
    EXPECT_TRUE(Disconnected(f));
    EXPECT_TRUE(prompter.boxes.empty());

    // A chip chosen while connected keeps the connection.
    ConnectTo(f, rig);
    f.N24C041Click();
    EXPECT_TRUE(Connected(f));
}

TEST_F(Form, PortsThatDoNotOpen)
{
    TForm1 f(prompter);
    for (const QString& text : {QStringLiteral("/dev/does-not-exist"), QString(96, 'x'), QString(95, 'x'), QDir::tempPath()}) {
        prompter.boxes.clear();
        f.ComboBox1->setEditText(text);
        f.Button3Click();
        EXPECT_TRUE(Disconnected(f)) << text.toStdString();
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(prompter.boxes[0].text == U(Texts::PortOpenError) || prompter.boxes[0].text == U(Texts::PortGetSettingsError))
            << prompter.boxes[0].text.toStdString();
    }
}

TEST_F(Form, SetupFailureClosesThePort)
{
    PtyRig rig;
    rig.sim.NoReplyAt = 1;
    rig.Start();
    TForm1 f(prompter);
    f.ComboBox1->setEditText(rig.Device());
    f.Button3Click();
    EXPECT_TRUE(Disconnected(f));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, U(Texts::PortcReadError));
    EXPECT_EQ(rig.Packets(), (std::vector<std::string>{"0A 08 01", "12 (no reply)"}));
}

TEST_F(Form, ReadChipFillsTheCurrentPageOnly)
{
    PtyRig rig("AT24C01A");
    const auto image = RandomBytes(128, 8);
    rig.sim.Chip().Memory = image;
    rig.Start();
    TForm1 f(prompter);
    f.N24C011Click();
    ConnectTo(f, rig);
    f.PageControl1->setCurrentIndex(1);
    std::vector<int> progress;
    f.OnProgress = [&](int v) { progress.push_back(v); };
    bool progressShownAtBox = true;
    prompter.onMessage = [&](const ScriptedPrompter::Box&) { progressShownAtBox = ProgressWindowShown(); };
    f.Button1Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, U(Texts::ReadDone));
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("OK"));
    EXPECT_FALSE(progressShownAtBox); // freed before the completion box
    EXPECT_EQ(PageBytes(f.Pages[1], 128), image);
    EXPECT_EQ(PageBytes(f.Pages[0], 128), std::vector<uint8_t>(128, 0xFF));
    EXPECT_EQ(PageBytes(f.Pages[2], 128), std::vector<uint8_t>(128, 0xFF));
    ASSERT_EQ(progress.size(), 128u);
    EXPECT_EQ(progress.back(), 99);
    EXPECT_TRUE(Connected(f));
}

TEST_F(Form, ReadAndWriteFailures)
{
    PtyRig rig;
    const auto image = RandomBytes(256, 9);
    rig.sim.Chip().Memory = image;
    rig.Start();
    TForm1 f(prompter);
    FillPage(f.Pages[0], std::vector<uint8_t>(256, 0x11));
    ConnectTo(f, rig);
    {
        // The 10th read command of the read goes unanswered (the set-up made two).
        std::lock_guard<std::mutex> lock(rig.pty.Mutex());
        rig.sim.NoReplyAt = rig.sim.ReadCommands + 10;
    }
    // With a pause after every command the read goes one command at a time,
    // so every byte before the failure is known to be in its place.
    f.TrackBar1->setValue(1);
    bool progressShownAtBox = false;
    prompter.onMessage = [&](const ScriptedPrompter::Box&) { progressShownAtBox = ProgressWindowShown(); };
    f.Button1Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, U(Texts::ReceiveError));
    EXPECT_TRUE(progressShownAtBox); // a failure box comes over the progress window
    EXPECT_FALSE(ProgressWindowShown());
    EXPECT_TRUE(Disconnected(f));
    const auto got = PageBytes(f.Pages[0], 256);
    for (int n = 0; n < 256; ++n)
        ASSERT_EQ(got[size_t(n)], n < 9 ? image[size_t(n)] : 0x11) << n;
    // The box keeps its text; the status line says where and why.
    EXPECT_EQ(f.StaticText1->text(), U("Чтение остановлено по адресу 0009: нет ответа в течение 1000 мс"));

    // A gateway that hangs up during a write.
    PtyRig rig2;
    rig2.pty.HangupAfter = 30;
    rig2.Start();
    prompter.boxes.clear();
    ConnectTo(f, rig2);
    f.Button2Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, U(Texts::SendError));
    EXPECT_TRUE(Disconnected(f));
    EXPECT_EQ(f.StaticText1->text(), U("Запись остановлена по адресу 0010: линия оборвалась")) << f.StaticText1->text().toStdString();

    // The write goes through and its read-back fails: the status line says
    // that the write itself completed. (Set-up 5 packets, the write 32 x 12.)
    PtyRig rig3;
    rig3.pty.HangupAfter = 5 + 32 * 12 + 40;
    rig3.Start();
    prompter.boxes.clear();
    ConnectTo(f, rig3);
    f.Button2Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(Disconnected(f));
    EXPECT_TRUE(f.StaticText1->text().startsWith(U("Запись выполнена, не прошла только её проверка: чтение остановлено по адресу ")))
        << f.StaticText1->text().toStdString();
    EXPECT_EQ(rig3.Memory(), PageBytes(f.Pages[0], 256));
}

TEST_F(Form, WriteChipWritesThePageAndRefusesABrokenOne)
{
    PtyRig rig;
    rig.Start();
    TForm1 f(prompter);
    const auto image = RandomBytes(256, 10);
    FillPage(f.Pages[0], image);
    ConnectTo(f, rig);
    const auto before = rig.Packets().size();
    f.Pages[0].SetCharAt(HexPage::HexPos(17), 'q');
    f.Button2Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("0011")));
    EXPECT_EQ(rig.Packets().size(), before); // nothing sent
    EXPECT_TRUE(Connected(f));

    f.Pages[0].WriteByte(17, image[17]);
    prompter.boxes.clear();
    f.Button2Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, U(Texts::WriteDone));
    EXPECT_EQ(rig.Memory(), image);
    // It was read back: the write's packets, then a whole read.
    const auto p = rig.Packets();
    EXPECT_EQ(p.size(), before + 32 * 12 + 5 + 256 + 1);
    EXPECT_EQ(p.back(), "21");
    EXPECT_EQ(p[p.size() - 2], "24");

    // A chip that does not take the write (WP held high) is not reported done.
    {
        std::lock_guard<std::mutex> lock(rig.pty.Mutex());
        rig.sim.Chip().WriteProtect = true;
    }
    auto next = RandomBytes(256, 11);
    next[0] = uint8_t(~image[0]);
    int differ = 0;
    for (int n = 0; n < 256; ++n)
        differ += next[size_t(n)] != image[size_t(n)];
    FillPage(f.Pages[0], next);
    prompter.boxes.clear();
    f.Button2Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, Count(Texts::WriteNotConfirmed, differ).arg(QStringLiteral("0000")));
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(Connected(f)); // the line is fine
    EXPECT_EQ(rig.Memory(), image);
}

// Nothing that can change the page, the file name, the chip or the port
// runs inside a transfer: a file dropped onto the window, a menu command and
// closing the window, all delivered from inside the transfer, are refused,
// and the transfer ends as if they had not come.
TEST_F(Form, NothingRunsInsideATransfer)
{
    QTemporaryDir dir;
    const QString rom = dir.filePath(QStringLiteral("dropped.bin"));
    WriteFile(rom, QByteArray(256, '\x5A'));
    PtyRig rig;
    const auto image = RandomBytes(256, 30);
    rig.sim.Chip().Memory = image;
    rig.Start();
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ConnectTo(f, rig);
    struct Case {
        const char* what;
        void (TForm1::*command)();
        const char* done;
    };
    for (const Case& c : {Case{"read", &TForm1::Button1Click, Texts::ReadDone}, Case{"write", &TForm1::Button2Click, Texts::WriteDone},
                          Case{"verify", &TForm1::VerifyChip1Click, Texts::VerifySame}}) {
        SCOPED_TRACE(c.what);
        prompter.boxes.clear();
        prompter.openAnswers = {rom};
        bool delivered = false, dropTaken = true, closed = true;
        f.OnProgress = [&](int) {
            if (delivered)
                return;
            delivered = true;
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(rom)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&f, &enter);
            QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&f, &dropped);
            dropTaken = enter.isAccepted() || dropped.isAccepted();
            f.Open1->trigger();
            f.ChipActions[4]->trigger(); // AT24C08
            f.Exit1->trigger();
            QCloseEvent close;
            QApplication::sendEvent(&f, &close);
            closed = close.isAccepted();
        };
        (f.*c.command)();
        f.OnProgress = nullptr;
        EXPECT_TRUE(delivered);
        EXPECT_FALSE(dropTaken);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].text, U(c.done));
        EXPECT_EQ(prompter.openAnswers.size(), 1u); // no open dialog came
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("AT24C02"));
        EXPECT_TRUE(f.FileName.isEmpty());
        EXPECT_EQ(PageBytes(f.Pages[0], 256), image);
        EXPECT_TRUE(Connected(f));
    }
    // Once the transfer is over, the same drop opens the file.
    prompter.openAnswers.clear();
    f.OpenFile(rom);
    EXPECT_EQ(PageBytes(f.Pages[0], 256), std::vector<uint8_t>(256, 0x5A));
}

// Escape while the progress window is up ends a transfer after the page,
// byte or replies under way, and says how far it got; the port stays open.
TEST_F(Form, EscapeStopsATransfer)
{
    PtyRig rig("AT24C64");
    const auto image = RandomBytes(8192, 31);
    rig.sim.Chip().Memory = image;
    rig.Start();
    TForm1 f(prompter);
    f.N24C641Click();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ConnectTo(f, rig);
    struct Case {
        const char* what;
        void (TForm1::*command)();
        const char* stopped;
    };
    for (const Case& c : {Case{"read", &TForm1::Button1Click, Texts::ReadStoppedAt}, Case{"write", &TForm1::Button2Click, Texts::WriteStoppedAt},
                          Case{"verify", &TForm1::VerifyChip1Click, Texts::VerifyStoppedAt}}) {
        SCOPED_TRACE(c.what);
        prompter.boxes.clear();
        int calls = 0;
        // As a user presses it: a key event in the queue, taken by the progress window's own repaint.
        f.OnProgress = [&](int) {
            if (++calls == 100)
                QCoreApplication::postEvent(f.RichEdit1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        };
        const std::vector<uint8_t> pageBefore = PageBytes(f.Pages[0], 8192);
        (f.*c.command)();
        f.OnProgress = nullptr;
        ASSERT_EQ(prompter.boxes.size(), 1u);
        const QString box = prompter.boxes[0].text;
        const QString prefix = U(Texts::TransferInterrupted).section(QLatin1Char('%'), 0, 0);
        ASSERT_TRUE(box.startsWith(prefix)) << box.toStdString();
        bool ok = false;
        const int at = box.mid(int(prefix.size()), 4).toInt(&ok, 16);
        ASSERT_TRUE(ok) << box.toStdString();
        EXPECT_GE(at, 64);
        EXPECT_LT(at, 8192);
        EXPECT_EQ(box, U(Texts::TransferInterrupted).arg(box.mid(int(prefix.size()), 4)).arg(at).arg(8192));
        EXPECT_EQ(f.StaticText1->text(), U(c.stopped).arg(box.mid(int(prefix.size()), 4), U(Texts::CauseEscape)));
        EXPECT_TRUE(Connected(f));
        const auto page = PageBytes(f.Pages[0], 8192);
        const auto chip = rig.Memory();
        if (std::string(c.what) == "read") {
            for (int n = 0; n < 8192; ++n)
                ASSERT_EQ(page[size_t(n)], n < at ? image[size_t(n)] : pageBefore[size_t(n)]) << n;
            FillPage(f.Pages[0], RandomBytes(8192, 32)); // for the write
        } else if (std::string(c.what) == "write") {
            EXPECT_EQ(at % 32, 0);
            for (int n = 0; n < 8192; ++n)
                ASSERT_EQ(chip[size_t(n)], n < at ? page[size_t(n)] : image[size_t(n)]) << n;
        }
    }
}

// Open a binary image, change a byte, Save (after asking), open again: the
// image survives; a cancelled Save writes nothing.
TEST_F(Form, OpenAndSaveKeepTheImage)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    const auto image = RandomBytes(256, 12);
    const QString rom = dir.filePath(QStringLiteral("dump.rom"));
    WriteFile(rom, QByteArray(reinterpret_cast<const char*>(image.data()), 256));
    prompter.openAnswers = {rom};
    f.Open1Click();
    EXPECT_EQ(PageBytes(f.Pages[0], 256), image);
    EXPECT_EQ(f.FileName, rom);
    EXPECT_EQ(f.StaticText1->text(), rom);
    EXPECT_TRUE(f.RichEdit1->isVisible() || !f.isVisible());

    // dump.rom stays binary.
    f.Pages[0].WriteByte(5, 0x42);
    prompter.confirmAnswers = {true};
    f.Save2Click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], U(Texts::OverwriteQuestion));
    FillPage(f.Pages[0], std::vector<uint8_t>(256, 0));
    prompter.openAnswers = {rom};
    f.Open1Click();
    auto want = image;
    want[5] = 0x42;
    EXPECT_EQ(PageBytes(f.Pages[0], 256), want);

    prompter.confirmAnswers = {false};
    f.Pages[0].WriteByte(5, 0x43);
    f.Save2Click();
    prompter.openAnswers = {rom};
    f.Open1Click();
    EXPECT_EQ(PageBytes(f.Pages[0], 256), want);
}

// Save as with filter 1 appends .bin to x.hex; filter 2 keeps a name ending
// in hex and writes Intel HEX, which opens back to the same bytes.
TEST_F(Form, SaveAsTakesTheKindOfItsFilter)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    const auto image = RandomBytes(256, 13);
    FillPage(f.Pages[0], image);
    prompter.saveAnswers = {{dir.filePath(QStringLiteral("x.hex")), 1}, {dir.filePath(QStringLiteral("imagehex")), 2}};
    f.Save1Click();
    EXPECT_EQ(f.FileName, dir.filePath(QStringLiteral("x.hex.bin")));
    EXPECT_EQ(QFileInfo(f.FileName).size(), 256);
    f.Save1Click();
    EXPECT_EQ(f.FileName, dir.filePath(QStringLiteral("imagehex")));
    EXPECT_EQ(QFileInfo(f.FileName).size(), 16 * 45 + 11);
    prompter.openAnswers = {f.FileName};
    FillPage(f.Pages[0], std::vector<uint8_t>(256, 0));
    f.Open1Click();
    EXPECT_EQ(PageBytes(f.Pages[0], 256), image);

    // After a chip change there is no current file: Save asks for a name.
    f.N24C021Click();
    prompter.saveAnswers.clear();
    f.Save2Click();
    EXPECT_TRUE(f.FileName.isEmpty());
}

// A file that does not exist: the system's error, the name kept, the status
// line unchanged. A HEX file without an end record: its data, the message,
// and the status line says where the load stopped.
TEST_F(Form, OpenFailuresSayWhy)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    const QString missing = dir.filePath(QStringLiteral("missing.bin"));
    prompter.openAnswers = {missing};
    f.Open1Click();
    ASSERT_EQ(prompter.errors.size(), 1u);
    // The system's reason, in the system's language.
    EXPECT_TRUE(prompter.errors[0].startsWith(QStringLiteral("Cannot open file %1 (").arg(missing))) << prompter.errors[0].toStdString();
    EXPECT_EQ(f.FileName, missing);
    EXPECT_TRUE(f.StaticText1->text().isEmpty());

    const QString noEnd = dir.filePath(QStringLiteral("noend.hex"));
    WriteFile(noEnd, QByteArray(":0100000011EE\r\n"));
    prompter.openAnswers = {noEnd};
    f.Open1Click();
    EXPECT_EQ(prompter.boxes.back().text, U(Texts::HexNoEnd));
    EXPECT_EQ(PageBytes(f.Pages[0], 256)[0], 0x11);
    EXPECT_EQ(f.StaticText1->text(), U(Texts::LoadStopped).arg(noEnd).arg(2).arg(U(Texts::HexNoEnd)));
}

// An open that stops early leaves a page of two files: it is nobody's image,
// so there is no current file, and Save asks for a name instead of
// replacing the file that failed to load.
TEST_F(Form, AnOpenThatStopsEarlyLeavesNoCurrentFile)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    const QString prev = dir.filePath(QStringLiteral("prev.bin"));
    WriteFile(prev, QByteArray(256, '\x22'));
    prompter.openAnswers = {prev};
    f.Open1Click();
    ASSERT_EQ(f.StaticText1->text(), prev);
    const QString hex = dir.filePath(QStringLiteral("i386.hex"));
    const QByteArray text(":0100000011EE\r\n:04000005000010E007\r\n:00000001FF");
    WriteFile(hex, text);
    prompter.openAnswers = {hex};
    f.Pages[0].SetCaret(HexPage::HexPos(100));
    f.Open1Click();
    EXPECT_EQ(prompter.boxes.back().text, U(Texts::Hex80386));
    EXPECT_EQ(f.Pages[0].SelStart(), 6); // a HEX file that placed a byte leaves the caret at the start
    const auto got = PageBytes(f.Pages[0], 256);
    EXPECT_EQ(got[0], 0x11);
    EXPECT_EQ(got[1], 0x22);
    EXPECT_TRUE(f.FileName.isEmpty());
    EXPECT_EQ(f.StaticText1->text(), U(Texts::LoadStopped).arg(hex).arg(2).arg(U(Texts::Hex80386)));
    // Save is Save as...: cancelled here, and nothing is written anywhere.
    const size_t asked = prompter.questions.size();
    prompter.saveAnswers = {{QString(), 1}};
    f.Save2Click();
    EXPECT_TRUE(prompter.saveAnswers.empty()); // the save dialog came
    EXPECT_EQ(prompter.questions.size(), asked); // no overwrite question
    EXPECT_EQ(ReadFile(hex), text);
    EXPECT_EQ(ReadFile(prev), QByteArray(256, '\x22'));

    // A file larger than the chip, and one whose records all lie past it, say so.
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    WriteFile(big, QByteArray(300, '\x33'));
    prompter.openAnswers = {big};
    f.Open1Click();
    EXPECT_EQ(f.FileName, big);
    EXPECT_EQ(f.StaticText1->text(), U("%1: файл больше микросхемы, 44 байта за её концом не загружены").arg(big));
    const QString far = dir.filePath(QStringLiteral("far.hex"));
    WriteFile(far, QByteArray(":01100000AA45\r\n:00000001FF"));
    prompter.openAnswers = {far};
    f.Open1Click();
    EXPECT_EQ(f.StaticText1->text(), U(Texts::FileOutsideChip).arg(far));
    EXPECT_EQ(PageBytes(f.Pages[0], 256)[0], 0x33);
}

// A HEX file whose third line does not add up: the window names the line and
// asks; No leaves the page and the file name as they were, Yes loads it.
TEST_F(Form, CorruptHexAsksBeforeLoading)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    FillPage(f.Pages[0], std::vector<uint8_t>(256, 0x11));
    const QString bad = dir.filePath(QStringLiteral("bad.hex"));
    WriteFile(bad, QByteArrayLiteral(":0100000042BD\r\n:0100010043BB\r\n:0100020044BE\r\n:00000001FF\r\n"));
    const QString before = f.FileName;
    prompter.openAnswers = {bad};
    prompter.confirmAnswers = {false};
    f.Open1Click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], U(Texts::HexCorruptQuestion).arg(3));
    EXPECT_EQ(PageBytes(f.Pages[0], 256), std::vector<uint8_t>(256, 0x11));
    EXPECT_EQ(f.FileName, before);
    EXPECT_TRUE(f.StaticText1->text().isEmpty());

    prompter.openAnswers = {bad};
    prompter.confirmAnswers = {true};
    f.Open1Click();
    const auto got = PageBytes(f.Pages[0], 256);
    EXPECT_EQ(got[0], 0x42);
    EXPECT_EQ(got[1], 0x43);
    EXPECT_EQ(got[2], 0x44);
    EXPECT_EQ(f.FileName, bad);
}

TEST_F(Form, AboutBox)
{
    TForm1 f(prompter);
    f.show();
    // The main window first shows in the middle of the screen.
    const QPoint middle = f.screen()->availableGeometry().center();
    EXPECT_LE((f.frameGeometry().center() - middle).manhattanLength(), 2);
    f.About1->trigger();
    ASSERT_NE(f.AboutBox, nullptr);
    TAboutBox* box = f.AboutBox;
    EXPECT_TRUE(box->isVisible());
    QTest::keyClick(box, Qt::Key_Escape); // OK is the way out
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About Burnwick"));
    EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(box->Label8->text(), U("Версия: 2.1"));
    std::vector<QString> opened;
    box->OpenUrl = [&](const QString& url) { opened.push_back(url); };
    QTest::mouseClick(box->Label12, Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
    for (LinkLabel* l : {box->Label5, box->Label11, box->Label7, box->Label10}) {
        EXPECT_NE(l->cursor().shape(), Qt::PointingHandCursor);
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), l->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(l, &move);
        QTest::mouseClick(l, Qt::LeftButton);
        EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0], box->Label5->Url);
    // OK hides it; the next About shows the same box again.
    box->OKButton->click();
    EXPECT_FALSE(box->isVisible());
    f.About1->trigger();
    EXPECT_EQ(f.AboutBox, box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(f.isEnabled()); // the main window stays usable
}

// Verify Chip reads the chip into a scratch buffer and compares: the page is
// never changed, the caret goes to the first difference.
TEST_F(Form, VerifyChipComparesWithoutChangingThePage)
{
    PtyRig rig;
    const auto image = RandomBytes(256, 14);
    rig.sim.Chip().Memory = image;
    rig.Start();
    TForm1 f(prompter);
    EXPECT_FALSE(f.VerifyChip1->isEnabled()); // only with the port open
    ConnectTo(f, rig);
    EXPECT_TRUE(f.VerifyChip1->isEnabled());
    FillPage(f.Pages[0], image);
    f.VerifyChip1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, U(Texts::VerifySame));
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("OK"));

    auto page = image;
    page[0x42] ^= 1;
    page[0xF0] ^= 1;
    FillPage(f.Pages[0], page);
    f.Pages[0].SetCaret(0);
    f.VerifyChip1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[1].text, U("Микросхема не совпадает со страницей: 2 байта отличаются, первые по адресам 0042, 00F0."));
    EXPECT_EQ(f.Pages[0].Caret(), HexPage::HexPos(0x42));
    EXPECT_EQ(PageBytes(f.Pages[0], 256), page);
    EXPECT_TRUE(Connected(f));

    // A failure is the read's: its box, the port closed, the page as it was.
    {
        std::lock_guard<std::mutex> lock(rig.pty.Mutex());
        rig.sim.NoReplyAt = rig.sim.ReadCommands + 10;
    }
    f.VerifyChip1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 3u);
    EXPECT_EQ(prompter.boxes[2].text, U(Texts::ReceiveError));
    EXPECT_TRUE(Disconnected(f));
    EXPECT_EQ(PageBytes(f.Pages[0], 256), page);
}

// Two pages compared: the differing bytes counted in the status line and
// painted in both views, counted again after an edit, gone with the
// comparison or with the pages.
TEST_F(Form, ComparePages)
{
    TForm1 f(prompter);
    f.resize(f.sizeHint());
    f.show();
    const auto image = RandomBytes(256, 15);
    auto other = image;
    other[0x09] ^= 0x80;
    other[0x20] ^= 0x01;
    FillPage(f.Pages[0], image);
    FillPage(f.Pages[1], other);
    f.FileName = QStringLiteral("x.bin");
    // A page is not compared with itself.
    EXPECT_FALSE(f.CompareWith[0]->isEnabled());
    EXPECT_TRUE(f.CompareWith[1]->isEnabled() && f.CompareWith[2]->isEnabled());
    f.PageControl1->setCurrentIndex(2);
    EXPECT_TRUE(f.CompareWith[0]->isEnabled() && f.CompareWith[1]->isEnabled());
    EXPECT_FALSE(f.CompareWith[2]->isEnabled());
    f.PageControl1->setCurrentIndex(0);
    f.CompareWith[1]->trigger();
    EXPECT_EQ(f.ComparedA(), 0);
    EXPECT_EQ(f.ComparedB(), 1);
    EXPECT_EQ(f.StaticText1->text(), U("Страницы 1 и 2: отличаются 2 байта, первый по адресу 0009"));
    EXPECT_EQ(f.RichEdit1->CompareWith(), &f.Pages[1]);
    EXPECT_EQ(f.RichEdit2->CompareWith(), &f.Pages[0]);
    EXPECT_EQ(f.RichEdit3->CompareWith(), nullptr);

    // The differing byte's pair is painted, its neighbour's is not.
    QApplication::processEvents();
    const QImage shot = f.RichEdit1->viewport()->grab().toImage();
    auto painted = [&](int n) {
        const QRect r = f.RichEdit1->CellRect(HexPage::HexPos(n));
        return shot.pixelColor(r.left() + 1, r.top() + 1) == HexPageView::DifferColour();
    };
    EXPECT_TRUE(painted(0x09));
    EXPECT_FALSE(painted(0x08));

    // An edit that makes byte 9 the same: counted again once events run.
    f.Pages[0].WriteByte(0x09, other[0x09]);
    QApplication::processEvents();
    EXPECT_EQ(f.StaticText1->text(), U("Страницы 1 и 2: отличается 1 байт, по адресу 0020"));
    f.Pages[0].WriteByte(0x20, other[0x20]);
    QApplication::processEvents();
    EXPECT_EQ(f.StaticText1->text(), U(Texts::CompareSame).arg(1).arg(2));

    f.CompareOff1->trigger();
    EXPECT_EQ(f.StaticText1->text(), QStringLiteral("x.bin"));
    EXPECT_EQ(f.RichEdit1->CompareWith(), nullptr);

    // A new chip clears the pages, and the comparison with them.
    f.CompareWith[2]->trigger();
    EXPECT_EQ(f.ComparedB(), 2);
    f.N24C041Click();
    EXPECT_EQ(f.ComparedA(), -1);
    EXPECT_EQ(f.RichEdit3->CompareWith(), nullptr);
    EXPECT_FALSE(f.CompareWith[2]->isChecked());
}

// A file dropped onto the window opens as with Open..., with the same questions.
TEST_F(Form, DroppedFileOpens)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    const auto image = RandomBytes(256, 16);
    const QString rom = dir.filePath(QStringLiteral("dropped.bin"));
    WriteFile(rom, QByteArray(reinterpret_cast<const char*>(image.data()), 256));
    auto drop = [&](const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &dropped);
        return true;
    };
    EXPECT_TRUE(drop({QUrl::fromLocalFile(rom)}));
    EXPECT_EQ(PageBytes(f.Pages[0], 256), image);
    EXPECT_EQ(f.FileName, rom);
    // Two files, or something that is no local file, are not taken.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(rom), QUrl::fromLocalFile(rom)}));
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/x.bin"))}));
    // A corrupt HEX file asks first.
    const QString bad = dir.filePath(QStringLiteral("bad.hex"));
    WriteFile(bad, QByteArrayLiteral(":0100000042BE\r\n:00000001FF\r\n"));
    prompter.confirmAnswers = {false};
    EXPECT_TRUE(drop({QUrl::fromLocalFile(bad)}));
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(f.FileName, rom);
}

// Small mends a user meets: the caption clear of the slider, the whole port
// name on hover, and after an error box the keys go to the page, not into
// the port box.
TEST_F(Form, CaptionPortBoxAndFocusAfterAnError)
{
    TForm1 f(prompter);
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_LE(f.Label1->x() + QFontMetrics(f.Label1->font()).horizontalAdvance(f.Label1->text()), f.TrackBar1->x());
    const QString port = QStringLiteral("/dev/does-not-exist");
    f.ComboBox1->setEditText(port);
    EXPECT_EQ(f.ComboBox1->toolTip(), port);
    f.ComboBox1->setFocus();
    f.ComboBox1->lineEdit()->selectAll();
    f.Button3Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_FALSE(f.ComboBox1->lineEdit()->hasSelectedText());
    EXPECT_TRUE(f.RichEdit1->hasFocus());
    // A key typed now edits the page, and the port name stays.
    f.Pages[0].SetCaret(6);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
    EXPECT_EQ(f.ComboBox1->currentText(), port);
    EXPECT_EQ(f.Pages[0].Text()[6], 'A');
}

// A window's message (a port that does not open) and its status line (a
// comparison), in English or as they stand.
void ExpectWindowTexts(ScriptedPrompter& prompter, bool english)
{
    prompter.boxes.clear();
    TForm1 f(prompter);
    f.ComboBox1->setEditText(QStringLiteral("/dev/does-not-exist"));
    f.Button3Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, english ? QStringLiteral("Cannot open the port") : U(Texts::PortOpenError));
    FillPage(f.Pages[1], std::vector<uint8_t>(256, 0));
    f.CompareWith[1]->trigger();
    EXPECT_EQ(f.StaticText1->text(), english ? QStringLiteral("Pages 1 and 2: 256 bytes differ, the first at address 0000")
                                             : Count(Texts::CompareDiffers, 256).arg(1).arg(2).arg(QStringLiteral("0000")));
    // The About box too, every line inside its frame.
    TAboutBox about;
    EXPECT_EQ(about.Label1->text(), english ? QStringLiteral("A free program that reads and writes") : U("Бесплатная программа для чтения/записи"));
    EXPECT_EQ(about.Label8->text(), english ? QStringLiteral("Version: 2.1") : U("Версия: 2.1"));
    for (QLabel* l : about.Panel1->findChildren<QLabel*>())
        EXPECT_LE(l->geometry().right(), about.Panel1->width()) << l->text().toStdString();
}

// A count agrees with its number, in Russian as in English.
TEST_F(Form, CountsAgreeWithTheirNumbers)
{
    struct Case {
        bool english;
        int n;
        const char* text;
    };
    const Case cases[] = {
        {false, 1, "Страницы 1 и 2: отличается 1 байт, по адресу 0007"},
        {false, 3, "Страницы 1 и 2: отличаются 3 байта, первый по адресу 0007"},
        {false, 5, "Страницы 1 и 2: отличаются 5 байт, первый по адресу 0007"},
        {false, 11, "Страницы 1 и 2: отличаются 11 байт, первый по адресу 0007"},
        {false, 21, "Страницы 1 и 2: отличается 21 байт, по адресу 0007"},
        {true, 1, "Pages 1 and 2: 1 byte differs, at address 0007"},
        {true, 21, "Pages 1 and 2: 21 bytes differ, the first at address 0007"},
    };
    TForm1 f(prompter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InstallTranslation(c.english ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::Russian, QLocale::Russia));
        FillPage(f.Pages[1], std::vector<uint8_t>(256, 0xFF));
        for (int k = 0; k < c.n; ++k)
            f.Pages[1].WriteByte(7 + k, 0);
        f.CompareWith[1]->trigger();
        EXPECT_EQ(f.StaticText1->text(), U(c.text));
    }
}

struct RemoveTranslationAtEnd {
    ~RemoveTranslationAtEnd() { RemoveTranslation(); }
};

// With an English system the window's texts are English; otherwise they
// stay as they stand.
TEST_F(Form, EnglishTranslationFollowsTheLocale)
{
    RemoveTranslationAtEnd restore;
    ASSERT_TRUE(InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates)));
    ExpectWindowTexts(prompter, true);
    for (const QLocale& l : {QLocale(QLocale::Russian, QLocale::Russia), QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        EXPECT_FALSE(InstallTranslation(l));
        ExpectWindowTexts(prompter, false);
    }
}

// The program as started under a language: this test binary runs again with
// LANG set, and there takes the system's locale as the program's main() does.
TEST_F(Form, TheSystemLanguageChoosesTheTexts)
{
    if (qEnvironmentVariableIsSet("BURNWICK_LANG_CHILD")) {
        RemoveTranslationAtEnd restore;
        const bool english = qEnvironmentVariable("LANG").startsWith(QLatin1String("en"));
        EXPECT_EQ(InstallTranslation(QLocale::system()), english);
        ExpectWindowTexts(prompter, english);
        // Qt's own texts (a box's buttons, the file dialogs) follow the system too.
        if (qEnvironmentVariable("LANG").startsWith(QLatin1String("ru"))) {
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), U("Отмена"));
        }
        return;
    }
    for (const char* lang : {"en_US.UTF-8", "en_GB.UTF-8", "ru_RU.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(lang);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.insert(QStringLiteral("LANG"), QLatin1String(lang));
        env.insert(QStringLiteral("BURNWICK_LANG_CHILD"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Form.TheSystemLanguageChoosesTheTexts")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    }
}
