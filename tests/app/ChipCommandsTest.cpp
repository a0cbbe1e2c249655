// The window's chip commands against the simulator on a paced line.
#include "FormFixture.h"
#include "support/ProbeCases.h"
#include "support/CheckCost.h"

#include <QEventLoop>
#include <QMenu>
#include <QTimer>

#include <csignal>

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

// A transfer that fails: its box (over the progress window), the port
// closed, the page as far as it is known, and the status line saying where
// and why; a read-back that fails says the write itself completed.
TEST_F(Form, ReadAndWriteFailures)
{
    const auto image = RandomBytes(256, 9);
    struct Case {
        const char* what;
        int noReply;  // the read command of the transfer left unanswered, or 0
        int hangUp;   // packets before the line hangs up, or 0
        bool write;
        const char* box;
        const char* status; // how the status line begins
        const char* step;   // beneath the box, as the command line says it: the step, the port,
        const char* where;  // and where it stopped, how far it had got and why
    };
    const Case cases[] = {
        // One command at a time (a pause after each): every byte before the failure is in its place.
        {"a reply missing in a read", kCheckReads4 + 10, 0, false, Texts::ReceiveError, "Чтение остановлено по адресу 0009: нет ответа в течение 1000 мс",
         "Read failed on ", " at address 0x0009, 9 of 256 bytes read before it: Ошибка приёма (нет ответа в течение 1000 мс)."},
        {"the line hangs up in a write", 0, kCheckPackets4 + 30, true, Texts::SendError, "Запись остановлена по адресу 0010: линия оборвалась",
         "Write failed on ", " at address 0x0010, 16 of 256 bytes written before it: Ошибка передачи (линия оборвалась)."},
        // Set-up 5 packets, the check of the chip, the write 32 x 12, then 40 of the read-back.
        {"the line hangs up in the read-back", 0, 5 + kCheckPackets4 + 32 * 12 + 40, true, Texts::ReceiveError,
         "Запись выполнена, не прошла только её проверка: чтение остановлено по адресу ", "Reading back after the write failed on ",
         " at address 0x00"},
    };
    TForm1 f(prompter);
    f.TrackBar1->setValue(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PtyRig rig;
        rig.sim.Chip().Memory = image;
        rig.pty.HangupAfter = uint64_t(k.hangUp);
        rig.Start();
        FillPage(f.Pages[0], std::vector<uint8_t>(256, 0x11));
        ConnectTo(f, rig);
        if (k.noReply) {
            std::lock_guard<std::mutex> lock(rig.pty.Mutex());
            rig.sim.NoReplyAt = rig.sim.ReadCommands + uint64_t(k.noReply);
        }
        prompter.boxes.clear();
        bool progressShownAtBox = false;
        prompter.onMessage = [&](const ScriptedPrompter::Box&) { progressShownAtBox = ProgressWindowShown(); };
        k.write ? f.Button2Click() : f.Button1Click();
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(OwnText(prompter.boxes[0].text), U(k.box));
        EXPECT_TRUE(Beneath(prompter.boxes[0].text).startsWith(U(k.step) + rig.Device() + U(k.where))) << prompter.boxes[0].text.toStdString();
        EXPECT_TRUE(progressShownAtBox);
        EXPECT_FALSE(ProgressWindowShown());
        EXPECT_TRUE(Disconnected(f));
        EXPECT_TRUE(f.StaticText1->text().startsWith(U(k.status))) << f.StaticText1->text().toStdString();
        if (!k.write) {
            const auto got = PageBytes(f.Pages[0], 256);
            for (int n = 0; n < 256; ++n)
                ASSERT_EQ(got[size_t(n)], n < 9 ? image[size_t(n)] : 0x11) << n;
        }
        if (k.hangUp > kCheckPackets4 + 100) {
            EXPECT_EQ(rig.Memory(), PageBytes(f.Pages[0], 256));
        }
    }
    prompter.onMessage = nullptr;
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
    f.Pages[0].SetCharAt(PageLayout().HexPos(17), 'q');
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
    // The chip checked (blank: three reads), then the write's packets, then it was read back whole.
    const auto p = rig.Packets();
    EXPECT_EQ(p.size(), before + kCheckPackets3 + 32 * 12 + 5 + 256 + 1);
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
    // Nothing of it reads back as written: the likely cause is named.
    EXPECT_EQ(prompter.boxes[0].text, Count(Texts::WriteNotConfirmed, differ).arg(QStringLiteral("0000"))
                                          + U("\n\nМикросхема отвечает, но не приняла ничего из записанного: она защищена от записи "
                                              "(вывод WP в высоком уровне) или не принимает запись"));
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(f.StaticText1->text(), Count(Texts::WriteNotConfirmed, differ).arg(QStringLiteral("0000")));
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
    ShowAndConnect(f, rig);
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
// byte or replies under way, and says how far it got, in a box titled as
// the command (a stop asked for is no error); the port stays open. The
// progress window names the command and says how far it is in bytes and
// that Escape stops it.
TEST_F(Form, EscapeStopsATransfer)
{
    PtyRig rig("AT24C64");
    const auto image = RandomBytes(8192, 31);
    rig.sim.Chip().Memory = image;
    rig.Start();
    TForm1 f(prompter);
    f.N24C641Click();
    ShowAndConnect(f, rig);
    struct Case {
        const char* what;
        void (TForm1::*command)();
        const char* stopped;
        const char* title;
    };
    for (const Case& c : {Case{"read", &TForm1::Button1Click, Texts::ReadStoppedAt, "Read Chip"},
                          Case{"write", &TForm1::Button2Click, Texts::WriteStoppedAt, "Write Chip"},
                          Case{"verify", &TForm1::VerifyChip1Click, Texts::VerifyStoppedAt, "Verify Chip"}}) {
        SCOPED_TRACE(c.what);
        prompter.boxes.clear();
        int calls = 0;
        QString title, words;
        bool fits = false;
        // As a user presses it: a key event in the queue, taken by the progress window's own repaint.
        f.OnProgress = [&](int) {
            if (++calls != 100)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* bar = qobject_cast<TLBar*>(w); bar && bar->isVisible()) {
                    title = bar->windowTitle();
                    words = bar->Progress1->text();
                    // Each line whole in the window.
                    fits = bar->Progress1->mapTo(bar, QPoint(0, bar->Progress1->height())).y() <= bar->height();
                    for (const QString& line : words.split(QLatin1Char('\n')))
                        fits = fits && bar->Progress1->fontMetrics().horizontalAdvance(line) <= bar->Progress1->width();
                }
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
        EXPECT_EQ(prompter.boxes[0].title, QLatin1String(c.title));
        EXPECT_EQ(title, QLatin1String(c.title));
        EXPECT_TRUE(fits) << words.toStdString();
        // "1234 из 8192 байт", the bytes as far as the bar, and "Escape — остановить".
        const QString tail = QLatin1Char('\n') + U(Texts::ProgressEscape);
        ASSERT_TRUE(words.endsWith(tail)) << words.toStdString();
        const int done = words.section(QLatin1Char(' '), 0, 0).toInt(&ok);
        ASSERT_TRUE(ok) << words.toStdString();
        EXPECT_EQ(words, Count(Texts::ProgressBytes, 8192).arg(done) + tail);
        EXPECT_GT(done, 0);
        EXPECT_LE(done, at);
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

// Ctrl-C in the terminal the program was started from stops a write as
// Escape does, after the page under way, and then ends the program (exit
// 130) with no box for nobody to read; outside a transfer it is as it was.
TEST_F(Form, CtrlCStopsATransferAndEndsTheProgram)
{
    PtyRig rig("AT24C64");
    const auto image = RandomBytes(8192, 33);
    rig.sim.Chip().Memory = image;
    rig.Start();
    TForm1 f(prompter);
    f.N24C641Click();
    ShowAndConnect(f, rig);
    const auto page = RandomBytes(8192, 34);
    FillPage(f.Pages[0], page);
    int calls = 0;
    f.OnProgress = [&](int) {
        if (++calls == 100)
            std::raise(SIGINT);
    };
    QEventLoop loop; // as the program's own: a stop by a signal ends it
    QTimer::singleShot(0, &f, [&] { f.Button2Click(); });
    QTimer::singleShot(60000, &loop, [&] { loop.exit(-1); });
    EXPECT_EQ(loop.exec(), 130);
    f.OnProgress = nullptr;
    EXPECT_TRUE(prompter.boxes.empty());
    const QString said = f.StaticText1->text();
    ASSERT_TRUE(said.endsWith(U(Texts::CauseSignal))) << said.toStdString();
    bool ok = false;
    const int at = said.mid(int(U(Texts::WriteStoppedAt).indexOf(QLatin1Char('%'))), 4).toInt(&ok, 16);
    ASSERT_TRUE(ok) << said.toStdString();
    EXPECT_EQ(at % 32, 0);
    EXPECT_GT(at, 0);
    const auto chip = rig.Memory();
    for (int n = 0; n < 8192; ++n)
        ASSERT_EQ(chip[size_t(n)], n < at ? page[size_t(n)] : image[size_t(n)]) << n;
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    // The program ends here; the tests go on, and a modal box's loop after
    // them must not end at once: the application's own loop, run and left,
    // forgets the exit.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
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
    // Single bits differ here and there: the box says what that likely means.
    EXPECT_EQ(prompter.boxes[1].text, U("Микросхема не совпадает со страницей: 2 байта отличаются, первые по адресам 0042, 00F0.\n\n"
                                        "Отличаются отдельные биты: плохой контакт или слабая микросхема; прочитайте её дважды"));
    EXPECT_EQ(f.Pages[0].Caret(), PageLayout().HexPos(0x42));
    EXPECT_EQ(PageBytes(f.Pages[0], 256), page);
    EXPECT_TRUE(Connected(f));

    // A failure is the read's: its box, the port closed, the page as it was.
    {
        std::lock_guard<std::mutex> lock(rig.pty.Mutex());
        rig.sim.NoReplyAt = rig.sim.ReadCommands + 10;
    }
    f.VerifyChip1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 3u);
    EXPECT_EQ(OwnText(prompter.boxes[2].text), U(Texts::ReceiveError));
    EXPECT_TRUE(Disconnected(f));
    EXPECT_EQ(PageBytes(f.Pages[0], 256), page);
}

// Read Chip Twice: the bytes that read differently are marked and counted.
TEST_F(Form, ReadChipTwiceMarksTheUnstableBytes)
{
    PtyRig rig;
    const auto image = RandomBytes(256, 50);
    rig.sim.Chip().Memory = image;
    rig.sim.Chip().Unstable = {0x40};
    rig.Start();
    TForm1 f(prompter);
    ConnectTo(f, rig);
    f.ReadChipTwice1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(f.StaticText1->text(), U("Прочитано дважды: 1 байт читается по-разному, по адресу 0040"));
    EXPECT_TRUE(f.RichEdit1->Marked(0x40));
    EXPECT_FALSE(f.RichEdit1->Marked(0x3F) || f.RichEdit1->Marked(0x41));
    EXPECT_EQ(PageBytes(f.Pages[0], 256)[0x41], image[0x41]);
    // A stable chip: both reads agree, nothing is marked.
    {
        std::lock_guard<std::mutex> lock(rig.pty.Mutex());
        rig.sim.Chip().Unstable.clear();
    }
    prompter.boxes.clear();
    f.ReadChipTwice1->trigger();
    EXPECT_EQ(f.StaticText1->text(), U(Texts::ReadTwiceSame));
    EXPECT_FALSE(f.RichEdit1->Marked(0x40));
    EXPECT_EQ(PageBytes(f.Pages[0], 256), image);
}

// Write Changes: it asks with the count, keeps what the chip held in a
// backup file, writes only the pages that differ, reads them back, and the
// last box names the backup. No writes nothing.
TEST_F(Form, WriteChangesKeepsABackupAndWritesOnlyWhatDiffers)
{
    QStandardPaths::setTestModeEnabled(true);
    PtyRig rig;
    const auto old = RandomBytes(256, 51);
    rig.sim.Chip().Memory = old;
    rig.Start();
    TForm1 f(prompter);
    ConnectTo(f, rig);
    auto next = old;
    next[3] ^= 0xFF;
    next[200] ^= 0x01;
    FillPage(f.Pages[0], next);
    prompter.confirmAnswers = {false};
    f.WriteChanges1->trigger();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], U("В микросхеме 2 байта отличаются в 2 страницах. Записать их?"));
    EXPECT_EQ(prompter.questionTitles[0], QStringLiteral("Write Changes"));
    EXPECT_EQ(rig.Memory(), old);
    EXPECT_TRUE(prompter.boxes.empty());

    prompter.confirmAnswers = {true};
    f.WriteChanges1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    const QString prefix = U("Запись завершена. Прежнее содержимое микросхемы сохранено в файле ");
    ASSERT_TRUE(prompter.boxes[0].text.startsWith(prefix)) << prompter.boxes[0].text.toStdString();
    const QString backup = QDir::fromNativeSeparators(prompter.boxes[0].text.mid(int(prefix.size())));
    EXPECT_TRUE(backup.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))) << backup.toStdString();
    EXPECT_EQ(ReadFile(backup), QByteArray(reinterpret_cast<const char*>(old.data()), 256));
    EXPECT_EQ(rig.Memory(), next);
    {
        std::lock_guard<std::mutex> lock(rig.pty.Mutex());
        EXPECT_EQ(rig.sim.Chip().WrittenBytes, 2u * 8u); // two pages of eight
    }
    QFile::remove(backup);

    // Nothing differs now.
    prompter.boxes.clear();
    f.WriteChanges1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, U(Texts::NothingToWrite));
}

