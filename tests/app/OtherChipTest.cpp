// Chip Select > Other Chip...: every row of the catalogue found by any of its
// names, chosen under the name it was found by; and the CH341A's clock field,
// which offers only what the chosen chip takes.
#include "FormFixture.h"

#include "app/MapWindow.h"
#include "app/dialogs/OtherChipDialog.h"

#include <QSettings>
#include <QTreeWidget>

namespace {

// Opened as a user does: its key, pressed in the page.
OtherChipDialog* OpenOtherChip(TForm1& f)
{
    QApplication::setActiveWindow(&f);
    f.RichEdit1->setFocus();
    QTest::keyClick(f.RichEdit1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    auto* d = f.findChild<OtherChipDialog*>();
    return d && d->isVisible() ? d : nullptr;
}

// The names of the rows shown, as the list has them now.
QStringList Shown(const OtherChipDialog& d)
{
    QStringList names;
    for (int i = 0; i < d.List->topLevelItemCount(); ++i)
        if (!d.List->topLevelItem(i)->isHidden())
            names << d.List->topLevelItem(i)->text(0);
    return names;
}

// Types into the search field, as a user does, and presses Return.
void TypeAndChoose(OtherChipDialog& d, const QString& text)
{
    d.Search->clear();
    QTest::keyClicks(d.Search, text);
    QTest::keyClick(d.Search, Qt::Key_Return);
    QApplication::processEvents();
}

int Checked(const TForm1& f)
{
    return int(std::count_if(f.ChipActions.begin(), f.ChipActions.end(), [](QAction* a) { return a->isChecked(); }));
}

QString Clocks(const TForm1& f)
{
    QStringList clocks;
    for (int i = 0; i < Field(f, "khz").count(); ++i)
        clocks << Field(f, "khz").itemText(i);
    return clocks.join(QLatin1Char(' '));
}

}  // namespace

// The search holds any of a row's names, in any case; each row shows under
// the name found, with its other names, size, page, clock and wiring.
TEST_F(Form, OtherChipFindsEveryRowByAnyOfItsNames)
{
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    OtherChipDialog* d = OpenOtherChip(f);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Shown(*d).size(), int(ChipCatalogue::All().size()));
    EXPECT_EQ(d->List->currentItem()->text(0), QStringLiteral("AT24C02")); // the chip in use

