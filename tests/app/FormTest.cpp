// The main window: start-up, chips, connection, About box, texts and translations.
#include "FormFixture.h"

#include "app/KeptChoices.h"

#include <QMenuBar>
#include <QTabBar>

#include <algorithm>

TEST_F(Form, StartUp)
{
    WithoutPictures();
    TForm1 f(prompter);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Burnwick"));
    EXPECT_EQ(f.Chip, ChipCatalogue::Default().Row);
    EXPECT_EQ(f.Hardware, 2);
    // The way in use and the chip are checked in their menus.
    EXPECT_EQ(f.ZT22711->text(), QStringLiteral("ZT-2271"));
    EXPECT_EQ(f.ZT22951->text(), QStringLiteral("ZT-2295"));
    EXPECT_FALSE(f.ZT22711->isChecked());
    EXPECT_TRUE(f.ZT22951->isChecked());
    EXPECT_FALSE(WayItem(f, "i2c").isChecked());
    // Hardware: the gateway's models, then each other way by its name; a
    // way's fields show only while it is chosen.
    QStringList hardware;
    for (const QAction* a : f.Hardware1->actions())
        hardware << a->text();
    EXPECT_EQ(hardware, QStringList({U("ZT-2271"), U("ZT-2295"), U("Linux I2C adapter"), U("CH341A (USB)")}));
    EXPECT_TRUE(Field(f, "khz").isHidden());
    for (int i = 0; i < ChipCatalogue::Count; ++i)
        EXPECT_EQ(f.ChipActions[size_t(i)]->isChecked(), ChipCatalogue::Rows()[size_t(i)].Row.Name == "AT24C02") << i;
    EXPECT_TRUE(f.RadioButton2->isChecked());
    EXPECT_TRUE(Disconnected(f));
    EXPECT_EQ(f.DelayMs, 0);
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("AT24C02"));
    // The chip's name box looks as read-only as it is.
    EXPECT_TRUE(f.Edit1->isReadOnly());
    EXPECT_EQ(f.Edit1->palette().color(QPalette::Base), f.Edit1->palette().color(QPalette::Window));
    EXPECT_EQ(f.Edit1->focusPolicy(), Qt::NoFocus);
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
    // The slider says its value beside it.
    EXPECT_EQ(f.DelayText1->text(), QStringLiteral("0 ms"));
    f.TrackBar1->setValue(10);
    EXPECT_EQ(f.DelayMs, 10);
    EXPECT_EQ(f.DelayText1->text(), QStringLiteral("10 ms"));
    EXPECT_GE(f.DelayText1->x(), f.TrackBar1->geometry().right());
    EXPECT_LE(f.DelayText1->x() + f.DelayText1->fontMetrics().horizontalAdvance(f.DelayText1->text()), f.Panel1->width());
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

    // The menu is the catalogue's twenty, in its order, then Other Chip...,
    // with the device addresses after it.
    QDir::setCurrent(BURNWICK_ASSETS);
    std::vector<QAction*> entries;
    for (QAction* a : f.ChipSelect1->actions())
        if (!a->isSeparator())
            entries.push_back(a);
    ASSERT_EQ(entries.size(), size_t(ChipCatalogue::Count) + 2);
    EXPECT_EQ(entries[size_t(ChipCatalogue::Count)], f.OtherChip1);
    EXPECT_TRUE(f.ChipSelect1->actions()[f.ChipSelect1->actions().indexOf(f.OtherChip1) - 1]->isSeparator());
    EXPECT_EQ(entries.back()->menu(), f.DeviceAddress1);
    for (int i = 0; i < ChipCatalogue::Count; ++i) {
        const CatalogueRow& row = ChipCatalogue::Rows()[size_t(i)];
        SCOPED_TRACE(row.Component);
        EXPECT_EQ(entries[size_t(i)]->objectName(), QLatin1String(row.Component));
        EXPECT_EQ(entries[size_t(i)]->text(), QLatin1String(row.Caption));
        entries[size_t(i)]->trigger();
        EXPECT_EQ(f.Chip, row.Row);
        EXPECT_TRUE(entries[size_t(i)]->isChecked());
        EXPECT_EQ(std::count_if(f.ChipActions.begin(), f.ChipActions.end(), [](QAction* a) { return a->isChecked(); }), 1);
        EXPECT_EQ(f.Pages[0].LineCount(), row.Row.Size / 8);
    }
}

