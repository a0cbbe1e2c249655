// The main window's menus: File, Chip Select (one entry per catalogue
// row), Hardware, Help, and Tools after them; and the chip handlers.
#include "app/TForm1.h"

#include "app/HardwareItems.h"
#include "app/MapCommands.h"
#include "app/dialogs/OtherChipDialog.h"
#include "base/Texts.h"
#include "chips/ChipNames.h"
#include "maps/KnownMaps.h"
#include "transfer/ChipAddressing.h"
#include "view/HexPageView.h"

#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

namespace {

using Handler = void (TForm1::*)();

// Where the choice of Edit > Type Across Byte Gaps is kept.
constexpr const char* kTypeAcrossKey = "Options/TypeAcrossByteGaps";
// And that of Edit > Ask Before Writing.
constexpr const char* kAskBeforeWritingKey = "Options/AskBeforeWriting";

// The separators between the five groups of the chip menu, in order.
const char* const kSeparators[] = {"N3", "N2", "N1", "N4"};

}  // namespace

void TForm1::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto action = [this](QMenu* menu, const QString& caption, const char* name, Handler h) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, h] { Guard([this, h] { (this->*h)(); }); });
        return a;
    };
    // Every menu of the bar has its Alt letter, and no menu uses a letter twice.
    File1 = bar->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = action(File1, QStringLiteral("&Open..."), "Open1", &TForm1::Open1Click);
    Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Save2 = action(File1, QStringLiteral("&Save"), "Save2", &TForm1::Save2Click);
    Save2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Save1 = action(File1, QStringLiteral("Save &as..."), "Save1", &TForm1::Save1Click);
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    N5 = File1->addSeparator();
    N5->setObjectName(QStringLiteral("N5"));
    Exit1 = action(File1, QStringLiteral("E&xit"), "Exit1", &TForm1::Exit1Click);
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    ChipSelect1 = bar->addMenu(QStringLiteral("&Chip Select"));
    ChipSelect1->setObjectName(QStringLiteral("ChipSelect1"));
    // The chip in use is checked; MarkChosenChip says which.
    auto* chips = new QActionGroup(ChipSelect1);
    chips->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    const auto& rows = ChipCatalogue::Rows();
    int group = rows[0].Group;
    int separator = 0;
    for (int i = 0; i < ChipCatalogue::Count; ++i) {
        if (rows[size_t(i)].Group != group) {
            group = rows[size_t(i)].Group;
            ChipSelect1->addSeparator()->setObjectName(QLatin1String(kSeparators[separator++]));
        }
        const CatalogueRow& row = rows[size_t(i)];
        QAction* a = ChipSelect1->addAction(QLatin1String(row.Caption));
        a->setObjectName(QLatin1String(row.Component));
        a->setCheckable(true);
        chips->addAction(a);
        connect(a, &QAction::triggered, this, [this, &row] { Guard([this, &row] { ChipSelectClick(row.Component); }); });
        ChipActions[size_t(i)] = a;
    }

    // Every other row of the catalogue, found by name.
    ChipSelect1->addSeparator()->setObjectName(QStringLiteral("N7"));
    OtherChip1 = action(ChipSelect1, QStringLiteral("Other Chip\u2026"), "OtherChip1", &TForm1::OtherChip1Click);
    OtherChip1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    OtherChip1->setCheckable(true);

    ChipSelect1->addSeparator()->setObjectName(QStringLiteral("N6"));
    DeviceAddress1 = ChipSelect1->addMenu(QStringLiteral("Device Address"));
    DeviceAddress1->setObjectName(QStringLiteral("DeviceAddress1"));

    Hardware1 = bar->addMenu(QStringLiteral("H&ardware"));
    Hardware1->setObjectName(QStringLiteral("Hardware1"));
    // An item per way of the table, or per choice of a way's setting that
    // stands in the menu (the gateway's models: ZT22711, ZT22951, the first
    // two, are also the radio buttons). Checks are set by SetHardware.
    auto* ways = new QActionGroup(Hardware1);
    const auto& items = HardwareItems::All();
    for (size_t i = 0; i < items.size(); ++i) {
        QAction* a = Hardware1->addAction(items[i].Caption());
        a->setObjectName(items[i].ObjectName());
        a->setCheckable(true);
        ways->addAction(a);
        const int kind = int(i) + 1;
        connect(a, &QAction::triggered, this, [this, kind] { Guard([this, kind] { HardwareClick(kind); }); });
        HardwareActions.push_back(a);
        if (items[i].Setting && radioItems_.size() < 2)
            radioItems_.push_back(kind);
    }
    ZT22711 = HardwareActions[size_t(radioItems_.at(0) - 1)];
    ZT22951 = HardwareActions[size_t(radioItems_.at(1) - 1)];

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = action(Help1, QStringLiteral("&About"), "About1", &TForm1::About1Click);

    // Beyond the original menus, after them: checking the chip and the pages.
    Tools1 = bar->addMenu(QStringLiteral("&Tools"));
    Tools1->setObjectName(QStringLiteral("Tools1"));
    // Read Chip and Write Chip, the buttons, with their keys; the keys of
    // the three run in the order of the day's work.
    ReadChip1 = action(Tools1, QStringLiteral("&Read Chip"), "ReadChip1", &TForm1::Button1Click);
    ReadChip1->setShortcut(QKeySequence(Qt::Key_F5));
    WriteChip1 = action(Tools1, QStringLiteral("&Write Chip"), "WriteChip1", &TForm1::Button2Click);
    WriteChip1->setShortcut(QKeySequence(Qt::Key_F6));
    VerifyChip1 = action(Tools1, QStringLiteral("&Verify Chip"), "VerifyChip1", &TForm1::VerifyChip1Click);
    VerifyChip1->setShortcut(QKeySequence(Qt::Key_F7));
    ReadChipTwice1 = action(Tools1, QStringLiteral("Read Chip &Twice"), "ReadChipTwice1", &TForm1::ReadChipTwice1Click);
    WriteChanges1 = action(Tools1, QStringLiteral("Write C&hanges"), "WriteChanges1", &TForm1::WriteChanges1Click);
    IdentifyChip1 = action(Tools1, QStringLiteral("Ide&ntify Chip"), "IdentifyChip1", &TForm1::IdentifyChip1Click);
    Tools1->addSeparator();
    for (int i = 0; i < 3; ++i) {
        QAction* a = Tools1->addAction(QStringLiteral("Compare with Page &%1").arg(i + 1));
        a->setObjectName(QStringLiteral("CompareWith%1").arg(i + 1));
        connect(a, &QAction::triggered, this, [this, i] { Guard([this, i] { ComparePagesWith(i); }); });
        CompareWith[size_t(i)] = a;
    }
    CompareOff1 = Tools1->addAction(QStringLiteral("Compare &off"));
    Differences1 = action(Tools1, QStringLiteral("&Differences..."), "Differences1", &TForm1::Differences1Click);
    Tools1->addSeparator();
    Inspector1 = action(Tools1, QStringLiteral("&Inspector"), "Inspector1", &TForm1::Inspector1Click);
    Inspector1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    Tools1->addSeparator();
    LoadMap1 = action(Tools1, QStringLiteral("Load &Map..."), "LoadMap1", &TForm1::LoadMap1Click);
    CloseMap1 = action(Tools1, QStringLiteral("&Close Map"), "CloseMap1", &TForm1::CloseMap1Click);
    CloseMap1->setEnabled(false); // until a map is loaded
    // The maps shipped for formats of public standards, by their titles.
    KnownMaps1 = Tools1->addMenu(QStringLiteral("&Known Maps"));
    KnownMaps1->setObjectName(QStringLiteral("KnownMaps1"));
    for (const KnownMap& m : KnownMaps::All()) {
        QAction* a = KnownMaps1->addAction(m.Title);
        a->setObjectName(QStringLiteral("KnownMap_") + m.Name);
        const QString path = m.Path;
        connect(a, &QAction::triggered, this, [this, path] {
            Guard([this, path] { MapCommands::LoadFile(*Map1, prompter_, QString::fromStdString(Chip.Name), path); });
        });
    }
    KnownMaps1->setEnabled(!KnownMaps1->isEmpty());
    Tools1->addSeparator();
    Batch1 = action(Tools1, QStringLiteral("&Batch\u2026"), "Batch1", &TForm1::Batch1Click);

    // Finding one's way in a page: beside the page's keys, never editing.
    Edit2 = bar->addMenu(QStringLiteral("&Edit"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    GoToAddress1 = action(Edit2, QStringLiteral("&Go to Address..."), "GoToAddress1", &TForm1::GoToAddress1Click);
    GoToAddress1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Find1 = action(Edit2, QStringLiteral("&Find..."), "Find1", &TForm1::Find1Click);
    Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindNext1 = action(Edit2, QStringLiteral("Find &Next"), "FindNext1", &TForm1::FindNext1Click);
    FindNext1->setShortcut(QKeySequence(Qt::Key_F3));
    FindPrevious1 = action(Edit2, QStringLiteral("Find &Previous"), "FindPrevious1", &TForm1::FindPrevious1Click);
    FindPrevious1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    NextDifference1 = action(Edit2, QStringLiteral("Next &Difference"), "NextDifference1", &TForm1::NextDifference1Click);
    NextDifference1->setShortcut(QKeySequence(Qt::Key_F8));
    PreviousDifference1 =
        action(Edit2, QStringLiteral("P&revious Difference"), "PreviousDifference1", &TForm1::PreviousDifference1Click);
    PreviousDifference1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    Edit2->addSeparator();
    // On at first (typing flows from byte to byte), a choice kept standing;
    // off, the page's own key rules, where the key after a byte's second
    // digit steps over the space.
    TypeAcrossGaps1 = Edit2->addAction(QStringLiteral("&Type Across Byte Gaps"));
    TypeAcrossGaps1->setObjectName(QStringLiteral("TypeAcrossGaps1"));
    TypeAcrossGaps1->setCheckable(true);
    TypeAcrossGaps1->setChecked(QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).value(QLatin1String(kTypeAcrossKey), true).toBool());
    Editor.TypeAcrossGaps = TypeAcrossGaps1->isChecked();
    // Taken at once, also inside an operation: the menu's tick and the keys never disagree.
    connect(TypeAcrossGaps1, &QAction::toggled, this, [this] { TypeAcrossGaps1Click(); });
    // On at first: Write Chip asks before it replaces what the chip holds.
    AskBeforeWriting1 = Edit2->addAction(QStringLiteral("&Ask Before Writing"));
    AskBeforeWriting1->setObjectName(QStringLiteral("AskBeforeWriting1"));
    AskBeforeWriting1->setCheckable(true);
    AskBeforeWriting1->setChecked(
        QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).value(QLatin1String(kAskBeforeWritingKey), true).toBool());
    connect(AskBeforeWriting1, &QAction::toggled, this, [](bool on) {
        QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).setValue(QLatin1String(kAskBeforeWritingKey), on);
    });
    CompareOff1->setObjectName(QStringLiteral("CompareOff1"));
    connect(CompareOff1, &QAction::triggered, this, [this] { Guard([this] { ComparePagesWith(-1); }); });
}

