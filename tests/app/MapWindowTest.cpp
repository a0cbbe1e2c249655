// A map beside the pages, in the real window: loaded for the chip, its
// values edited in place, its checksums put right, fields taken from
// another page, and a write asked about while the page disagrees with it.
#include "FormFixture.h"

#include "app/MapWindow.h"
#include "maps/KnownMaps.h"
#include "support/FormatSamples.h"

#include <QMenu>
#include <QSettings>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

namespace {

const char* const kMap = R"({"title": "Dashboard", "chip": "AT24C02",
  "fields": [{"name": "Mileage", "at": "0x0010", "type": "u32le", "note": "km"},
             {"name": "Name", "at": "0x0020", "type": "text", "length": 4}],
  "checksums": [{"name": "Sum", "algorithm": "sum8", "range": "0x0010-0x0017", "at": "0x0018"},
                {"name": "CRC", "algorithm": "CRC-16/XMODEM", "range": "0x0000:0x30", "at": "0x0030", "order": "big"}],
  "copies": [{"name": "Backup", "from": "0x0010:8", "to": "0x0040"}]})";

QString Cell(QTableWidget* t, int row, int column) { return t->item(row, column) ? t->item(row, column)->text() : QString(); }

// Types a value into a field's cell as a user does: the editor opened on
// the cell, the keys, Return.
void TypeValue(MapWindow& w, int row, const QString& text)
{
    QTableWidget* t = w.Fields();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the editor of the last value
    t->setCurrentCell(row, 3);
    t->editItem(t->item(row, 3));
    auto* editor = t->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

class MapForm : public Form {
protected:
    void SetUp() override
    {
        Form::SetUp();
        mapFile = dir.filePath(QStringLiteral("dashboard.json"));
        WriteFile(mapFile, QByteArray(kMap));
    }
    QTemporaryDir dir;
    QString mapFile;
};

}  // namespace

TEST_F(MapForm, AMapIsEditedFixedAndFedFromAnotherPage)
{
    TForm1 f(prompter);
    f.N24C021Click();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    prompter.openAnswers = {mapFile};
    f.LoadMap1->trigger();
    ASSERT_TRUE(prompter.boxes.empty()) << prompter.boxes[0].text.toStdString();
    MapWindow& w = *f.Map1;
    ASSERT_TRUE(w.isVisible());
    // A blank page: the copy agrees, the sums do not.
    EXPECT_EQ(Cell(w.Checksums(), 0, 6), QStringLiteral("\u2718 WRONG"));
    EXPECT_EQ(Cell(w.Copies(), 0, 3), QStringLiteral("\u2714 same"));

    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("FixChecksums1")), Qt::LeftButton);
    EXPECT_EQ(w.Check().Disagreeing(), 0);
    EXPECT_EQ(Cell(w.Checksums(), 0, 4), QStringLiteral("0xF8")); // eight FFs
    EXPECT_EQ(Cell(w.Checksums(), 1, 6), QStringLiteral("\u2714 agrees"));

    // A value typed in lands at its field, and the map follows at once.
    TypeValue(w, 0, QStringLiteral("123456"));
    const auto typed = PageBytes(f.Pages[0], 256);
    EXPECT_EQ(std::vector<uint8_t>(typed.begin() + 0x10, typed.begin() + 0x14), (std::vector<uint8_t>{0x40, 0xE2, 0x01, 0x00}));
    EXPECT_EQ(Cell(w.Fields(), 0, 3), QStringLiteral("123456"));
    EXPECT_EQ(Cell(w.Checksums(), 0, 6), QStringLiteral("\u2718 WRONG"));
    EXPECT_EQ(Cell(w.Copies(), 0, 3), QStringLiteral("\u2718 4 bytes differ"));
    EXPECT_TRUE(f.ChecksumText1->text().contains(QStringLiteral("CRC"))); // the page's own sums follow too

    // One the type cannot hold changes nothing and says why.
    const auto before = PageBytes(f.Pages[0], 256);
    TypeValue(w, 0, QStringLiteral("99999999999"));
    EXPECT_EQ(PageBytes(f.Pages[0], 256), before);
    EXPECT_TRUE(w.Note().contains(QStringLiteral("nothing changed"))) << w.Note().toStdString();
    EXPECT_EQ(Cell(w.Fields(), 0, 3), QStringLiteral("123456"));

    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("FixChecksums1")), Qt::LeftButton);
    EXPECT_EQ(w.Check().Disagreeing(), 0);
    const auto fixed = PageBytes(f.Pages[0], 256);
    EXPECT_EQ(std::vector<uint8_t>(fixed.begin() + 0x40, fixed.begin() + 0x48), std::vector<uint8_t>(fixed.begin() + 0x10, fixed.begin() + 0x18));
    uint8_t sum = 0;
    for (int n = 0x10; n < 0x18; ++n)
        sum = uint8_t(sum + fixed[size_t(n)]);
    EXPECT_EQ(fixed[0x18], sum);

    // The status line names the field under the caret.
    f.Pages[0].SetCaret(PageLayout().HexPos(0x12));
    QApplication::processEvents();
    EXPECT_TRUE(f.StaticText1->text().startsWith(QStringLiteral("Mileage"))) << f.StaticText1->text().toStdString();

    // A text keeps the spaces typed before it.
    TypeValue(w, 1, QStringLiteral("  AB"));
    const auto spaced = PageBytes(f.Pages[0], 256);
    EXPECT_EQ(std::vector<uint8_t>(spaced.begin() + 0x20, spaced.begin() + 0x24), (std::vector<uint8_t>{' ', ' ', 'A', 'B'}));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("FixChecksums1")), Qt::LeftButton);
    const auto refixed = PageBytes(f.Pages[0], 256);

    // The donor's Name, selected, and nothing else.
    auto donor = RandomBytes(256, 31);
    FillPage(f.Pages[2], donor);
    w.Fields()->selectRow(1);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("TakeFields3")), Qt::LeftButton);
    auto expected = refixed;
    std::copy(donor.begin() + 0x20, donor.begin() + 0x24, expected.begin() + 0x20);
    EXPECT_EQ(PageBytes(f.Pages[0], 256), expected);
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("TakeFields1"))->isEnabled()); // not from itself
}