// What the bytes show names the likely cause: a chip half the size chosen
// after a read, a write-protected chip after Write Changes.
TEST_F(Form, TheLikelyCauseIsNamed)
{
    QStandardPaths::setTestModeEnabled(true);
    PtyRig rig("AT24C256");
    rig.sim.Chip().Memory = RandomBytes(32768, 52);
    rig.Start();
    TForm1 f(prompter);
    f.AT24C5121Click();
    ConnectTo(f, rig);
    f.Button1Click();
    EXPECT_EQ(f.StaticText1->text(), U("Верхняя половина повторяет нижнюю: микросхема похожа на AT24C256, а не на AT24C512; "
                                       "24LC515, выбранная как AT24C512, дважды читает свою нижнюю половину: выберите 24LC515, 24FC515"));

    PtyRig wp;
    const auto old = RandomBytes(256, 53);
    wp.sim.Chip().Memory = old;
    wp.sim.Chip().WriteProtect = true;
    wp.Start();
    f.N24C021Click();
    ConnectTo(f, wp);
    auto next = old;
    // Two places: one alone might be a contact that failed just there.
    next[9] ^= 0x10;
    next[200] ^= 0x10;
    FillPage(f.Pages[0], next);
    // Write Chip reads nothing first: the read-back of another image alone
    // shows none of it was taken.
    FillPage(f.Pages[0], RandomBytes(256, 55));
    prompter.boxes.clear();
    f.Button2Click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.endsWith(
        U("\n\nМикросхема отвечает, но не приняла ничего из записанного: она защищена от записи (вывод WP в высоком уровне) "
          "или не принимает запись")))
        << prompter.boxes[0].text.toStdString();
    FillPage(f.Pages[0], next);
    prompter.boxes.clear();
    prompter.confirmAnswers = {true};
    f.WriteChanges1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    // The cause as a sentence, and where the old contents are kept.
    QString hint = U(Texts::HintNotTaken);
    hint[0] = hint[0].toUpper();
    const QString& box = prompter.boxes[0].text;
    EXPECT_TRUE(box.contains(U("\n\n") + hint + U("\n\n") + U("Прежнее содержимое микросхемы сохранено в файле "))) << box.toStdString();
    EXPECT_EQ(wp.Memory(), old);
}