void TForm1::TypeAcrossGaps1Click()
{
    Editor.TypeAcrossGaps = TypeAcrossGaps1->isChecked();
    QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")).setValue(QLatin1String(kTypeAcrossKey), Editor.TypeAcrossGaps);
}

// Every entry of Chip Select, named by its component.
void TForm1::ChipSelectClick(const char* component)
{
    for (const CatalogueRow& row : ChipCatalogue::Rows())
        if (qstrcmp(row.Component, component) == 0) {
            // A chip clears all three pages: their edits are asked about first.
            if (LetEditsGo({0, 1, 2}, Texts::LostByChip))
                SelectChip(row);
            MarkChosenChip();
            return;
        }
}

void TForm1::MarkChosenChip()
{
    bool listed = false;
    for (size_t i = 0; i < ChipActions.size(); ++i) {
        ChipActions[i]->setChecked(ChipCatalogue::Rows()[i].Row.Name == Chip.Name);
        listed = listed || ChipActions[i]->isChecked();
    }
    OtherChip1->setChecked(!listed);
}

// A chosen row is a chip change as an entry of the menu is; the keys go
// back to the page, where they were before the dialog.
void TForm1::OtherChip1Click()
{
    if (!otherChip_) {
        otherChip_ = new OtherChipDialog(this);
        otherChip_->OnChosen = [this](const CatalogueRow& row, const QString& name) {
            Guard([this, &row, &name] {
                if (LetEditsGo({0, 1, 2}, Texts::LostByChip))
                    SelectChip(row, name);
                MarkChosenChip();
            });
            CurrentView()->setFocus(Qt::OtherFocusReason); // the new pages took it
        };
        connect(otherChip_, &QDialog::finished, this, [this] {
            activateWindow();
            CurrentView()->setFocus(Qt::OtherFocusReason);
        });
    }
    MarkChosenChip(); // the trigger toggled the check
    otherChip_->Offer(QString::fromStdString(Chip.Name));
    otherChip_->show();
    otherChip_->raise();
    otherChip_->activateWindow();
}