// A value still being typed when another page comes to the front (a click
// on its tab) was meant for the page that was: it is dropped with a word,
// and neither page changes; the map shown is the new page's own.
TEST_F(MapForm, AnEditOpenWhenAnotherPageComesToTheFrontIsDropped)
{
    TForm1 f(prompter);
    f.N24C021Click();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTabBar* tabs = f.PageControl1->tabBar();
    for (int page : {1, 0}) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
        prompter.openAnswers = {mapFile};
        f.LoadMap1->trigger();
    }
    MapWindow& w = *f.Map1;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    FillPage(f.Pages[1], RandomBytes(256, 35));
    const auto page1 = PageBytes(f.Pages[0], 256), page2 = PageBytes(f.Pages[1], 256);

    QTableWidget* t = w.Fields();
    QApplication::setActiveWindow(&w);
    const QPoint at = t->visualItemRect(t->item(0, 3)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at); // a double-click's first click
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    auto* editor = t->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("999"));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    ASSERT_EQ(f.PageControl1->currentIndex(), 1);
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();

    EXPECT_EQ(PageBytes(f.Pages[0], 256), page1);
    EXPECT_EQ(PageBytes(f.Pages[1], 256), page2);
    EXPECT_EQ(w.Note(), QStringLiteral("edit of Mileage dropped: page 1 is no longer in front"));
    EXPECT_EQ(Cell(t, 0, 3), QString::number(page2[0x10] | page2[0x11] << 8 | page2[0x12] << 16 | uint32_t(page2[0x13]) << 24));
}

