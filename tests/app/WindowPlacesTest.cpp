// The window for a day's work: larger than laid out the pages take the
// room; maximised and back; its place and those of the map and the
// inspector kept from one start to the next, on a screen that shows them.
#include "FormFixture.h"

#include "app/MapWindow.h"
#include "app/WindowPlaces.h"

#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTableWidget>

namespace {

QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

int LinesShown(HexPageView* v) { return v->viewport()->height() / v->LineHeight(); }

void Show(QWidget& w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
}

}  // namespace

// Larger, the pages show more lines of the same eight bytes; the controls
// above keep their places, the status line stays at the bottom; a click far
// down, Go to and Find land where they are drawn.
TEST_F(Form, TheWindowGrowsAndThePagesTakeTheRoom)
{
    TForm1 f(prompter);
    f.AT24C5121Click();
    Show(f);
    const QSize laid = f.size();
    EXPECT_EQ(f.centralWidget()->size(), QSize(401, 409)); // as laid out, the first time
    const QRect button = f.Button1->geometry(), box = f.ComboBox1->geometry(), picture = f.Image1->geometry();
    const int lines = LinesShown(f.RichEdit1);
    const QRect checksums = f.ChecksumText1->geometry();
    const int panelRight = f.Panel2->width() - checksums.right();

    f.resize(laid + QSize(300, 150));
    QApplication::processEvents();
    EXPECT_GE(LinesShown(f.RichEdit1), lines + 150 / f.RichEdit1->LineHeight() - 1);
    EXPECT_EQ(f.Button1->geometry(), button);
    EXPECT_EQ(f.ComboBox1->geometry(), box);
    EXPECT_EQ(f.Image1->geometry(), picture);
    EXPECT_EQ(f.Panel2->geometry().bottom(), f.centralWidget()->height() - 1);
    EXPECT_EQ(f.Panel2->width(), f.centralWidget()->width());
    EXPECT_EQ(f.Panel2->width() - f.ChecksumText1->geometry().right(), panelRight);
    EXPECT_EQ(f.ChecksumText1->width(), checksums.width());
    EXPECT_LT(f.StaticText1->geometry().right(), f.ChecksumText1->geometry().left());
    EXPECT_EQ(f.Pages[0].LineCount(), 8192); // the same page text

    // A click on a line a first start's window does not show.
    f.RichEdit1->setFocus();
    const int n = (LinesShown(f.RichEdit1) - 2) * 8 + 5;
    ASSERT_GT(n / 8, lines);
    QTest::mouseClick(f.RichEdit1->viewport(), Qt::LeftButton, Qt::NoModifier, f.RichEdit1->CellRect(PageLayout().HexPos(n)).center());
    QTest::keyClicks(f.RichEdit1, QStringLiteral("c3"));
    uint8_t v = 0;
    ASSERT_TRUE(f.Pages[0].ReadByte(n, v));
    EXPECT_EQ(v, 0xC3);

    // Go to a far address: the caret is drawn inside the taller page.
    f.GoToAddress1Click();
    auto* go = f.findChild<QDialog*>(QStringLiteral("GoToBox"));
    ASSERT_NE(go, nullptr);
    QTest::keyClicks(go->findChild<QLineEdit*>(QStringLiteral("Line")), QStringLiteral("1F00"));
    QTest::keyClick(go->findChild<QLineEdit*>(QStringLiteral("Line")), Qt::Key_Return);
    EXPECT_EQ(f.Pages[0].Caret(), PageLayout().HexPos(0x1F00));
    EXPECT_TRUE(f.RichEdit1->viewport()->rect().contains(f.RichEdit1->CellRect(f.Pages[0].Caret())));

    // Never smaller than laid out.
    f.resize(200, 200);
    EXPECT_EQ(f.size(), laid);
}

// Maximised, the pages take the screen; back, the window is as it was.
TEST_F(Form, MaximisedAndBack)
{
    TForm1 f(prompter);
    Show(f);
    const QRect normal = f.geometry();
    const int lines = LinesShown(f.RichEdit1);
    f.showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(f.isMaximized());
    EXPECT_GT(f.height(), normal.height());
    EXPECT_GT(LinesShown(f.RichEdit1), lines);
    EXPECT_EQ(f.Panel2->geometry().bottom(), f.centralWidget()->height() - 1);
    f.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(f.geometry(), normal);
    EXPECT_EQ(LinesShown(f.RichEdit1), lines);
}

