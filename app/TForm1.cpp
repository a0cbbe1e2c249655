#include "app/TForm1.h"
#include "ui_TForm1.h"

#include "app/BuildSettings.h"
#include "app/FileCommands.h"
#include "app/KeptChoices.h"
#include "app/MapCommands.h"
#include "app/MapWindow.h"
#include "app/CaretValuesWindow.h"
#include "app/CompareWithPage.h"
#include "app/PortBox.h"
#include "app/PageFocus.h"
#include "app/ProgressScope.h"
#include "app/WindowPlaces.h"
#include "base/ProgramFiles.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "view/BlankPages.h"
#include "view/HexPageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>

#include <stdexcept>
#include <vector>

namespace {

// Loads a wiring picture; a file that is not a JPEG picture is an error.
QPixmap LoadJpeg(const QString& file)
{
    QImageReader reader(file, "jpeg");
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(file, reader.errorString()).toStdString());
    return QPixmap::fromImage(image);
}

}  // namespace

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (centred_)
        return;
    // The first start: in the middle of the screen.
    centred_ = true;
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - frameGeometry().center() + pos());
}

TForm1::TForm1(Prompter& prompter, QWidget* parent) : TForm1(prompter, nullptr, parent) {}

TForm1::TForm1(Prompter& prompter, PortSource& ports, QWidget* parent) : TForm1(prompter, &ports, parent) {}