// A write while the page disagrees with the map asks first; No sends nothing.
TEST_F(MapForm, AWriteAsksWhileTheMapDisagrees)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    PtyRig rig("AT24C02");
    rig.Start();
    TForm1 f(prompter);
    f.N24C021Click();
    ShowAndConnect(f, rig);
    prompter.openAnswers = {mapFile};
    f.LoadMap1->trigger();
    ASSERT_TRUE(f.Map1->Loaded());
    const auto image = RandomBytes(256, 32);
    FillPage(f.Pages[0], image);

    // Write Chip names it in its one question, also with that question turned off.
    f.AskBeforeWriting1->trigger();
    prompter.writeAnswers = {false};
    f.Button2Click();
    ASSERT_EQ(prompter.writeQuestions.size(), 1u);
    EXPECT_TRUE(prompter.writeQuestions[0].endsWith(QStringLiteral("\n\n2 checksums and 1 copy of the map do not agree with the page.")))
        << prompter.writeQuestions[0].toStdString();
    EXPECT_EQ(rig.Memory(), std::vector<uint8_t>(256, 0xFF));
    f.WriteChanges1Click();
    EXPECT_EQ(rig.Memory(), std::vector<uint8_t>(256, 0xFF));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], QStringLiteral("2 checksums and 1 copy of the map do not agree with the page: write anyway?"));

    // Put right, it writes without a word more.
    f.Map1->FixChecksums();
    prompter.boxes.clear();
    f.Button2Click();
    EXPECT_EQ(prompter.writeQuestions.size(), 1u);
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(rig.Memory(), PageBytes(f.Pages[0], 256));
}

// A page that fails a condition of the map (an SPD whose byte 0 says its CRC
// covers 0-116, with the map of the CRC over 0-125): Write Chip asks, naming
// the condition, and Fix Checksums changes nothing.
TEST_F(MapForm, AWriteAsksWhileTheMapDoesNotApply)
{
    InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    PtyRig rig("AT24C02");
    rig.Start();
    TForm1 f(prompter);
    f.N24C021Click();
    ShowAndConnect(f, rig);
    const QString map = dir.filePath(QStringLiteral("spd.json"));
    WriteFile(map, R"({"size": 256, "conditions": [{"name": "Long CRC", "at": "0", "mask": "0x80", "equals": "0x00", "note": "bit 7 clear"}],
        "checksums": [{"name": "CRC", "algorithm": "CRC-16/XMODEM", "range": "0x00-0x7D", "at": "0x7E", "order": "little"}]})");
    prompter.openAnswers = {map};
    f.LoadMap1->trigger();
    ASSERT_TRUE(f.Map1->Loaded());
    const QByteArray spd = samples::Ddr3(true);
    FillPage(f.Pages[0], std::vector<uint8_t>(spd.begin(), spd.end()));
    f.Map1->FixChecksums();
    EXPECT_EQ(PageBytes(f.Pages[0], 256), std::vector<uint8_t>(spd.begin(), spd.end()));
    // Write Chip names it in its one question; Write Changes asks its own.
    prompter.writeAnswers = {false};
    f.Button2Click();
    ASSERT_EQ(prompter.writeQuestions.size(), 1u);
    EXPECT_TRUE(prompter.writeQuestions[0].endsWith(
        QStringLiteral("\n\nThe map does not apply to the page: its condition 'Long CRC' (bit 7 clear) does not hold.")))
        << prompter.writeQuestions[0].toStdString();
    EXPECT_EQ(rig.Memory(), std::vector<uint8_t>(256, 0xFF));
    prompter.confirmAnswers = {false};
    f.WriteChanges1Click();
    ASSERT_FALSE(prompter.questions.empty());
    EXPECT_EQ(prompter.questions[0],
              QStringLiteral("The map does not apply to the page: its condition 'Long CRC' (bit 7 clear) does not hold. Write anyway?"));
    EXPECT_EQ(rig.Memory(), std::vector<uint8_t>(256, 0xFF));
}