// Write Changes plans from a proven read: a stray byte and a lost reply that
// cancel in the count shift the first read, and the write still leaves the
// chip holding the page and the backup holding what the chip held. A chip
// written byte by byte is asked about in bytes, with counts that agree with
// their words; cells that never read the same twice stop it before a byte
// is written, marked in the page.
TEST_F(Form, WriteChangesTrustsOnlyAProvenRead)
{
    QStandardPaths::setTestModeEnabled(true);
    const auto old = RandomBytes(256, 54);
    auto next = old;
    next[0x31] ^= 0x0F;
    {
        PtyRig rig;
        rig.sim.Chip().Memory = old;
        // Lost first, so the count never runs ahead; in the first read, after the check of the chip.
        rig.sim.NoReplyAt = kCheckReads4 + 50;
        rig.sim.StrayAfter = kCheckReads4 + 60;
        rig.Start();
        TForm1 f(prompter);
        ConnectTo(f, rig);
        FillPage(f.Pages[0], next);
        prompter.confirmAnswers = {true};
        f.WriteChanges1->trigger();
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_EQ(prompter.questions[0], U("В микросхеме 1 байт отличается в 1 странице. Записать её?"));
        ASSERT_EQ(prompter.boxes.size(), 1u);
        const QString prefix = U("Запись завершена. Прежнее содержимое микросхемы сохранено в файле ");
        ASSERT_TRUE(prompter.boxes[0].text.startsWith(prefix)) << prompter.boxes[0].text.toStdString();
        const QString backup = QDir::fromNativeSeparators(prompter.boxes[0].text.mid(int(prefix.size())));
        EXPECT_EQ(ReadFile(backup), QByteArray(reinterpret_cast<const char*>(old.data()), 256));
        QFile::remove(backup);
        EXPECT_EQ(rig.Memory(), next);
    }
    PtyRig rig("SDA2526");
    rig.sim.Chip().Memory = old;
    rig.Start();
    TForm1 f(prompter);
    f.SDA25261Click();
    ConnectTo(f, rig);
    FillPage(f.Pages[0], next);
    prompter.questions.clear();
    prompter.boxes.clear();
    prompter.confirmAnswers = {false};
    f.WriteChanges1->trigger();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], U("В микросхеме 1 байт отличается. Записать его?"));

    {
        std::lock_guard<std::mutex> lock(rig.pty.Mutex());
        rig.sim.Chip().Unstable = {0x40, 0x41};
    }
    prompter.questions.clear();
    f.WriteChanges1->trigger();
    EXPECT_TRUE(prompter.questions.empty());
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, Count(Texts::ReadUnstable, 2).arg(QStringLiteral("0040")));
    EXPECT_TRUE(f.RichEdit1->Marked(0x40) && f.RichEdit1->Marked(0x41) && !f.RichEdit1->Marked(0x42));
    EXPECT_EQ(rig.Memory(), old);
}