// The entries' own handlers, by the names they have always had.
void TForm1::X24C011Click() { ChipSelectClick("X24C011"); }
void TForm1::N24C011Click() { ChipSelectClick("N24C011"); }
void TForm1::N24C021Click() { ChipSelectClick("N24C021"); }
void TForm1::N24C041Click() { ChipSelectClick("N24C041"); }
void TForm1::N24C081Click() { ChipSelectClick("N24C081"); }
void TForm1::N24C161Click() { ChipSelectClick("N24C161"); }
void TForm1::SDA25161Click() { ChipSelectClick("SDA25161"); }
void TForm1::SDA25261Click() { ChipSelectClick("SDA25261"); }
void TForm1::SDA25461Click() { ChipSelectClick("SDA25461"); }
void TForm1::SDA25861Click() { ChipSelectClick("SDA25861"); }
void TForm1::SDA35261Click() { ChipSelectClick("SDA35261"); }
void TForm1::N2425E161Click() { ChipSelectClick("N2425E161"); }
void TForm1::N24C321Click() { ChipSelectClick("N24C321"); }
void TForm1::N24C641Click() { ChipSelectClick("N24C641"); }
void TForm1::AT24C1281Click() { ChipSelectClick("AT24C1281"); }
void TForm1::AT24C2561Click() { ChipSelectClick("AT24C2561"); }
void TForm1::AT24C5121Click() { ChipSelectClick("AT24C5121"); }
void TForm1::PCF8582C21Click() { ChipSelectClick("PCF8582C21"); }
void TForm1::PCF8594C21Click() { ChipSelectClick("PCF8594C21"); }
void TForm1::PCF8598C21Click() { ChipSelectClick("PCF8598C21"); }