// Started from a folder without them, the window finds its wiring pictures
// beside the program, and its maps of known formats.
TEST_F(Form, ThePicturesAreFoundFromAnyFolder)
{
    QDir::setCurrent(empty_.path());
    TForm1 f(prompter);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_FALSE(f.Image1->pixmap().isNull());
    f.SDA25261Click();
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_FALSE(f.Image1->pixmap().isNull());
    EXPECT_FALSE(f.KnownMaps1->actions().isEmpty());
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
    EXPECT_TRUE(f.ZT22711->isChecked());
    EXPECT_FALSE(f.ZT22951->isChecked());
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

// The gateway's model and delay typed after the port are the menu's and the
// slider's from then on; the box keeps the port alone.
TEST_F(Form, SettingsAfterThePortAreTheWindowsOwn)
{
    PtyRig rig;
    ASSERT_TRUE(rig.opened);
    rig.Start();
    TForm1 f(prompter);
    f.ComboBox1->setEditText(rig.Device() + QStringLiteral(",model=ZT-2271,delay=3"));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    ASSERT_TRUE(Connected(f)) << (prompter.boxes.empty() ? std::string() : prompter.boxes[0].text.toStdString());
    EXPECT_EQ(f.ComboBox1->currentText(), rig.Device());
    EXPECT_TRUE(f.ZT22711->isChecked());
    EXPECT_TRUE(f.RadioButton1->isChecked());
    EXPECT_EQ(f.TrackBar1->value(), 3);
    EXPECT_EQ(f.DelayMs, 3);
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
        const QString own = OwnText(prompter.boxes[0].text);
        EXPECT_TRUE(own == U(Texts::PortOpenError) || own == U(Texts::PortGetSettingsError)) << prompter.boxes[0].text.toStdString();
        EXPECT_FALSE(Beneath(prompter.boxes[0].text).isEmpty());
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
    EXPECT_EQ(OwnText(prompter.boxes[0].text), U(Texts::PortcReadError));
    // Beneath it, the command line's words: the step, the port, why, and what to look at.
    EXPECT_EQ(Beneath(prompter.boxes[0].text),
              U(Texts::PortcReadError) + QStringLiteral(" on %1: ").arg(rig.Device()) + U(Texts::CauseNoReply).arg(1000)
                  + QStringLiteral("; is a ZT-2295 connected and powered?"));
    EXPECT_EQ(rig.Packets(), (std::vector<std::string>{"0A 08 01", "12 (no reply)"}));
}

// An error in the status line stays over the comparison's count until the
// next action; the file name is that of the page in front.
TEST_F(Form, TheStatusLineKeepsAnErrorAndNamesThePageInFront)
{
    TForm1 f(prompter);
    f.show();
    FillPage(f.Pages[1], std::vector<uint8_t>(256, 0));
    f.FileName = QStringLiteral("one.bin");
    f.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(f.StaticText1->text().isEmpty());
    f.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(f.StaticText1->text(), QStringLiteral("one.bin"));
    f.CompareWith[1]->trigger();
    const QString count = f.StaticText1->text();
    EXPECT_TRUE(count.startsWith(U("Страницы 1 и 2"))) << count.toStdString();

    f.ComboBox1->setEditText(QStringLiteral("/dev/burnwick-no-such-port"));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    EXPECT_TRUE(f.StaticText1->text().startsWith(QStringLiteral("No such port: /dev/burnwick-no-such-port")))
        << f.StaticText1->text().toStdString();
    // The page changes under the comparison: the error stays.
    f.Pages[0].WriteByte(3, 0);
    QApplication::processEvents();
    EXPECT_TRUE(f.StaticText1->text().startsWith(QStringLiteral("No such port")));
    // A key in the page is the next action.
    f.RichEdit1->setFocus();
    QTest::keyClick(f.RichEdit1, Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_TRUE(f.StaticText1->text().startsWith(U("Страницы 1 и 2"))) << f.StaticText1->text().toStdString();
}

// With a page in front the status line speaks of that page alone: a count
// of two other pages compared gives way to its own file, and comes back
// with one of them in front. A good Connect clears the note of a port that
// was gone at the start. The caret's address and byte stand in a field of
// their own beside the checksums, following a click where a digit is drawn,
// an arrow and a digit typed, while the status text keeps its error.
TEST_F(Form, TheStatusLineSpeaksOfThePageInFrontOnly)
{
    PtyRig rig;
    rig.Start();
    QTemporaryDir dir;
    KeptChoices::KeepPort(dir.filePath(QStringLiteral("gone")));
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QString gone = U("Порта %1 больше нет").arg(dir.filePath(QStringLiteral("gone")));
    EXPECT_TRUE(f.StaticText1->text().startsWith(gone)) << f.StaticText1->text().toStdString();
    ConnectTo(f, rig);
    EXPECT_FALSE(f.StaticText1->text().contains(gone)) << f.StaticText1->text().toStdString();

    const auto image = RandomBytes(256, 71);
    FillPage(f.Pages[0], image);
    f.CompareWith[1]->trigger();
    const QString count = f.StaticText1->text();
    EXPECT_TRUE(count.startsWith(U("Страницы 1 и 2"))) << count.toStdString();
    const QString third = dir.filePath(QStringLiteral("third.bin"));
    WriteFile(third, QByteArray(256, '\x33'));
    QTabBar* tabs = f.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    f.OpenFile(third);
    EXPECT_EQ(f.StaticText1->text(), third);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(f.StaticText1->text(), count);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    f.CompareOff1->trigger();

    // The caret's field, beside the checksums and clear of the status text.
    QLabel* caret = f.CaretText1;
    EXPECT_LT(f.StaticText1->geometry().right(), caret->geometry().left());
    EXPECT_LT(caret->geometry().right(), f.ChecksumText1->geometry().left());
    HexPageView* view = f.RichEdit1;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellRect(PageLayout().HexPos(9)).center());
    EXPECT_EQ(caret->text(), QStringLiteral("0009: %1").arg(image[9], 2, 16, QLatin1Char('0')).toUpper());
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(caret->text(), QStringLiteral("0011: %1").arg(image[0x11], 2, 16, QLatin1Char('0')).toUpper());
    QTest::keyClicks(view, QStringLiteral("5"));
    EXPECT_EQ(caret->text(), QStringLiteral("0011: 5%1").arg(image[0x11] & 15, 1, 16).toUpper());
    // Each page its own caret.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    EXPECT_EQ(caret->text(), QStringLiteral("0000: 33"));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());

    // An error stays in the status text while the caret's field follows a click.
    f.ComboBox1->setEditText(QStringLiteral("/dev/burnwick-no-such-port"));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    const QString error = f.StaticText1->text();
    EXPECT_TRUE(error.startsWith(QStringLiteral("No such port"))) << error.toStdString();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellRect(PageLayout().CharPos(0x20)).center());
    EXPECT_EQ(caret->text(), QStringLiteral("0020: %1").arg(image[0x20], 2, 16, QLatin1Char('0')).toUpper());
    EXPECT_EQ(f.StaticText1->text(), error);
    // A good Connect is the end of it.
    ConnectTo(f, rig);
    EXPECT_EQ(f.StaticText1->text(), QString());
}