// Chip Select > Device Address offers what the chip's pins can give it; the
// one chosen is the address the transfers speak to, until another chip.
TEST_F(Form, TheDeviceAddressIsWhatThePinsGive)
{
    TForm1 f(prompter);
    f.N24C041Click();
    QStringList offered;
    for (QAction* a : f.DeviceAddress1->actions())
        offered << a->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("0x50"), QStringLiteral("0x52"), QStringLiteral("0x54"), QStringLiteral("0x56")}));
    EXPECT_TRUE(f.DeviceAddress1->isEnabled());
    EXPECT_TRUE(f.DeviceAddress1->actions()[0]->isChecked());

    PtyRig rig("AT24C04");
    rig.Start();
    ConnectTo(f, rig);
    f.findChild<QAction*>(QStringLiteral("DeviceAddress54"))->trigger();
    EXPECT_TRUE(f.DeviceAddress1->actions()[2]->isChecked());
    EXPECT_TRUE(f.StaticText1->text().contains(QStringLiteral("0x54"))) << f.StaticText1->text().toStdString();
    const size_t before = rig.Packets().size();
    f.Button1Click();
    const auto p = rig.Packets();
    // Each block's dummy write and read at the strapped address, block 1
    // above it; the check of the chip before them reads three times at block 0.
    EXPECT_EQ(std::count(p.begin() + long(before), p.end(), "22 A8"), 3 + 1);
    EXPECT_EQ(std::count(p.begin() + long(before), p.end(), "22 A9"), 3 + 1);
    EXPECT_EQ(std::count(p.begin() + long(before), p.end(), "22 AA"), 1);
    EXPECT_EQ(std::count(p.begin() + long(before), p.end(), "22 A0"), 0);

    // A chip whose pins are inside it, or that has no device address, has nothing to choose.
    f.N24C161Click();
    EXPECT_FALSE(f.DeviceAddress1->isEnabled());
    f.X24C011Click();
    EXPECT_FALSE(f.DeviceAddress1->isEnabled());
    EXPECT_TRUE(f.DeviceAddress1->actions().isEmpty());
    f.N24C041Click();
    EXPECT_EQ(f.Chip.Bus.Address, 0x50); // another chip: its own address again
}

