// The window's File menu and a dropped file.
#include "FormFixture.h"

#include "app/MapWindow.h"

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
    EXPECT_EQ(prompter.questions[0], U(Texts::OverwriteQuestion).arg(QDir::toNativeSeparators(rom)));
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

// Save as through the window: a name typed with a known extension is saved
// in that format whatever the filter; one without gets the filter's ending;
// a name made longer that names a file already there is asked about. Each
// file opens back to the same bytes, and the dialogs start in the folder
// used last.
TEST_F(Form, SaveAsTakesTheKindOfTheNameOrOfItsFilter)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    const auto image = RandomBytes(256, 13);
    FillPage(f.Pages[0], image);
    const struct {
        const char* typed;
        int filter; // from 1: binary, Intel HEX, S-records, all images, all files
        const char* saved;
        const char* begins; // what the file begins with, or nullptr for a binary image
    } cases[] = {
        {"typed.hex", 1, "typed.hex", ":10000000"},
        {"typed.ihx", 3, "typed.ihx", ":10000000"},
        {"plain", 1, "plain.bin", nullptr},
        {"plain", 2, "plain.hex", ":10000000"},
        {"imagehex", 2, "imagehex", ":10000000"},
        {"image", 3, "image.s19", "S0"},
        {"wide.s28", 1, "wide.s28", "S0"},
        {"x.dat", 1, "x.dat.bin", nullptr},
        {"dump.rom", 4, "dump.rom", nullptr},
        {"rawhex", 5, "rawhex", ":10000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.folders.clear();
        prompter.saveAnswers = {{dir.filePath(QLatin1String(c.typed)), c.filter}};
        f.Save1Click();
        EXPECT_EQ(f.FileName, dir.filePath(QLatin1String(c.saved)));
        const QByteArray written = ReadFile(f.FileName);
        if (c.begins)
            EXPECT_TRUE(written.startsWith(c.begins)) << written.left(20).toStdString();
        else
            EXPECT_EQ(written, QByteArray(reinterpret_cast<const char*>(image.data()), 256));
        ASSERT_EQ(prompter.folders.size(), 1u);
        FillPage(f.Pages[0], std::vector<uint8_t>(256, 0));
        prompter.openAnswers = {f.FileName};
        f.Open1Click();
        EXPECT_EQ(PageBytes(f.Pages[0], 256), image);
        // The folder of the last dialog, for the next.
        EXPECT_EQ(prompter.folders.back(), QFileInfo(dir.path()).absoluteFilePath());
    }
    EXPECT_TRUE(prompter.questions.empty());

    // x.dat made x.dat.bin, which is there now: asked, and No writes nothing.
    f.Pages[0].WriteByte(0, 0x99);
    prompter.saveAnswers = {{dir.filePath(QStringLiteral("x.dat")), 1}};
    prompter.confirmAnswers = {false};
    f.Save1Click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], U(Texts::ReplaceQuestion).arg(dir.filePath(QStringLiteral("x.dat.bin"))));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("x.dat.bin")))[0], char(image[0]));
    EXPECT_EQ(f.FileName, dir.filePath(QStringLiteral("rawhex")));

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
    EXPECT_TRUE(f.FileName.isEmpty());
    EXPECT_TRUE(f.StaticText1->text().isEmpty());

    // A file that cannot be read does not become the page's file: Save goes
    // on writing the page's own file and leaves the one refused as it was.
    const QString mine = dir.filePath(QStringLiteral("mine.bin"));
    WriteFile(mine, QByteArray(256, '\x11'));
    prompter.openAnswers = {mine};
    f.Open1Click();
    const QString folder = dir.filePath(QStringLiteral("folder.bin"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& refused : {missing, folder}) {
        SCOPED_TRACE(refused.toStdString());
        prompter.errors.clear();
        prompter.openAnswers = {refused};
        f.Open1Click();
        EXPECT_EQ(prompter.errors.size(), 1u);
        EXPECT_EQ(f.FileName, mine);
        EXPECT_EQ(f.StaticText1->text(), mine);
    }
    f.Pages[0].WriteByte(0, 0x22);
    prompter.confirmAnswers = {true};
    f.Save2Click();
    EXPECT_EQ(ReadFile(mine)[0], '\x22');
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(QFileInfo(folder).isDir());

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
    f.Pages[0].SetCaret(PageLayout().HexPos(100));
    f.Open1Click();
    EXPECT_EQ(prompter.boxes.back().text, U(Texts::Hex80386));
    EXPECT_EQ(f.Pages[0].SelStart(), 6); // a HEX file that placed a byte leaves the caret at the start
    const auto got = PageBytes(f.Pages[0], 256);
    EXPECT_EQ(got[0], 0x11);
    EXPECT_EQ(got[1], 0x22);
    EXPECT_TRUE(f.FileName.isEmpty());
    EXPECT_EQ(f.StaticText1->text(), U(Texts::LoadStopped).arg(hex).arg(2).arg(U(Texts::Hex80386)));
    // Save is Save as...: cancelled here, and nothing is written anywhere.
    // The page holds one byte of the file: that is asked about first.
    const size_t asked = prompter.questions.size();
    prompter.confirmAnswers = {true};
    prompter.saveAnswers = {{QString(), 1}};
    f.Save2Click();
    EXPECT_TRUE(prompter.saveAnswers.empty()); // the save dialog came
    ASSERT_EQ(prompter.questions.size(), asked + 1); // no overwrite question
    EXPECT_TRUE(prompter.questions.back().endsWith(U(Texts::SaveIncompleteQuestion))) << prompter.questions.back().toStdString();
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
// what is wrong with it, and asks; No leaves the page and the file name as they were, Yes loads it.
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
    EXPECT_EQ(prompter.questions[0], U(Texts::FileDamagedQuestion).arg(U(Texts::FaultChecksum).arg(QStringLiteral("3"), QStringLiteral("BE"), QStringLiteral("B9"))));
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

// An S-record file with records after its end record asks, naming that
// line; loaded anyway, it gives what stands before the end record.
TEST_F(Form, RecordsAfterTheEndRecordAsk)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    const QString file = dir.filePath(QStringLiteral("joined.s19"));
    WriteFile(file, QByteArrayLiteral("S1070000112233444E\r\nS9030000FC\r\nS1070004112233444A\r\n"));
    prompter.openAnswers = {file};
    prompter.confirmAnswers = {true};
    f.Open1Click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], U(Texts::FileDamagedQuestion).arg(U(Texts::FaultAfterEnd).arg(3)));
    const auto got = PageBytes(f.Pages[0], 256);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 8), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0xFF, 0xFF, 0xFF, 0xFF}));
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