TForm1::TForm1(Prompter& prompter, PortSource* ports, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      systemPorts_(ports ? nullptr : std::make_unique<SystemPorts>()),
      ports_(ports ? ports : systemPorts_.get()),
      prompter_(prompter)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    // Where that face is missing, a condensed fallback keeps the captions in their places.
    f.setStretch(QFont::SemiCondensed);
    setFont(f);
    BuildControls();
    BuildMenus();
    BuildSettingFields();

    // At first the window is the size of its two panels, which is also the
    // least it can be; larger, the pages take the room.
    resize(sizeHint());
    setMinimumSize(sizeHint());

    SetConnectedButtons(false);
    // The chip, the way, the delay and the port of the last run, where they still hold.
    QString keptName;
    const CatalogueRow& kept = KeptChip(keptName);
    SelectChip(kept, keptName);
    Hardware = KeptHardware();
    SetHardware(Hardware);
    PutBackDelay();
    DelayMs = TrackBar1->value();
    PutBackPort();
    // Where it was at the end of the last run, if a screen still shows that.
    centred_ = WindowPlaces::PutBack(*this, QStringLiteral("Main"));
    // Keys go to the page from the start, and back to it after every box.
    new PageFocus(*this, {RichEdit1, RichEdit2, RichEdit3}, [this] { return CurrentView(); });
    CurrentView()->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1()
{
    for (HexPage& p : Pages)
        p.Changed = nullptr;
}

void TForm1::Guard(const std::function<void()>& handler)
{
    // One command at a time: none runs inside a long operation.
    if (busy_)
        return;
    // A new action: what went wrong before has been seen.
    SetStatusError(QString());
    try {
        handler();
    } catch (const std::exception& e) {
        prompter_.ReportException(QString::fromUtf8(e.what()));
    } catch (...) {
        prompter_.ReportException(QString());
    }
}

HexPage& TForm1::CurrentPage() { return Pages[size_t(qBound(0, PageControl1->currentIndex(), 2))]; }

int TForm1::CurrentPageIndex() const { return qBound(0, PageControl1->currentIndex(), 2); }

HexPageView* TForm1::CurrentView()
{
    HexPageView* v[3] = {RichEdit1, RichEdit2, RichEdit3};
    return v[qBound(0, PageControl1->currentIndex(), 2)];
}

void TForm1::RefreshPorts() { portBox_->Refresh(); }

void TForm1::SetConnectedButtons(bool connected)
{
    Button1->setEnabled(connected);
    Button2->setEnabled(connected);
    Button3->setEnabled(!connected);
    Button4->setEnabled(connected);
    ReadChip1->setEnabled(connected);
    WriteChip1->setEnabled(connected);
    VerifyChip1->setEnabled(connected);
    IdentifyChip1->setEnabled(connected);
    ReadChipTwice1->setEnabled(connected);
    WriteChanges1->setEnabled(connected);
}

// Whether the chip, where it can, is written a page at a time.
bool TForm1::PageWriteEnabled() const { return CheckBox2->isChecked(); }

void TForm1::ProgressAt(int position)
{
    if (OnProgress)
        OnProgress(position);
}

void TForm1::SetPagesVisible(bool visible)
{
    RichEdit1->setVisible(visible);
    RichEdit2->setVisible(visible);
    RichEdit3->setVisible(visible);
}

// ---- Chips and pages ----

void TForm1::ResetPages()
{
    for (HexPageView* v : {RichEdit1, RichEdit2, RichEdit3})
        v->SetMarks({});
    ComparePagesWith(-1); // the pages it compared are gone
    SetPagesVisible(false);
    {
        ProgressScope progress(*this, {QStringLiteral("Chip Select"), Chip.Size});
        BuildBlankPages({&Pages[0], &Pages[1], &Pages[2]}, Chip.Size, progress.Fn());
        if (Chip.PageWrite == 1) {
            CheckBox2->setEnabled(true);
            CheckBox2->setChecked(true);
        } else {
            CheckBox2->setChecked(false);
            CheckBox2->setEnabled(false);
        }
    }
    Edit1->setText(QString::fromStdString(Chip.Name));
    for (HexPageView* v : {RichEdit1, RichEdit2, RichEdit3})
        v->CaretToStart();
    SetPagesVisible(true);
    FileName.clear();
    pageFiles_.fill(QString());
    edits_.SettleAll();
    incomplete_.ClearAll(); // a chip change: every page is whole again
    UpdateEditedMarks();
    SetStatusNote(QString());
}

void TForm1::SelectChip(const CatalogueRow& row, const QString& name)
{
    Chip = row.Row;
    if (!name.isEmpty())
        Chip.Name = name.toStdString();
    KeptChoices::KeepChip(QString::fromStdString(Chip.Name));
    MarkChosenChip();
    FillDeviceAddresses();
    ResetPages();
    // A map for another chip, or one the new size cannot hold, closes.
    const QString closed = Map1->ChipChanged(QString::fromStdString(Chip.Name));
    if (!closed.isEmpty())
        SetStatusNote(QStringLiteral("Map closed: %1").arg(closed));
    FitSettingsToChip();
    // In the working folder, where it was always looked for, else beside the program.
    QString picture = QLatin1String(row.Picture);
    if (!QFileInfo::exists(picture))
        picture = ProgramFiles::Find(picture);
    if (!picture.isEmpty()) {
        Image1->setPixmap(LoadJpeg(picture));
    } else {
        prompter_.Message(Tr8(Texts::PictureMissing) + QLatin1Char(' ') + QStringLiteral(BURNWICK_URL_SITE),
                          Tr8(Texts::TitleError));
        Image1->clear();
    }
}


// ---- Page editing ----

// Every keystroke of a page takes the editor's one path (the page's
// RichEdit1KeyDown and RichEdit1KeyPress): the key-down, the caret's own
// movement, the character and the step after it.
void TForm1::PageKey(int vk, bool shift, int ch)
{
    // A key in the page: what was said of a difference has been moved on from.
    if (!differenceNote_.isEmpty()) {
        differenceNote_.clear();
        UpdateStatusLine();
    }
    Editor.Key(CurrentPage(), vk, shift, ch, Chip.Size);
}


void TForm1::FocusPageAfterError()
{
    ComboBox1->lineEdit()->deselect();
    CurrentView()->setFocus(Qt::OtherFocusReason);
}

// Nothing is taken while an operation runs: a file dropped then would
// change the page under a transfer.
void TForm1::dragEnterEvent(QDragEnterEvent* e)
{
    if (!busy_ && !FileCommands::DraggedFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TForm1::dropEvent(QDropEvent* e)
{
    const QString name = FileCommands::DraggedFile(e->mimeData());
    if (busy_ || name.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    Guard([this, name] {
        if (LetEditsGo({CurrentPageIndex()}, Texts::LostByOpen))
            OpenFile(name);
    });
}

void TForm1::closeEvent(QCloseEvent* e)
{
    if (busy_) {
        e->ignore();
        return;
    }
    // Closed by its title bar or the desktop: the edits are asked about, as Exit does.
    if (!exiting_ && !LetEditsGo({0, 1, 2}, Texts::LostByExit)) {
        e->ignore();
        return;
    }
    // Where the windows stand, for the next start.
    WindowPlaces::Remember(*this, QStringLiteral("Main"));
    if (Map1->isVisible())
        WindowPlaces::Remember(*Map1, QStringLiteral("Map"));
    if (inspector_->isVisible())
        WindowPlaces::Remember(*inspector_, QStringLiteral("Inspector"));
    QMainWindow::closeEvent(e);
}