    const struct {
        const char* typed;
        QStringList shown;
    } cases[] = {
        {"1025", {QStringLiteral("24LC1025"), QStringLiteral("24FC1025")}},
        {"24aa1025", {QStringLiteral("24AA1025")}},
        {"m24c0", {QStringLiteral("M24C01"), QStringLiteral("M24C02"), QStringLiteral("M24C04"), QStringLiteral("M24C08"),
                   QStringLiteral("FM24C04B")}},
        {"cat24c02", {QStringLiteral("CAT24C02")}},
        {"25E16", {QStringLiteral("24E16/25E16")}}, // a slash's part is the row's own name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        d->Search->clear();
        QTest::keyClicks(d->Search, QLatin1String(c.typed));
        EXPECT_EQ(Shown(*d), c.shown);
        EXPECT_EQ(d->List->currentItem()->text(0), c.shown[0]);
    }
    // A row found by another maker's name shows its own among the others.
    QTreeWidgetItem* cat = d->List->currentItem();
    d->Search->clear();
    QTest::keyClicks(d->Search, QStringLiteral("cat24c02"));
    cat = d->List->currentItem();
    EXPECT_EQ(cat->text(1), QStringLiteral("M24C02"));
    EXPECT_EQ(cat->text(2), QStringLiteral("256"));
    EXPECT_EQ(cat->text(3), QStringLiteral("16"));
    EXPECT_EQ(cat->text(5), QStringLiteral("onsemi"));
    d->Search->clear();
    QTest::keyClicks(d->Search, QStringLiteral("24LC1025"));
    EXPECT_TRUE(d->Note->text().contains(QStringLiteral("A2 to VCC"))) << d->Note->text().toStdString();
    EXPECT_TRUE(d->List->currentItem()->text(6).contains(QStringLiteral("A2 to VCC")));
    // Nothing found: said, and Return chooses nothing.
    d->Search->clear();
    QTest::keyClicks(d->Search, QStringLiteral("zz99"));
    EXPECT_TRUE(Shown(*d).isEmpty());
    EXPECT_EQ(d->Note->text(), QCoreApplication::translate("OtherChipDialog", "No chip's name holds %1").arg(QStringLiteral("zz99")));
    QTest::keyClick(d->Search, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(f.Chip.Name, "AT24C02");
    // The arrows in the search field move through the list.
    d->Search->clear();
    QTest::keyClicks(d->Search, QStringLiteral("1025"));
    QTest::keyClick(d->Search, Qt::Key_Down);
    EXPECT_EQ(d->List->currentItem()->text(0), QStringLiteral("24FC1025"));
    QTest::keyClick(d->Search, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(f.Chip.Name, "24FC1025");
    EXPECT_EQ(f.focusWidget(), f.RichEdit1); // the keys are back in the page
    // A double click chooses as Return does.
    d = OpenOtherChip(f);
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->Search, QStringLiteral("24aa02"));
    QTreeWidgetItem* item = d->List->findItems(QStringLiteral("24AA02"), Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    const QPoint at = d->List->visualItemRect(item).center();
    QTest::mouseClick(d->List->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(d->List->viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(f.Chip.Name, "24AA02");
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("24AA02"));
}

// A chip chosen by another maker's name is shown and kept by that name:
// the name box, its hover text, the menu (none of the twenty checked), the
// next start.
TEST_F(Form, AChipChosenByAnotherMakersNameKeepsThatName)
{
    {
        TForm1 f(prompter);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        OtherChipDialog* d = OpenOtherChip(f);
        ASSERT_NE(d, nullptr);
        TypeAndChoose(*d, QStringLiteral("CAT24C02"));
        EXPECT_EQ(f.Chip.Name, "CAT24C02");
        EXPECT_EQ(f.Chip.PageSize, 16);
        EXPECT_EQ(f.Chip.Type, ChipCatalogue::FindByName("M24C02")->Row.Type);
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("CAT24C02"));
        EXPECT_EQ(f.Edit1->toolTip(), QStringLiteral("CAT24C02 (onsemi) at device address 0x50"));
        EXPECT_EQ(Checked(f), 0);
        EXPECT_TRUE(f.OtherChip1->isChecked());
        EXPECT_TRUE(prompter.editQuestions.empty()); // nothing edited, nothing asked
        EXPECT_EQ(QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).value(QStringLiteral("Choices/Chip")).toString(),
                  QStringLiteral("CAT24C02"));
        // Opened again, the chip in use is under the cursor by its name.
        d = OpenOtherChip(f);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->List->currentItem()->text(0), QStringLiteral("CAT24C02"));
        d->reject();
    }
    {
        TForm1 f(prompter);
        EXPECT_EQ(f.Chip.Name, "CAT24C02");
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("CAT24C02"));
        EXPECT_EQ(f.Pages[0].LineCount(), 256 / 8);
        EXPECT_EQ(Checked(f), 0);
        // One of the twenty again: checked, and Other Chip... is not.
        f.ChipActions[2]->trigger();
        EXPECT_EQ(Checked(f), 1);
        EXPECT_FALSE(f.OtherChip1->isChecked());
    }
    // The hover text says where the wiring differs from the picture.
    QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).setValue(QStringLiteral("Choices/Chip"), QStringLiteral("24aa1025"));
    TForm1 f(prompter);
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("24AA1025"));
    EXPECT_EQ(f.Edit1->toolTip().toStdString(), "24AA1025 (Microchip) at device address 0x50\nA2 to VCC; A1 and A0 set the address");
}

// A chip chosen in the dialog clears the pages as one of the menu does:
// an edited page is asked about first, and Cancel changes nothing.
TEST_F(Form, OtherChipAsksAboutEditedPagesFirst)
{
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.PageControl1->setCurrentIndex(0);
    f.Pages[0].SetCaret(f.Pages[0].HexPos(0));
    f.RichEdit1->setFocus();
    QTest::keyClicks(f.RichEdit1, QStringLiteral("00"));
    ASSERT_TRUE(f.Edited(0));

    OtherChipDialog* d = OpenOtherChip(f);
    ASSERT_NE(d, nullptr);
    prompter.editAnswers = {Prompter::EditsAnswer::Cancel};
    TypeAndChoose(*d, QStringLiteral("24LC16B"));
    ASSERT_EQ(prompter.editQuestions.size(), 1u);
    EXPECT_TRUE(prompter.editQuestions[0].contains(U(Texts::LostByChip))) << prompter.editQuestions[0].toStdString();
    EXPECT_EQ(f.Chip.Name, "AT24C02");
    EXPECT_TRUE(f.Edited(0));
    EXPECT_EQ(Checked(f), 1);
    EXPECT_FALSE(f.OtherChip1->isChecked());

    d = OpenOtherChip(f);
    ASSERT_NE(d, nullptr);
    prompter.editAnswers = {Prompter::EditsAnswer::Discard};
    TypeAndChoose(*d, QStringLiteral("24LC16B"));
    EXPECT_EQ(prompter.editQuestions.size(), 2u);
    EXPECT_EQ(f.Chip.Name, "24LC16B");
    EXPECT_FALSE(f.Edited(0));
    EXPECT_EQ(f.Pages[0].LineCount(), 2048 / 8);
}