// Tools > Identify Chip: the chip found by reading only, offered to be
// chosen when certain; contents that cannot tell say so and choose nothing.
TEST_F(Form, IdentifyChipOffersTheChipFound)
{
    ASSERT_TRUE(InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates)));
    PtyRig rig("AT24C64");
    const auto image = RandomBytes(8192, 81);
    rig.sim.Chip().Memory = image;
    rig.Start();
    TForm1 f(prompter);
    ConnectTo(f, rig);
    prompter.confirmAnswers = {true};
    f.IdentifyChip1->trigger();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_TRUE(prompter.questions[0].contains(QStringLiteral("geometry: 8192 bytes, 2 address bytes, at 0x50\nchips: AT24C64")))
        << prompter.questions[0].toStdString();
    EXPECT_TRUE(prompter.questions[0].contains(QStringLiteral("Choose the AT24C64?"))) << prompter.questions[0].toStdString();
    EXPECT_EQ(f.Chip.Name, "AT24C64");
    EXPECT_EQ(rig.Memory(), image); // nothing written

    rig.sim.Chip().Memory.assign(8192, 0xFF);
    prompter.questions.clear();
    f.IdentifyChip1->trigger();
    EXPECT_TRUE(prompter.questions.empty());
    ASSERT_FALSE(prompter.boxes.empty());
    EXPECT_TRUE(prompter.boxes.back().text.contains(QStringLiteral("Cannot tell: every byte reads FF"))) << prompter.boxes.back().text.toStdString();
    // Through the gateway, which sees no acknowledge, a blank chip may be any row.
    EXPECT_EQ(OfTheTwenty(ProbeListed(prompter.boxes.back().text)).size(), size_t(ChipCatalogue::Count)) << prompter.boxes.back().text.toStdString();
    EXPECT_EQ(f.Chip.Name, "AT24C64");

    // Contents of the table the window meets as the command line does: the
    // zeroed header offers the AT24C64; the periodic image (on this chip)
    // cannot tell, and lists it.
    for (const ProbeCase& k : ProbeContents()) {
        const std::string what = k.what;
        if (what != "zero-headed" && what != "periodic")
            continue;
        SCOPED_TRACE(what);
        const QByteArray image = what == "periodic" ? k.image.left(8192) : k.image;
        rig.sim.Chip().Memory.assign(image.begin(), image.end());
        prompter.questions.clear();
        prompter.boxes.clear();
        prompter.confirmAnswers = {false};
        f.IdentifyChip1->trigger();
        if (what == "zero-headed") {
            ASSERT_EQ(prompter.questions.size(), 1u);
            EXPECT_TRUE(prompter.questions[0].contains(QLatin1String(k.says))) << prompter.questions[0].toStdString();
            EXPECT_TRUE(prompter.questions[0].contains(QStringLiteral("Choose the AT24C64?"))) << prompter.questions[0].toStdString();
        } else {
            EXPECT_TRUE(prompter.questions.empty());
            ASSERT_FALSE(prompter.boxes.empty());
            EXPECT_TRUE(prompter.boxes.back().text.contains(QStringLiteral("Cannot tell: the contents repeat"))) << prompter.boxes.back().text.toStdString();
            EXPECT_EQ(ProbeListed(prompter.boxes.back().text).count("AT24C64"), 1u) << prompter.boxes.back().text.toStdString();
        }
        EXPECT_EQ(rig.Memory(), std::vector<uint8_t>(image.begin(), image.end())); // nothing written
    }
}