// The About box names the program, its version, its licence and where its
// manual is; every place it names is there, and it names no web address.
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
    EXPECT_EQ(box->Label1->text(), QStringLiteral("Burnwick"));
    EXPECT_EQ(box->Label8->text(), U("Версия: 2.1"));
    EXPECT_EQ(box->Label4->text(), U("Лицензия: не предоставлена. © 2026 Burnwick developers, все права защищены."));
    // Run from the build tree: its manual page, and the checkout's README.
    const QString man = box->Label2->text().section(QStringLiteral("man -l "), 1);
    EXPECT_TRUE(box->Label2->text().startsWith(U("Руководство: man -l "))) << box->Label2->text().toStdString();
    EXPECT_TRUE(QFileInfo(man).isFile()) << man.toStdString();
    ASSERT_NE(box->Label7, nullptr);
    EXPECT_TRUE(QFileInfo(box->Label7->text()).isFile());
    EXPECT_EQ(QFileInfo(box->Label7->text()).fileName(), QStringLiteral("README.md"));
    for (QLabel* l : box->findChildren<QLabel*>()) {
        SCOPED_TRACE(l->text().toStdString());
        for (const char* gone : {"http", "www.", "t.me", "@", "SPI", "1W"})
            EXPECT_FALSE(l->text().contains(QLatin1String(gone))) << gone;
    }
    std::vector<QString> opened;
    box->OpenUrl = [&](const QString& url) { opened.push_back(url); };
    QTest::mouseClick(box->Label4, Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(box->Label7->cursor().shape(), Qt::PointingHandCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), box->Label7->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(box->Label7, &move);
    EXPECT_EQ(box->Label7->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(box->Label7, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(QUrl(opened[0]).toLocalFile(), box->Label7->text());
    // OK hides it; the next About shows the same box again.
    box->OKButton->click();
    EXPECT_FALSE(box->isVisible());
    f.About1->trigger();
    EXPECT_EQ(f.AboutBox, box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(f.isEnabled()); // the main window stays usable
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
        const QRect r = f.RichEdit1->CellRect(PageLayout().HexPos(n));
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
    // Out of the user's hands, the box shows where a long path begins.
    EXPECT_EQ(f.ComboBox1->lineEdit()->cursorPosition(), 0);
    // A key typed now edits the page, and the port name stays.
    f.Pages[0].SetCaret(6);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
    EXPECT_EQ(f.ComboBox1->currentText(), port);
    EXPECT_EQ(f.Pages[0].Text()[6], 'A');
    f.ComboBox1->setEditText(QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    EXPECT_EQ(f.ComboBox1->lineEdit()->cursorPosition(), 0);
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
    EXPECT_EQ(OwnText(prompter.boxes[0].text), english ? QStringLiteral("Cannot open the port") : U(Texts::PortOpenError));
    FillPage(f.Pages[1], std::vector<uint8_t>(256, 0));
    f.CompareWith[1]->trigger();
    EXPECT_EQ(f.StaticText1->text(), english ? QStringLiteral("Pages 1 and 2: 256 bytes differ, the first at address 0000")
                                             : Count(Texts::CompareDiffers, 256).arg(1).arg(2).arg(QStringLiteral("0000")));
    // The About box too, every line inside its frame.
    TAboutBox about;
    EXPECT_EQ(about.Label4->text(), english ? U("Licence: none granted. © 2026 Burnwick developers, all rights reserved.")
                                            : U("Лицензия: не предоставлена. © 2026 Burnwick developers, все права защищены."));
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

// The window's texts stand as written (Russian) only on a Russian system;
// every other language, and the C locale, has them in English.
TEST_F(Form, RussianTextsOnlyOnARussianSystem)
{
    RemoveTranslationAtEnd restore;
    const struct {
        QLocale locale;
        bool english;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), true}, {QLocale(QLocale::German, QLocale::Germany), true},
        {QLocale(QLocale::French, QLocale::France), true},        {QLocale::c(), true},
        {QLocale(QLocale::Russian, QLocale::Russia), false},      {QLocale(QLocale::Russian, QLocale::Ukraine), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(InstallTranslation(c.locale), c.english);
        ExpectWindowTexts(prompter, c.english);
    }
}

// The program as started under a language: this test binary runs again with
// LANG set, and there takes the system's locale as the program's main() does.
TEST_F(Form, TheSystemLanguageChoosesTheTexts)
{
    if (qEnvironmentVariableIsSet("BURNWICK_LANG_CHILD")) {
        RemoveTranslationAtEnd restore;
        const bool english = !qEnvironmentVariable("LANG").startsWith(QLatin1String("ru"));
        EXPECT_EQ(InstallTranslation(QLocale::system()), english);
        ExpectWindowTexts(prompter, english);
        // Qt's own texts (a box's buttons, the file dialogs) follow the system too.
        if (qEnvironmentVariable("LANG").startsWith(QLatin1String("ru"))) {
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), U("Отмена"));
        }
        return;
    }
    for (const char* lang : {"en_US.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8", "C", "POSIX", "C.UTF-8"}) {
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

namespace {

// zlib's CRC-32 and the 16-bit sum of a file's bytes, as Python computes them.
QString ZlibChecksums(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bytes.bin"));
    WriteFile(file, bytes);
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                        QStringLiteral("import sys, zlib\n"
                                                       "d = open(sys.argv[1], 'rb').read()\n"
                                                       "print('CRC %08X \\u03a3 %04X' % (zlib.crc32(d), sum(d) & 0xFFFF))"),
                                        file});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

// The field at the right of the status line: the current page's CRC-32 (as
// zlib computes it) and 16-bit sum, on every chip size, after every change.
TEST_F(Form, ChecksumsOfThePageMatchZlib)
{
    TForm1 f(prompter);
    int lastSize = 0;
    for (const CatalogueRow& row : ChipCatalogue::Rows()) {
        if (row.Row.Size == lastSize)
            continue;
        lastSize = row.Row.Size;
        SCOPED_TRACE(row.Row.Name);
        f.SelectChip(row);
        const auto bytes = RandomBytes(row.Row.Size, uint32_t(row.Row.Size));
        FillPage(f.Pages[0], bytes);
        QApplication::processEvents();
        const QString want = ZlibChecksums(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
        ASSERT_FALSE(want.isEmpty());
        EXPECT_EQ(f.ChecksumText1->text(), want);
    }
    // A typed digit changes them; the other pages' bytes do not count.
    const QString before = f.ChecksumText1->text();
    f.RichEdit1->setFocus();
    f.Pages[0].SetCaret(6);
    QTest::keyClicks(f.RichEdit1, QStringLiteral("0"));
    QApplication::processEvents();
    EXPECT_NE(f.ChecksumText1->text(), before);
    f.PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(f.ChecksumText1->text(), ZlibChecksums(QByteArray(f.Chip.Size, '\xFF')));
}

// The checksum field at the right of the status line, in the window at its
// default size, shows its text whole: the page's own checksums, and a text of
// any one hex digit, however wide that digit is in the window's face.
TEST_F(Form, TheChecksumFieldShowsItsTextWhole)
{
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::processEvents();
    QLabel* field = f.ChecksumText1;
    ASSERT_FALSE(field->text().isEmpty());
    // QLabel sets a framed text in from the frame by half an x.
    const int indent = field->indent() >= 0 ? field->indent() : field->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    auto fits = [&](const QString& text) {
        return field->fontMetrics().horizontalAdvance(text) + indent <= field->contentsRect().width();
    };
    EXPECT_TRUE(fits(field->text())) << field->text().toStdString();
    for (const QChar d : QStringLiteral("0123456789ABCDEF")) {
        const QString text = QStringLiteral("CRC %1 \u03a3 %2").arg(QString(8, d), QString(4, d));
        EXPECT_TRUE(fits(text)) << text.toStdString();
    }
    // Beside the status line, inside the window.
    EXPECT_LT(f.StaticText1->geometry().right(), field->geometry().left());
    EXPECT_LE(field->mapTo(&f, QPoint(field->width(), 0)).x(), f.width());
}

// The likely cause begins the status line with a capital (the command line
// puts it after "likely cause: "); a note that begins with a file name keeps
// the name as it is.
TEST_F(Form, TheLikelyCauseBeginsTheStatusLineWithACapital)
{
    RemoveTranslationAtEnd restore;
    ASSERT_TRUE(InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates)));
    PtyRig rig("AT24C256");
    rig.sim.Chip().Memory = RandomBytes(32768, 54);
    rig.Start();
    TForm1 f(prompter);
    f.AT24C5121Click();
    ConnectTo(f, rig);
    f.Button1Click();
    EXPECT_EQ(f.StaticText1->text(), QStringLiteral("The upper half repeats the lower: the chip looks like an AT24C256, not an AT24C512; "
                                                    "a 24LC515 chosen as an AT24C512 reads its lower half twice: choose 24LC515, 24FC515"));
    f.SetStatusNote(QStringLiteral("image.hex: no end record"));
    EXPECT_EQ(f.StaticText1->text(), QStringLiteral("image.hex: no end record"));
}

// After every read, the status line says where the image looks wrong for
// the chip chosen.
TEST_F(Form, AReadThatLooksWrongSaysSoInTheStatusLine)
{
    RemoveTranslationAtEnd restore;
    ASSERT_TRUE(InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates)));
    const auto block = RandomBytes(256, 63);
    std::vector<uint8_t> blocks;
    for (int k = 0; k < 8; ++k)
        blocks.insert(blocks.end(), block.begin(), block.end());
    struct Case {
        const char* chip;
        std::vector<uint8_t> memory;
        const char* says;
    };
    const Case cases[] = {
        {"AT24C02", std::vector<uint8_t>(256, 0xFF), "Every byte reads FF: no chip is answering, or the chip is blank"},
        {"AT24C02", std::vector<uint8_t>(256, 0x00), "Every byte reads 00"},
        {"AT24C16A", blocks, "Every block holds the same bytes"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.says);
        PtyRig rig(k.chip);
        rig.sim.Chip().Memory = k.memory;
        rig.Start();
        TForm1 f(prompter);
        f.SelectChip(*ChipCatalogue::FindByName(k.chip));
        ConnectTo(f, rig);
        f.Button1Click();
        EXPECT_TRUE(f.StaticText1->text().startsWith(QLatin1String(k.says))) << f.StaticText1->text().toStdString();
    }
}

namespace {

// The Alt letter of a menu's or an entry's text ('&&' is an ampersand), or 0.
QChar AltLetter(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        ++i;
    }
    return QChar();
}

// Every menu under `menu`, itself first.
void Menus(QMenu* menu, std::vector<QMenu*>& out)
{
    out.push_back(menu);
    for (QAction* a : menu->actions())
        if (a->menu())
            Menus(a->menu(), out);
}

}  // namespace

