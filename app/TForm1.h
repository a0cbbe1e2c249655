#pragma once

#include "app/ChipAccess.h"
#include "app/EditedPages.h"
#include "app/ElidedLabel.h"
#include "app/IncompletePages.h"
#include "app/PageHost.h"
#include "app/PortSource.h"
#include "app/Prompter.h"
#include "chips/ChipCatalogue.h"
#include "ways/Connection.h"
#include "view/HexPage.h"
#include "view/PageEditor.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class PortBox;
struct HardwareItem;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimer;
class HexPageView;
class TAboutBox;
class CompareWithPage;
class MapWindow;
class CaretValuesWindow;
class OtherChipDialog;
class BatchWindow;
namespace Ui {
class TForm1;
}

// The main window: connection, chip, delay, the three hex pages and the
// status line, with the commands behind its menus and buttons. The commands
// themselves see it only as a PageHost and a ChipAccess.
class TForm1 : public QMainWindow, public PageHost, public ChipAccess {
    Q_OBJECT
public:
    explicit TForm1(Prompter& prompter, QWidget* parent = nullptr);
    // With the ports learnt from `ports`, which outlives the window, instead of the system.
    TForm1(Prompter& prompter, PortSource& ports, QWidget* parent = nullptr);
    ~TForm1() override;

    // The chip, the way chosen, the delay, the file and the connection.
    chip Chip;
    int Hardware = 0;
    int DelayMs = 0;
    QString FileName;
    PageEditor Editor; // holds BackspacePending
    Connection Connected; // the way opened, from Connect to Disconnect
    bool PortOpen() const override { return Connected.IsOpen(); }
    QString PortShown() const override { return Connected.Shown(); }

    // Menus.
    QMenu *File1, *ChipSelect1, *Hardware1, *Help1, *Tools1;
    QAction *Open1, *Save2, *Save1, *N5, *Exit1, *ZT22711, *ZT22951, *About1;
    // Hardware: an item per way of the table of ways, or per choice of a
    // way's setting that stands in the menu (ZT22711, ZT22951: the gateway's
    // models); Hardware is the number of the item chosen, from 1.
    std::vector<QAction*> HardwareActions;
    // The item of a way by its id ("i2c"), and of one of its choices; nullptr for none.
    QAction* HardwareAction(const QString& wayId, const QString& choice = QString()) const;
    void HardwareClick(int kind);
    // Tools > Read Chip and Write Chip: the buttons, with their keys.
    QAction *ReadChip1 = nullptr, *WriteChip1 = nullptr;
    // The field of a way's setting in the Hardware group (the CH341A's
    // clock, "khz"), shown while its way is chosen, its value kept; nullptr for none.
    QComboBox* SettingField(const QString& key) const;
    QAction *VerifyChip1, *ReadChipTwice1, *WriteChanges1, *CompareOff1;
    QMenu* Edit2; // the Edit menu (Edit1 is the chip-name box)
    QAction *GoToAddress1, *Find1, *FindNext1, *FindPrevious1;
    // Edit > Next Difference (F8), Previous Difference (Shift+F8); Tools >
    // Differences...: the runs of marked bytes of the page in front.
    QAction *NextDifference1 = nullptr, *PreviousDifference1 = nullptr, *Differences1 = nullptr;
    // Edit > Type Across Byte Gaps: a check item, kept in the settings.
    QAction* TypeAcrossGaps1 = nullptr;
    // Edit > Ask Before Writing: Write Chip's question, kept in the settings (on at first).
    QAction* AskBeforeWriting1 = nullptr;
    QAction* Inspector1; // Tools > Inspector: the value under the caret
    std::array<QAction*, 3> CompareWith{}; // Compare with Page 1..3
    std::array<QAction*, ChipCatalogue::Count> ChipActions{};
    // The chip in use checked in Chip Select (also after a choice that was
    // cancelled); Other Chip... when it is none of the twenty.
    void MarkChosenChip();
    // Chip Select > Other Chip...: every row of the catalogue, by any of its names.
    QAction* OtherChip1 = nullptr;
    void OtherChip1Click();
    // Chip Select > Device Address: the addresses the chosen chip's pins can
    // give it, the one it is spoken to at checked.
    QMenu* DeviceAddress1 = nullptr;
    QMenu* KnownMaps1 = nullptr; // Tools > Known Maps
    QAction* IdentifyChip1 = nullptr;
    void IdentifyChip1Click();
    void DeviceAddressClick(int address);
    void FillDeviceAddresses();
    QString ChipNameTip(bool withWiring = true) const;
    QAction *LoadMap1, *CloseMap1;
    // Tools > Batch...: many chips from one image, each with its own numbers.
    QAction* Batch1 = nullptr;
    void Batch1Click();
    BatchWindow* Batch = nullptr; // made when first asked for