// A chip chosen that is not the one on the bus: Read Chip, Read Chip Twice,
// Verify Chip, Write Chip and Write Changes each end in one box that names
// what the chip answers as, said in the status line too; nothing is
// written, no question asked, and the port stays open.
TEST_F(Form, AWrongChipChosenIsNamedBeforeAByteIsWritten)
{
    QStandardPaths::setTestModeEnabled(true);
    PtyRig rig("AT24C16A");
    rig.sim.Chip().Memory = RandomBytes(2048, 4300);
    rig.Start();
    TForm1 f(prompter);
    f.N2425E161Click();
    ConnectTo(f, rig);
    const auto held = rig.Memory();
    FillPage(f.Pages[0], RandomBytes(2048, 4301));
    const QString says = QStringLiteral("The chip answers as one with one address byte, not two: is it an AT24C16A?");
    const std::pair<const char*, void (TForm1::*)()> commands[] = {
        {"Read Chip", &TForm1::Button1Click},         {"Read Chip Twice", &TForm1::ReadChipTwice1Click},
        {"Verify Chip", &TForm1::VerifyChip1Click},   {"Write Chip", &TForm1::Button2Click},
        {"Write Changes", &TForm1::WriteChanges1Click},
    };
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        prompter.boxes.clear();
        prompter.questions.clear();
        prompter.confirmAnswers = {true};
        (f.*command)();
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].text, says);
        EXPECT_EQ(prompter.boxes[0].title, U(Texts::TitleError));
        EXPECT_TRUE(prompter.questions.empty());
        EXPECT_TRUE(f.StaticText1->text().contains(says)) << f.StaticText1->text().toStdString();
        EXPECT_FALSE(ProgressWindowShown());
        EXPECT_TRUE(Connected(f));
        EXPECT_EQ(rig.Memory(), held);
    }
}