// The CH341A's clock field offers what the chip takes; a clock above a newly
// chosen chip's limit is lowered to the highest it takes, and said.
TEST_F(Form, TheClockFieldOffersWhatTheChipTakes)
{
    TForm1 f(prompter);
    f.show();
    WayItem(f, "ch341a").trigger();
    f.ChipActions[16]->trigger(); // AT24C512: 1 MHz
    EXPECT_EQ(Clocks(f), QStringLiteral("20 kHz 100 kHz 400 kHz 750 kHz"));
    Field(f, "khz").setCurrentIndex(Field(f, "khz").findData(750));
    EXPECT_EQ(Field(f, "khz").currentData().toInt(), 750);

    const struct {
        int entry;          // of Chip Select, or -1: by Other Chip...
        const char* typed;  // in Other Chip...
        const char* name;
        const char* clocks;
        int khz, highest;
    } cases[] = {
        {-1, "M24C02", "M24C02", "20 kHz 100 kHz 400 kHz", 400, 400},
        {17, nullptr, "PCF8582-C2", "20 kHz 100 kHz", 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.entry >= 0) {
            f.ChipActions[size_t(c.entry)]->trigger();
        } else {
            OtherChipDialog* d = OpenOtherChip(f);
            ASSERT_NE(d, nullptr);
            TypeAndChoose(*d, QLatin1String(c.typed));
        }
        EXPECT_EQ(Clocks(f), QLatin1String(c.clocks));
        EXPECT_EQ(Field(f, "khz").currentData().toInt(), c.khz);
        EXPECT_EQ(Field(f, "khz").currentData().toInt(), c.khz);
        EXPECT_EQ(f.StaticText1->text(), QCoreApplication::translate("TForm1", "the %1 takes at most %2 kHz: the clock is now %3 kHz")
                                             .arg(QLatin1String(c.name))
                                             .arg(c.highest)
                                             .arg(c.khz));
        EXPECT_EQ(QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).value(QStringLiteral("Hardware/I2cKhz")).toInt(), c.khz);
    }
    // A clock the chip takes stays as it is, and nothing is said.
    f.ChipActions[16]->trigger();
    EXPECT_EQ(Clocks(f), QStringLiteral("20 kHz 100 kHz 400 kHz 750 kHz"));
    EXPECT_EQ(Field(f, "khz").currentData().toInt(), 100);
    EXPECT_TRUE(f.StaticText1->text().isEmpty()) << f.StaticText1->text().toStdString();
}

// The map last used with a chip is offered again under any name of its row.
TEST_F(Form, TheMapOfAChipIsOfferedUnderAnyOfItsNames)
{
    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("m24c02.json"));
    WriteFile(map, QByteArray(R"({"chip": "M24C02", "fields": [{"name": "Mode", "at": "0x0000", "type": "u8"}]})"));
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    OtherChipDialog* d = OpenOtherChip(f);
    ASSERT_NE(d, nullptr);
    TypeAndChoose(*d, QStringLiteral("CAT24C02"));
    prompter.openAnswers = {map};
    f.LoadMap1->trigger();
    ASSERT_TRUE(f.Map1->Loaded()) << (prompter.boxes.empty() ? std::string() : prompter.boxes.back().text.toStdString());

    d = OpenOtherChip(f);
    ASSERT_NE(d, nullptr);
    TypeAndChoose(*d, QStringLiteral("M24C02"));
    EXPECT_EQ(f.Chip.Name, "M24C02");
    EXPECT_TRUE(f.Map1->Loaded()); // the same chip by its own name
    prompter.openAnswers = {QString()};
    f.LoadMap1->trigger();
    EXPECT_EQ(prompter.mapOffers.back(), map);
}