    // Controls.
    QFrame *Panel1, *Panel2;
    QGroupBox* RadioGroup1;
    QRadioButton *RadioButton1, *RadioButton2;
    QPushButton *Button1, *Button2, *Button3, *Button4;
    QComboBox* ComboBox1;
    QTimer* PortTimer; // asks for the ports about every second
    QLineEdit* Edit1;
    QLabel* Image1;
    QCheckBox* CheckBox2;
    QLabel* Label1;
    QSlider* TrackBar1;
    QLabel* DelayText1; // the slider's value, with its unit
    QTabWidget* PageControl1;
    std::array<HexPage, 3> Pages;
    HexPageView *RichEdit1, *RichEdit2, *RichEdit3;
    ElidedLabel* StaticText1; // what does not fit ends in an ellipsis, and shows whole on hover
    QLabel* ChecksumText1; // the current page's CRC-32 and 16-bit sum
    QLabel* CaretText1 = nullptr; // the address and value of the byte under the caret: "01F0: A5"

    TAboutBox* AboutBox = nullptr;
    MapWindow* Map1 = nullptr; // the map loaded for the chip, beside the pages

    // Every position a progress window is set to, for tests.
    std::function<void(int)> OnProgress;

    HexPage& CurrentPage() override;
    HexPageView* CurrentView() override;
    HexPage& PageAt(int index) override { return Pages[size_t(qBound(0, index, 2))]; }
    int CurrentPageIndex() const override;

    // Handlers.
    void Button1Click(); // Read Chip
    void Button2Click(); // Write Chip
    void Button3Click(); // Connect
    void Button4Click(); // Disconnect
    void ComboBox1Change();
    // The found ports in the port box made those there now; the text in the
    // box stays as the user left it.
    void RefreshPorts();
    void Exit1Click();
    void About1Click();
    void TrackBar1Change();
    void ZT22711Click();
    void ZT22951Click();
    void Open1Click();
    void Save2Click(); // Save
    void Save1Click(); // Save as...
    void VerifyChip1Click();
    void ReadChipTwice1Click();
    void WriteChanges1Click();
    void GoToAddress1Click();
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    void TypeAcrossGaps1Click();
    void NextDifference1Click();
    void PreviousDifference1Click();
    void Differences1Click();
    void LoadMap1Click();
    void CloseMap1Click();
    void Inspector1Click();
    // Marks where the current page and page `other` (0..2) differ; -1 ends it.
    void ComparePagesWith(int other);
    // The pages compared (0..2), or -1 each when there is no comparison.
    int ComparedA() const;
    int ComparedB() const;
    // Opens a file as Open... does, after its dialog.
    void OpenFile(const QString& name);

    // A long operation is under way (ProgressScope): no command runs, no
    // file is taken by a drop, the window does not close.
    bool Busy() const override { return busy_; }
    void SetBusy(bool busy) override { busy_ = busy; }
    // What the status line says instead of the file name until the next
    // command that changes the page, the file or the chip; empty: the name.
    void SetStatusNote(const QString& note) override;
    void AddStatusNote(const QString& more) override;
    void SetStatusError(const QString& error) override;
    void SetPagesVisible(bool visible) override;
    // After an error box: the keyboard goes back to the page, not the port box.
    void FocusPageAfterError() override;

    // The rest of what the commands see of the window.
    QWidget& Widget() override { return *this; }
    void ProgressAt(int position) override;
    int ImageSize() const override { return Chip.Size; }
    QString CurrentFile() const override { return FileName; }
    void SetCurrentFile(const QString& name) override { FileName = name; }
    void MarkUnedited() override;
    const Incompleteness& Incomplete() const override { return incomplete_.Of(CurrentPageIndex()); }
    void SetIncomplete(const Incompleteness& mark) override;
    // Whether page `page` (0..2) holds edits: bytes changed since it was
    // last read from the chip, opened, saved or written.
    bool Edited(int page) const { return edits_.Edited(page); }
    // Before a command that would lose the edits of `pages`: asks, naming
    // them, whether to save them (`losing` says what the command does to
    // them, %1 the page in front). False, and nothing changed, on Cancel or
    // when a save did not happen; true with no question when none is edited.
    bool LetEditsGo(const std::vector<int>& pages, const char* losing);
    const chip& ChosenChip() const override { return Chip; }
    ChipProgrammer& Programmer() override;
    QString Refusal(bool write, const QString& granted) const override { return Connected.Refusal(Chip, write, granted); }
    WayCaution Caution(bool write) const override { return Connected.Caution(Chip, write); }
    QString Notice(bool write) override { return Connected.Notice(Chip, write); }
    ByteRanges LiveBytes() const override;
    bool PageWriteEnabled() const override;