// The next start puts the windows back where they were (maximised too), on
// a screen that shows them; a place no screen shows is the first start's.
TEST_F(Form, TheWindowsPlacesAreKeptAcrossARestart)
{
    const QRect main(40, 30, 560, 480);
    QPoint inspectorAt;
    {
        TForm1 f(prompter);
        Show(f);
        f.setGeometry(main);
        f.Inspector1->trigger();
        auto* inspector = f.findChild<QWidget*>(QStringLiteral("CaretValuesWindow"));
        ASSERT_TRUE(inspector && inspector->isVisible());
        inspector->move(Screen().right() - inspector->frameGeometry().width() - 20, 20);
        inspectorAt = inspector->pos();
        f.close();
    }
    {
        TForm1 f(prompter);
        Show(f);
        EXPECT_EQ(f.geometry(), main);
        f.Inspector1->trigger();
        EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("CaretValuesWindow"))->pos(), inspectorAt);
        f.showMaximized();
        QApplication::processEvents();
        f.close();
    }
    {
        TForm1 f(prompter);
        Show(f);
        EXPECT_TRUE(f.isMaximized());
        f.showNormal();
        QApplication::processEvents();
        EXPECT_EQ(f.geometry(), main);
    }
    QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).setValue(QStringLiteral("Windows/Main/Geometry"), QRect(9000, 9000, 560, 480));
    QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).setValue(QStringLiteral("Windows/Main/Maximised"), false);
    TForm1 f(prompter);
    Show(f);
    EXPECT_EQ(f.centralWidget()->size(), QSize(401, 409));
    EXPECT_LE((f.frameGeometry().center() - Screen().center()).manhattanLength(), 2);
}

// The inspector and the map open beside the main window where there is
// room, and wholly on the screen in any case; the map's columns take the
// width of their contents whenever a map loads.
TEST_F(Form, ToolWindowsOpenBesideTheMainWindowOnTheScreen)
{
    QTemporaryDir dir;
    TForm1 f(prompter);
    f.N24C021Click();
    Show(f);
    // At the screen's right edge: there is room at the left only.
    f.move(Screen().right() - f.frameGeometry().width() + 1, Screen().top() + 10);
    QApplication::processEvents();
    f.Inspector1->trigger();
    auto* inspector = f.findChild<QWidget*>(QStringLiteral("CaretValuesWindow"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector));
    EXPECT_TRUE(Screen().contains(inspector->frameGeometry())) << inspector->frameGeometry().x();
    EXPECT_FALSE(inspector->frameGeometry().intersects(f.frameGeometry()));

    const QString small = dir.filePath(QStringLiteral("small.json")), wide = dir.filePath(QStringLiteral("wide.json"));
    WriteFile(small, QByteArray(R"({"fields": [{"name": "A", "at": "0", "type": "u8"}],
                                   "checksums": [{"name": "S", "algorithm": "sum8", "range": "0x10-0x17", "at": "0x18"}]})"));
    WriteFile(wide, QByteArray(R"({"fields": [{"name": "Odometer reading, kilometres", "at": "0x20", "type": "i32le",
                                               "note": "as the cluster shows it after a reset of the trip"},
                                              {"name": "Vehicle identification number", "at": "0x40", "type": "text", "length": 17}],
                                   "checksums": [{"name": "Whole configuration block", "algorithm": "CRC-32", "range": "0x00-0x7B", "at": "0x7C", "order": "little"}],
                                   "copies": [{"name": "Identification number, the backup", "from": "0x40:17", "to": "0x60"}]})"));
    for (const QString& map : {small, wide}) {
        SCOPED_TRACE(map.toStdString());
        prompter.openAnswers = {map};
        f.LoadMap1->trigger();
        ASSERT_TRUE(f.Map1->Loaded());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.Map1));
        QApplication::processEvents();
        EXPECT_TRUE(Screen().contains(f.Map1->frameGeometry()));
        for (QTableWidget* t : {f.Map1->Fields(), f.Map1->Checksums(), f.Map1->Copies()})
            for (int c = 0; c < t->columnCount(); ++c) {
                EXPECT_GE(t->columnWidth(c), t->horizontalHeader()->sectionSizeHint(c)) << c;
                for (int r = 0; r < t->rowCount(); ++r) {
                    if (t->item(r, c)) {
                        EXPECT_GT(t->columnWidth(c), t->fontMetrics().horizontalAdvance(t->item(r, c)->text())) << r << " " << c;
                    }
                }
            }
        // Either word of a verdict fits, whatever the page comes to hold.
        EXPECT_GT(f.Map1->Checksums()->columnWidth(6), f.Map1->Checksums()->fontMetrics().horizontalAdvance(QStringLiteral("\u2718 WRONG")));
    }
}

// A tool window opens beside the main window where it hides neither it nor
// the other tool window already on show; where nothing is free, beside the
// main window over the other one.
TEST(WindowPlacesBeside, ClearOfTheWindowsOnShow)
{
    const QRect screen(0, 0, 1920, 1080), main(0, 0, 400, 450);
    const QRect inspector(408, 0, 300, 300);
    const struct {
        const char* what;
        QRect main;
        QSize size;
        std::vector<QRect> taken;
        QPoint at;
    } cases[] = {
        {"alone: at the right", main, {500, 600}, {}, {408, 0}},
        {"the right taken: below", main, {500, 600}, {inspector}, {0, 458}},
        {"too tall for below: under the other one", main, {500, 700}, {inspector}, {408, 308}},
        {"the main window at the right edge: at its left", QRect(1520, 0, 400, 450), {500, 600}, {}, {1012, 0}},
        {"no room anywhere free: at the right, over it", main, {500, 1000}, {QRect(408, 0, 300, 1000)}, {408, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPlaces::Beside(c.main, c.size, screen, c.taken), c.at);
    }
}