// A map for another chip is refused, naming both; the last map used with a
// chip is offered again; a chip the map is not for closes it.
TEST_F(MapForm, AMapBelongsToItsChip)
{
    TForm1 f(prompter);
    f.N24C161Click();
    prompter.openAnswers = {mapFile};
    f.LoadMap1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("AT24C02")) && prompter.boxes[0].text.contains(QString::fromStdString(f.Chip.Name)))
        << prompter.boxes[0].text.toStdString();
    EXPECT_FALSE(f.Map1->Loaded());
    EXPECT_EQ(prompter.mapOffers.back(), QString());
    EXPECT_FALSE(f.CloseMap1->isEnabled()); // nothing to close

    f.N24C021Click();
    prompter.openAnswers = {mapFile};
    f.LoadMap1->trigger();
    ASSERT_TRUE(f.Map1->Loaded());
    EXPECT_TRUE(f.CloseMap1->isEnabled());
    prompter.openAnswers = {QString()}; // cancelled: the map stays
    f.LoadMap1->trigger();
    EXPECT_EQ(prompter.mapOffers.back(), mapFile);
    EXPECT_TRUE(f.Map1->Loaded());

    const QString broken = dir.filePath(QStringLiteral("broken.json"));
    WriteFile(broken, QByteArray(R"({"fields": [{"name": "X", "at": "0x0400", "type": "u8"}]})"));
    prompter.boxes.clear();
    prompter.openAnswers = {broken};
    f.LoadMap1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("X"))) << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(f.Map1->File(), mapFile); // the map before stays
    // One that cannot be read says so, and the map before stays too.
    prompter.boxes.clear();
    prompter.openAnswers = {dir.filePath(QStringLiteral("none.json"))};
    f.LoadMap1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("none.json"))) << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(f.Map1->File(), mapFile);

    f.N24C161Click();
    EXPECT_FALSE(f.Map1->Loaded());
    EXPECT_FALSE(f.CloseMap1->isEnabled());
    const QString said = f.StaticText1->text();
    EXPECT_TRUE(said.contains(QStringLiteral("Map closed"))) << said.toStdString();
    // Too long for the status line: shortened with an ellipsis, whole on hover.
    const QString shown = f.StaticText1->Shown();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(said.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_EQ(f.StaticText1->toolTip(), said);

    // A map for a bigger chip, with its refresh under way, when a smaller
    // chip is chosen: closed, and nothing is read past the smaller page.
    const QString wide = dir.filePath(QStringLiteral("wide.json"));
    WriteFile(wide, QByteArray(R"({"fields": [{"name": "Last", "at": "0x07FF", "type": "u8"}]})"));
    prompter.openAnswers = {wide};
    f.LoadMap1->trigger();
    ASSERT_TRUE(f.Map1->Loaded());
    f.Pages[0].WriteByte(0, 0x12);
    f.N24C021Click();
    EXPECT_FALSE(f.Map1->Loaded());

    // Its window closed by the user is the map closed: no write asks of it.
    f.N24C021Click();
    prompter.openAnswers = {mapFile};
    f.LoadMap1->trigger();
    ASSERT_TRUE(f.Map1->Loaded());
    f.Map1->close();
    EXPECT_FALSE(f.Map1->Loaded());
}

// A fix that takes long has the progress window, and Escape, pressed where
// the user clicked (the map window), stops it with the page as it was.
TEST_F(MapForm, ALongFixShowsItsProgressAndStopsOnEscape)
{
    QByteArray json = R"({"chip": "AT24C512", "checksums": [)";
    for (int k = 0; k < 30000; ++k)
        json += QStringLiteral(R"(%1{"name": "S%2", "algorithm": "CRC-16/XMODEM", "order": "big", "range": "EA60-FFFF", "at": "%3"})")
                    .arg(k ? QStringLiteral(",") : QString(), QString::number(k), QString::number(2 * k, 16))
                    .toLatin1();
    WriteFile(mapFile, json + "]}");
    TForm1 f(prompter);
    f.AT24C5121Click();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    FillPage(f.Pages[0], RandomBytes(65536, 40));
    prompter.openAnswers = {mapFile};
    f.LoadMap1->trigger();
    ASSERT_TRUE(f.Map1->Loaded()) << (prompter.boxes.empty() ? std::string() : prompter.boxes[0].text.toStdString());
    MapWindow& w = *f.Map1;
    const auto before = PageBytes(f.Pages[0], 65536);

    // Escape once the progress window is up: timers fire only while it pumps.
    bool sawProgress = false;
    std::function<void()> pressEscape = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            sawProgress = sawProgress || (qobject_cast<TLBar*>(top) && top->isVisible());
        if (!sawProgress) {
            QTimer::singleShot(10, &w, pressEscape);
            return;
        }
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    QTimer::singleShot(0, &w, pressEscape);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("FixChecksums1")), Qt::LeftButton);
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(PageBytes(f.Pages[0], 65536), before);
    EXPECT_TRUE(w.Note().contains(QStringLiteral("stopped"))) << w.Note().toStdString();
    EXPECT_FALSE(f.Busy());
}