// The addresses the chip's pins can give it, built anew for each chip.
void TForm1::FillDeviceAddresses()
{
    DeviceAddress1->clear();
    const std::vector<int> possible = ChipAddress::Possible(Chip);
    for (int a : possible) {
        QAction* entry = DeviceAddress1->addAction(QStringLiteral("0x%1").arg(a, 2, 16, QLatin1Char('0')));
        entry->setObjectName(QStringLiteral("DeviceAddress%1").arg(a, 2, 16, QLatin1Char('0')));
        entry->setCheckable(true);
        entry->setChecked(a == Chip.Bus.Address);
        connect(entry, &QAction::triggered, this, [this, a] { Guard([this, a] { DeviceAddressClick(a); }); });
    }
    // A chip whose pins are all inside it (or that has no device address) has nothing to choose.
    DeviceAddress1->setEnabled(possible.size() > 1);
    Edit1->setToolTip(ChipNameTip());
}

// The chip name box's hover text: the chip by its maker and where it answers,
// then where its wiring differs from the picture.
QString TForm1::ChipNameTip(bool withWiring) const
{
    const QString name = QString::fromStdString(Chip.Name);
    const CatalogueRow* row = ChipCatalogue::FindByName(Chip.Name);
    const char* maker = row ? ChipNames::VendorOf(*row, Chip.Name) : nullptr;
    const QString chip = maker ? QStringLiteral("%1 (%2)").arg(name, QString::fromUtf8(maker)) : name;
    QString tip = ChipAddress::Possible(Chip).empty()
                    ? QStringLiteral("%1: no device address").arg(chip)
                    : QStringLiteral("%1 at device address 0x%2").arg(chip).arg(Chip.Bus.Address, 2, 16, QLatin1Char('0'));
    if (withWiring && row && row->Wiring)
        tip += QLatin1Char('\n') + QString::fromUtf8(row->Wiring);
    return tip;
}

void TForm1::DeviceAddressClick(int address)
{
    if (!ChipAddress::Strap(Chip, address))
        return;
    FillDeviceAddresses();
    SetStatusNote(ChipNameTip(false));
}