// A chip with what its factory wrote: Read Chip says its MAC address in the
// status line (the page holds the memory only), Identify Chip its serial
// number; Write Chip asks before it leaves the chip's own bytes in the range
// the factory protects, and without a yes writes nothing.
TEST_F(Form, FactoryAreasAreShownAndTheProtectedRangeKept)
{
    PtyRig rig("24AA02E48");
    rig.sim.Chip().WriteCycleUs = 4000; // within the row's 5 ms
    const auto low = RandomBytes(128, 91);
    std::copy(low.begin(), low.end(), rig.sim.Chip().Memory.begin());
    const auto held = rig.sim.Chip().Memory;
    rig.Start();
    TForm1 f(prompter);
    f.SelectChip(*ChipCatalogue::FindByName("24AA02E48"));
    ConnectTo(f, rig);
    f.Button1Click();
    EXPECT_TRUE(f.StaticText1->text().contains(QStringLiteral("EUI-48: 00-04-A3-12-34-56"))) << f.StaticText1->text().toStdString();
    EXPECT_EQ(PageBytes(f.Pages[0], 256), held);

    // Another board's image: its own MAC address, and other bytes below.
    auto image = RandomBytes(256, 92);
    std::copy(held.begin() + 0x80, held.end(), image.begin() + 0x80);
    image[0xFB] = uint8_t(~image[0xFB]);
    const QString question = Count(Texts::ProtectedQuestion, 1).arg(QStringLiteral("0x80–0xFF"));
    for (bool rest : {false, true}) {
        SCOPED_TRACE(rest ? "the rest written" : "refused");
        FillPage(f.Pages[0], image);
        prompter.questions.clear();
        prompter.boxes.clear();
        prompter.confirmAnswers = {rest};
        f.Button2Click();
        ASSERT_FALSE(prompter.questions.empty());
        EXPECT_EQ(prompter.questions.back(), question);
        if (!rest) {
            EXPECT_TRUE(prompter.boxes.empty());
            EXPECT_EQ(f.StaticText1->text(), U(Texts::ProtectedNotWritten).arg(QStringLiteral("0x80–0xFF")));
            EXPECT_EQ(rig.Memory(), held);
            continue;
        }
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].text, U(Texts::WriteDone));
        EXPECT_TRUE(f.StaticText1->text().contains(U(Texts::ProtectedKept).arg(QStringLiteral("0x80–0xFF"))))
            << f.StaticText1->text().toStdString();
        auto want = image;
        std::copy(held.begin() + 0x80, held.end(), want.begin() + 0x80);
        EXPECT_EQ(rig.Memory(), want);
    }
}

TEST_F(Form, IdentifyChipShowsTheSerialNumber)
{
    struct Restore {
        ~Restore() { RemoveTranslation(); }
    } restore;
    ASSERT_TRUE(InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates)));
    PtyRig rig("AT24CS02");
    rig.sim.Chip().Memory = RandomBytes(256, 93);
    rig.Start();
    TForm1 f(prompter);
    ConnectTo(f, rig);
    f.IdentifyChip1->trigger();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_TRUE(prompter.questions[0].contains(
        QStringLiteral("serial number: A1B2C3D4 E5F60718 293A4B5C 6D7E8F90 (at 0x58 on the AT24CS02, AT24MAC402, AT24MAC602)")))
        << prompter.questions[0].toStdString();
    EXPECT_TRUE(f.StaticText1->text().contains(QStringLiteral("serial number: A1B2C3D4 E5F60718 293A4B5C 6D7E8F90")))
        << f.StaticText1->text().toStdString();
}