// A page filled anew (opened, read from the chip, reset by a choice of chip)
// is taken up from its start: the caret stands on byte 0 where it is drawn,
// the status line (a map's field) and the inspector name that byte, and the
// first key typed changes it.
TEST_F(Form, APageFilledAnewIsTakenUpFromItsStart)
{
    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    PtyRig rig("AT24C16A");
    rig.sim.Chip().Memory = RandomBytes(2048, 36);
    rig.Start();
    TForm1 f(prompter);
    f.N24C161Click();
    ShowAndConnect(f, rig);
    const QString map = dir.filePath(QStringLiteral("edges.json"));
    WriteFile(map, QByteArray(R"({"chip": "AT24C16A", "fields": [{"name": "Start", "at": "0x0000", "type": "u8"},
                                                                {"name": "Edge", "at": "0x07FF", "type": "u8"}]})"));
    prompter.openAnswers = {map};
    f.LoadMap1->trigger();
    ASSERT_TRUE(f.Map1->Loaded());
    f.Inspector1->trigger();
    auto* where = f.findChild<QLabel*>(QStringLiteral("Where"));
    ASSERT_NE(where, nullptr);
    const QString file = dir.filePath(QStringLiteral("dump.bin"));
    WriteFile(file, QByteArray(2048, '\x5A'));
    const struct {
        const char* what;
        std::function<void()> fill;
    } cases[] = {
        {"Open", [&] { f.OpenFile(file); }},
        {"Read Chip", [&] { f.Button1Click(); }},
        {"a chip chosen", [&] { f.N24C161Click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.Pages[0].SetCaret(PageLayout().HexPos(0x400));
        c.fill();
        QApplication::processEvents();
        EXPECT_EQ(f.Pages[0].Caret(), PageLayout().HexPos(0));
        EXPECT_EQ(f.RichEdit1->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(f.StaticText1->text().startsWith(QStringLiteral("Start"))) << f.StaticText1->text().toStdString();
        EXPECT_EQ(where->text(), QStringLiteral("Address 0000"));
        f.RichEdit1->setFocus();
        QTest::keyClick(f.RichEdit1, Qt::Key_7);
        EXPECT_EQ(f.Pages[0].Text()[PageLayout().HexPos(0)], '7');
    }
}

// The progress window of a file names the command and counts the page's
// bytes; Escape does not stop a file, and the window does not say it does.
TEST_F(Form, AFilesProgressWindowNamesTheCommand)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    f.AT24C2561Click();
    const QString rom = dir.filePath(QStringLiteral("big.bin"));
    WriteFile(rom, QByteArray(32768, '\x5A'));
    QStringList seen; // each window's title and words, as it last stood
    f.OnProgress = [&](int) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* bar = qobject_cast<TLBar*>(w); bar && bar->isVisible()) {
                const QString said = bar->windowTitle() + QLatin1Char('|') + bar->Progress1->text();
                if (seen.isEmpty() || seen.back().section(QLatin1Char('|'), 0, 0) != bar->windowTitle())
                    seen << said;
                else
                    seen.back() = said;
            }
    };
    prompter.openAnswers = {rom};
    f.Open1Click();
    prompter.saveAnswers = {{dir.filePath(QStringLiteral("copy.hex")), 2}};
    f.Save1Click();
    f.OnProgress = nullptr;
    ASSERT_EQ(seen.size(), 2) << seen.join(QLatin1Char(' ')).toStdString();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(seen[k].toStdString());
        EXPECT_EQ(seen[k].section(QLatin1Char('|'), 0, 0), k == 0 ? QStringLiteral("Open") : QStringLiteral("Save"));
        const QString words = seen[k].section(QLatin1Char('|'), 1);
        bool ok = false;
        const int done = words.section(QLatin1Char(' '), 0, 0).toInt(&ok);
        ASSERT_TRUE(ok);
        EXPECT_GT(done, 30000);
        EXPECT_EQ(words, Count(Texts::ProgressBytes, 32768).arg(done));
    }
}