    // Chip Select: the entry of that component name (its catalogue row)
    // chosen. Every entry is served by it; the named handlers forward to it.
    void ChipSelectClick(const char* component);
    void X24C011Click();
    void N24C011Click();
    void N24C021Click();
    void N24C041Click();
    void N24C081Click();
    void N24C161Click();
    void SDA25161Click();
    void SDA25261Click();
    void SDA25461Click();
    void SDA25861Click();
    void SDA35261Click();
    void N2425E161Click();
    void N24C321Click();
    void N24C641Click();
    void AT24C1281Click();
    void AT24C2561Click();
    void AT24C5121Click();
    void PCF8582C21Click();
    void PCF8594C21Click();
    void PCF8598C21Click();

    // Routines.
    void SetHardware(int kind);
    // What Connect opens: the way chosen and the port in the port box.
    ConnectRequest PortRequest() const;
    void OpenPort();
    void ClosePort() override;
    void ResetPages();
    // Under `name`, one of the row's names (its own when empty): the name
    // the chip is shown and kept by.
    void SelectChip(const CatalogueRow& row, const QString& name = QString());

protected:
    // Centres the window on the screen the first time it is shown, unless it
    // was put back where it was at the end of the last run.
    void showEvent(QShowEvent* e) override;
    // A file dropped onto the window opens as with Open...
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // Refused while busy; else the windows' places are kept for the next start.
    void closeEvent(QCloseEvent* e) override;

private:
    TForm1(Prompter& prompter, PortSource* ports, QWidget* parent);

    bool centred_ = false;
    CompareWithPage* comparison_ = nullptr;
    CaretValuesWindow* inspector_ = nullptr;
    OtherChipDialog* otherChip_ = nullptr;
    bool busy_ = false;
    QString statusNote_;
    // Where Next or Previous Difference went, over the comparison's count,
    // until the next key in a page, note or comparison.
    QString differenceNote_;
    void SayDifference(const QString& said);
    QString errorNote_; // what went wrong, over everything else until the next command or key
    // The file of each page; FileName is that of the page in front (front_).
    std::array<QString, 3> pageFiles_;
    int front_ = 0;
    EditedPages edits_{Pages};
    IncompletePages incomplete_; // what each page's last read or file did not give
    // The tabs of edited pages and the title say so.
    void UpdateEditedMarks();
    bool exiting_ = false; // Exit has asked about the edits already
    void FrontPageChanged();
    // The status line: an error while there is one; else the comparison
    // while there is one, else the note or the file name.
    void UpdateStatusLine();
    void UpdateCompareActions();
    // The checksums of the current page, once the changes of the moment are done.
    void ChecksumsChanged();
    void UpdateChecksums();
    bool checksumsPending_ = false;
    void UpdateCaretField();
    // The note said at the start of a port used last that is gone, until a Connect succeeds.
    QString portGoneNote_;

    // The choices of the last run (KeptChoices), put back where they still hold.
    static const CatalogueRow& KeptChip(QString& name);
    static int KeptHardware();
    void PutBackDelay();
    void PutBackPort();

    void BuildMenus();
    // The ways' settings: the slider's (the gateway's delay), and a field for
    // each with choices that is not in the menu.
    struct WayField {
        const WayRow* Way;
        const WaySetting* Setting;
        QComboBox* Box;
    };
    std::vector<WayField> fields_;
    const WayRow* sliderWay_ = nullptr;
    const WaySetting* sliderSetting_ = nullptr;
    std::vector<int> radioItems_; // the items of RadioButton1 and RadioButton2
    void BuildSettingFields();
    void PlaceSettingFields();
    void ShowSettingsOf(const WayRow& way);
    void FitSettingsToChip(); // after a chip change
    void SettingFieldChange(QComboBox* box);
    WaySettings ChosenSettings(const HardwareItem& item) const;
    bool TakePortSettings(const WaySettings& given, WaySettings& settings, QString& why);
    void OfferPortOf(const WayRow& way);
    void ConnectFailed(const ConnectOutcome& r, const QString& port);
    void BuildControls();
    void SetConnectedButtons(bool connected);
    void PageKey(int vk, bool shift, int ch);
    // Runs a handler; an error that escapes it gets the standard report and
    // the program goes on.
    void Guard(const std::function<void()>& handler);

    std::unique_ptr<Ui::TForm1> ui_;
    std::unique_ptr<PortSource> systemPorts_;
    PortSource* ports_;
    PortBox* portBox_ = nullptr;
    Prompter& prompter_;
};