// Every menu of the bar has an Alt letter, no menu uses a letter twice, and
// the keys of the day's work are in their menus and act as pressed.
TEST_F(Form, KeysAndAltLetters)
{
    TForm1 f(prompter);
    std::vector<QMenu*> menus;
    std::vector<QChar> bar;
    for (QAction* a : f.menuBar()->actions()) {
        if (!a->menu())
            continue;
        SCOPED_TRACE(a->text().toStdString());
        bar.push_back(AltLetter(a->text()));
        EXPECT_FALSE(bar.back().isNull());
        Menus(a->menu(), menus);
    }
    std::sort(bar.begin(), bar.end());
    EXPECT_EQ(std::adjacent_find(bar.begin(), bar.end()), bar.end());
    for (QMenu* m : menus) {
        SCOPED_TRACE(m->title().toStdString());
        std::vector<QChar> letters;
        for (QAction* a : m->actions())
            if (!AltLetter(a->text()).isNull())
                letters.push_back(AltLetter(a->text()));
        std::sort(letters.begin(), letters.end());
        EXPECT_EQ(std::adjacent_find(letters.begin(), letters.end()), letters.end());
    }

    const struct {
        QAction* action;
        QKeySequence key;
    } keys[] = {
        {f.Open1, QKeySequence(Qt::CTRL | Qt::Key_O)},        {f.Save2, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {f.Save1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, {f.Exit1, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {f.ReadChip1, QKeySequence(Qt::Key_F5)},               {f.WriteChip1, QKeySequence(Qt::Key_F6)},
        {f.VerifyChip1, QKeySequence(Qt::Key_F7)},
        {f.OtherChip1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
    };
    for (const auto& k : keys)
        EXPECT_EQ(k.action->shortcut(), k.key) << k.action->text().toStdString();

    // Pressed in the page, as a user does.
    PtyRig rig;
    rig.sim.Chip().Memory = std::vector<uint8_t>(256, 0x3C);
    rig.Start();
    ShowAndConnect(f, rig);
    QApplication::setActiveWindow(&f);
    f.RichEdit1->setFocus();
    QTest::keyClick(f.RichEdit1, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(f.RichEdit1, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(f.RichEdit1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(prompter.folders.size(), 3u); // the open dialog and two save dialogs
    QTest::keyClick(f.RichEdit1, Qt::Key_F5);
    EXPECT_EQ(PageBytes(f.Pages[0], 256)[0], 0x3C);
    QApplication::setActiveWindow(&f); // once the progress window is gone
    QTest::keyClick(f.RichEdit1, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.PortOpen());
}