// What a map or a file names reaches the window with its control characters
// written out: a note, a title, the map's file name, a box, the status line.
TEST_F(MapForm, ControlCharactersFromOutsideAreWrittenOut)
{
    auto raw = [](const QString& s) {
        for (const QChar c : s)
            if (c.unicode() < 0x20 || c.unicode() == 0x202E)
                return true;
        return false;
    };
    const QString odd = dir.filePath(QStringLiteral("d\x1b[31m.json"));
    WriteFile(odd, QByteArray(R"({"title": "t\u0007\u202E", "fields": [{"name": "F", "at": "0", "type": "u8", "note": "a\u202Eb"}]})"));
    TForm1 f(prompter);
    f.N24C021Click();
    prompter.openAnswers = {odd};
    f.LoadMap1->trigger();
    ASSERT_TRUE(f.Map1->Loaded());
    const QString header = f.Map1->findChild<QLabel*>(QStringLiteral("MapHeader"))->text();
    EXPECT_FALSE(raw(QString(header).remove(QLatin1Char('\n')))) << header.toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("d\\x1B[31m.json"))) << header.toStdString();
    EXPECT_EQ(Cell(f.Map1->Fields(), 0, 4), QStringLiteral("a\\u202Eb"));
    EXPECT_FALSE(raw(f.Map1->windowTitle()));

    // A name that would turn the column round is refused, by its place.
    WriteFile(odd, QByteArray(R"({"fields": [{"name": "\u202Eabc", "at": "0", "type": "u8"}]})"));
    prompter.openAnswers = {odd};
    f.LoadMap1->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("fields[0]"))) << prompter.boxes[0].text.toStdString();
    EXPECT_FALSE(raw(prompter.boxes[0].text)) << prompter.boxes[0].text.toStdString();

    // A file opened under such a name: the status line writes it out.
    const QString image = dir.filePath(QStringLiteral("i\rmage\x1b[2J.bin"));
    WriteFile(image, QByteArray(256, '\x01'));
    f.OpenFile(image);
    EXPECT_FALSE(raw(f.StaticText1->text())) << f.StaticText1->text().toStdString();
    EXPECT_TRUE(f.StaticText1->text().contains(QStringLiteral("i\\x0Dmage\\x1B[2J.bin"))) << f.StaticText1->text().toStdString();
}

// A page that holds a known format says so after Open, and Tools > Known
// Maps loads its map: an EDID whose base checksum is wrong, put right.
TEST_F(MapForm, AKnownFormatIsNamedAndItsMapLoaded)
{
    QByteArray edid = samples::Edid(true);
    edid[20] = char(edid[20] ^ 0x40); // the base block's sum no longer 0
    const QString file = dir.filePath(QStringLiteral("monitor.bin"));
    WriteFile(file, edid);
    TForm1 f(prompter);
    f.N24C021Click();
    f.OpenFile(file);
    EXPECT_TRUE(f.StaticText1->text().startsWith(
        QStringLiteral("Looks like EDID 1.3, base block + 1 extension, checksums: base wrong, extension right: Tools > Known Maps > ")))
        << f.StaticText1->text().toStdString();
    EXPECT_EQ(f.KnownMaps1->actions().size(), 7);
    f.findChild<QAction*>(QStringLiteral("KnownMap_edid-cea"))->trigger();
    ASSERT_TRUE(f.Map1->Loaded()) << (prompter.boxes.empty() ? std::string() : prompter.boxes[0].text.toStdString());
    EXPECT_EQ(f.Map1->Check().ChecksumsDisagreeing(), 1);
    QTest::mouseClick(f.Map1->findChild<QPushButton*>(QStringLiteral("FixChecksums1")), Qt::LeftButton);
    EXPECT_EQ(f.Map1->Check().Disagreeing(), 0);
    // A map for a larger image than the chip's is refused, naming why.
    f.X24C011Click();
    prompter.boxes.clear();
    f.findChild<QAction*>(QStringLiteral("KnownMap_edid-cea"))->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("for images of 256 bytes or more"))) << prompter.boxes[0].text.toStdString();
}

// Each page keeps a map of its own: the window shows the map of the page in
// front, and is away in front of a page that has none. A shipped map whose
// format the page's bytes are not of asks before it is loaded, and Fix
// Checksums through it asks before it changes the page; one onto a page of
// no known format does not ask. A chip chosen keeps each page's map that
// still fits it.
TEST_F(MapForm, TwoPagesTwoMaps)
{
    TForm1 f(prompter);
    f.N24C021Click();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QByteArray edid = samples::Edid(true), sfp = samples::SfpA0();
    FillPage(f.Pages[0], std::vector<uint8_t>(edid.begin(), edid.end()));
    FillPage(f.Pages[1], std::vector<uint8_t>(sfp.begin(), sfp.end()));
    QTabBar* tabs = f.PageControl1->tabBar();
    auto front = [&](int page) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
        QApplication::processEvents();
    };
    auto known = [&](const char* name) { f.findChild<QAction*>(QStringLiteral("KnownMap_") + QLatin1String(name))->trigger(); };
    MapWindow& w = *f.Map1;
    known("edid-cea");
    front(1);
    EXPECT_FALSE(w.Loaded());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(f.CloseMap1->isEnabled());
    known("sff8472-a0");
    EXPECT_TRUE(prompter.questions.empty()); // each fits its page
    ASSERT_TRUE(w.Loaded());
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("SFF-8472"))) << w.windowTitle().toStdString();
    EXPECT_EQ(w.Check().ChecksumsDisagreeing(), 0);
    front(0);
    ASSERT_TRUE(w.Loaded());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(f.CloseMap1->isEnabled());
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("EDID"))) << w.windowTitle().toStdString();
    EXPECT_EQ(Cell(w.Checksums(), 0, 0), f.Map1->Map().Checksums[0].Name);
    EXPECT_EQ(w.Map().Title, QStringLiteral("EDID 1.3/1.4, base block and one CEA-861 extension"));

    // The EDID map onto the SFP's page asks, naming both; No keeps the SFP's.
    front(1);
    const QString looks = IdentifyImage(sfp).front().Format;
    known("edid");
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], U(Texts::MapMisfitLoad).arg(2).arg(looks, QStringLiteral("EDID 1.3/1.4, base block")));
    EXPECT_EQ(prompter.questionTitles[0], U(Texts::TitleMap));
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("SFF-8472")));

    // Onto a blank page it loads without a word; once the page holds the
    // SFP, Fix Checksums asks first, and No leaves the page as it is.
    front(2);
    known("edid");
    EXPECT_EQ(prompter.questions.size(), 1u);
    ASSERT_TRUE(w.Loaded());
    FillPage(f.Pages[2], std::vector<uint8_t>(sfp.begin(), sfp.end()));
    QApplication::processEvents();
    QPushButton* fix = w.findChild<QPushButton*>(QStringLiteral("FixChecksums1"));
    prompter.confirmAnswers = {false};
    QTest::mouseClick(fix, Qt::LeftButton);
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[1], U(Texts::MapMisfitFix).arg(3).arg(looks, QStringLiteral("EDID 1.3/1.4, base block")));
    EXPECT_EQ(PageBytes(f.Pages[2], 256), std::vector<uint8_t>(sfp.begin(), sfp.end()));
    prompter.confirmAnswers = {true};
    QTest::mouseClick(fix, Qt::LeftButton);
    EXPECT_EQ(w.Check().ChecksumsDisagreeing(), 0);
    // Fixing the map on its own format asks nothing.
    front(0);
    QTest::mouseClick(fix, Qt::LeftButton);
    EXPECT_EQ(prompter.questions.size(), 3u);
    EXPECT_EQ(PageBytes(f.Pages[0], 256), std::vector<uint8_t>(edid.begin(), edid.end()));

    // A chip of 128 bytes: the maps of 256 close, page 3's of 128 stays.
    f.N24C011Click();
    EXPECT_FALSE(w.Loaded());
    EXPECT_TRUE(f.StaticText1->text().contains(QStringLiteral("Map closed"))) << f.StaticText1->text().toStdString();
    front(1);
    EXPECT_FALSE(w.Loaded());
    front(2);
    ASSERT_TRUE(w.Loaded());
    EXPECT_EQ(w.Map().Title, QStringLiteral("EDID 1.3/1.4, base block"));
    EXPECT_TRUE(w.isVisible());
}
