#include "app/TForm1.h"
#include "ui_TForm1.h"

#include "app/BuildSettings.h"
#include "app/ChipCommands.h"
#include "app/FileCommands.h"
#include "app/FindCommands.h"
#include "app/KeptChoices.h"
#include "app/MapCommands.h"
#include "app/MapWindow.h"
#include "app/CaretValuesWindow.h"
#include "app/CompareWithPage.h"
#include "app/DifferenceCommands.h"
#include "app/ElidedLabel.h"
#include "app/PortBox.h"
#include "app/ProgressScope.h"
#include "app/WindowPlaces.h"
#include "app/dialogs/TAboutBox.h"
#include "base/Checksums.h"
#include "base/ProgramFiles.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "base/VisibleText.h"
#include "link/GatewayModel.h"
#include "view/BlankPages.h"
#include "view/HexPageView.h"
#include "view/PageImage.h"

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
#include <QTimer>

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
    BuildClockField();

    // At first the window is the size of its two panels, which is also the
    // least it can be; larger, the pages take the room.
    resize(sizeHint());
    setMinimumSize(sizeHint());

    SetConnectedButtons(false);
    // The chip, the way, the delay and the port of the last run, where they still hold.
    SelectChip(KeptChip());
    Hardware = KeptHardware();
    SetHardware(Hardware);
    PutBackDelay();
    DelayMs = TrackBar1->value();
    PutBackPort();
    // Where it was at the end of the last run, if a screen still shows that.
    centred_ = WindowPlaces::PutBack(*this, QStringLiteral("Main"));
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
        ProgressScope progress(*this);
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
    UpdateEditedMarks();
    SetStatusNote(QString());
}

void TForm1::SelectChip(const CatalogueRow& row)
{
    Chip = row.Row;
    KeptChoices::KeepChip(QString::fromStdString(Chip.Name));
    MarkChosenChip();
    FillDeviceAddresses();
    ResetPages();
    // A map for another chip, or one the new size cannot hold, closes.
    const QString closed = Map1->ChipChanged(QString::fromStdString(Chip.Name));
    if (!closed.isEmpty())
        SetStatusNote(QStringLiteral("Map closed: %1").arg(closed));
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

// ---- Read and write the chip ----

void TForm1::Button1Click()
{
    // Read Chip replaces the page: its edits are asked about first.
    if (PortOpen() && !LetEditsGo({CurrentPageIndex()}, Texts::LostByRead))
        return;
    ChipCommands::Read(*this, *this, prompter_);
}

void TForm1::Button2Click()
{
    if (MapCommands::WriteAllowed(*Map1, *this, prompter_))
        ChipCommands::Write(*this, *this, prompter_);
}

// ---- Exit and About ----

void TForm1::Exit1Click()
{
    if (!LetEditsGo({0, 1, 2}, Texts::LostByExit))
        return;
    if (PortOpen())
        ClosePort();
    exiting_ = true;
    close();
    exiting_ = false;
}

void TForm1::About1Click()
{
    if (!AboutBox)
        AboutBox = new TAboutBox(this);
    AboutBox->show();
    AboutBox->raise();
    AboutBox->activateWindow();
}

// ---- File commands ----

void TForm1::Open1Click()
{
    if (LetEditsGo({CurrentPageIndex()}, Texts::LostByOpen))
        FileCommands::Open(*this, prompter_);
}

void TForm1::OpenFile(const QString& name) { FileCommands::OpenFile(*this, prompter_, name); }

void TForm1::Save1Click() { FileCommands::SaveAs(*this, prompter_); }

void TForm1::Save2Click() { FileCommands::Save(*this, prompter_); }

// ---- Checking the chip and the pages ----

void TForm1::VerifyChip1Click() { ChipCommands::Verify(*this, *this, prompter_); }

void TForm1::ReadChipTwice1Click()
{
    if (PortOpen() && !LetEditsGo({CurrentPageIndex()}, Texts::LostByRead))
        return;
    ChipCommands::ReadTwice(*this, *this, prompter_);
}

void TForm1::WriteChanges1Click()
{
    if (MapCommands::WriteAllowed(*Map1, *this, prompter_))
        ChipCommands::WriteChanges(*this, *this, prompter_);
}

// ---- Maps ----

void TForm1::LoadMap1Click() { MapCommands::Load(*Map1, *this, prompter_, QString::fromStdString(Chip.Name)); }

void TForm1::CloseMap1Click() { MapCommands::Close(*Map1); }

void TForm1::IdentifyChip1Click()
{
    int device = 0;
    if (const CatalogueRow* found = ChipCommands::Identify(*this, *this, prompter_, device)) {
        if (!LetEditsGo({0, 1, 2}, Texts::LostByChip))
            return;
        SelectChip(*found);
        DeviceAddressClick(device);
    }
}

ByteRanges TForm1::LiveBytes() const
{
    ByteRanges live;
    if (Map1 && Map1->Loaded())
        for (const MapLive& l : Map1->Map().Live)
            live.push_back({l.Start, l.End});
    return live;
}

// ---- Finding one's way in a page ----

void TForm1::GoToAddress1Click() { FindCommands::GoTo(*this); }

void TForm1::Find1Click() { FindCommands::Find(*this); }

void TForm1::FindNext1Click() { FindCommands::FindAgain(*this, true); }

void TForm1::FindPrevious1Click() { FindCommands::FindAgain(*this, false); }

// ---- From difference to difference ----

void TForm1::NextDifference1Click() { SayDifference(DifferenceCommands::Go(*this, true)); }

void TForm1::PreviousDifference1Click() { SayDifference(DifferenceCommands::Go(*this, false)); }

void TForm1::Differences1Click()
{
    DifferenceCommands::List(*this, Map1->Loaded() ? &Map1->Map() : nullptr, [this](const QString& said) { SayDifference(said); });
}

void TForm1::SayDifference(const QString& said)
{
    differenceNote_ = said;
    UpdateStatusLine();
}

void TForm1::Inspector1Click()
{
    inspector_->show();
    inspector_->raise();
}

void TForm1::ComparePagesWith(int other)
{
    differenceNote_.clear();
    comparison_->Compare(qBound(0, PageControl1->currentIndex(), 2), other, Chip.Size);
    for (int i = 0; i < 3; ++i) {
        CompareWith[size_t(i)]->setCheckable(true);
        CompareWith[size_t(i)]->setChecked(i == comparison_->B());
    }
    UpdateCompareActions();
    UpdateStatusLine();
}

int TForm1::ComparedA() const { return comparison_->A(); }
int TForm1::ComparedB() const { return comparison_->B(); }

// A page is not compared with itself.
void TForm1::UpdateCompareActions()
{
    const int current = qBound(0, PageControl1->currentIndex(), 2);
    for (int i = 0; i < 3; ++i)
        CompareWith[size_t(i)]->setEnabled(i != current);
}

void TForm1::SetStatusNote(const QString& note)
{
    statusNote_ = note;
    differenceNote_.clear();
    UpdateStatusLine();
}

void TForm1::SetStatusError(const QString& error)
{
    if (error == errorNote_)
        return;
    errorNote_ = error;
    UpdateStatusLine();
}

// The status line speaks of the page in front: its file, and no note or
// error of another page.
void TForm1::FrontPageChanged()
{
    pageFiles_[size_t(front_)] = FileName;
    front_ = CurrentPageIndex();
    FileName = pageFiles_[size_t(front_)];
    errorNote_.clear();
    SetStatusNote(QString());
}

void TForm1::UpdateStatusLine()
{
    if (!errorNote_.isEmpty()) {
        StaticText1->setText(Visible(errorNote_));
        StaticText1->setToolTip(StaticText1->text());
        return;
    }
    QString text = !differenceNote_.isEmpty() ? differenceNote_
                 : comparison_->Active()      ? comparison_->StatusText()
                 : statusNote_.isEmpty()      ? FileName
                                              : statusNote_;
    // With a map, the field under the caret comes first.
    if (Map1 && !Map1->NameUnderCaret().isEmpty())
        text = text.isEmpty() ? Map1->NameUnderCaret() : Map1->NameUnderCaret() + QStringLiteral(" \u2014 ") + text;
    // A file's name may hold control characters: written out, never shown raw.
    StaticText1->setText(Visible(text));
    // The line is narrow: all of it shows on hover.
    StaticText1->setToolTip(StaticText1->text());
}

void TForm1::ChecksumsChanged()
{
    if (checksumsPending_)
        return;
    checksumsPending_ = true;
    QTimer::singleShot(0, this, [this] {
        checksumsPending_ = false;
        UpdateChecksums();
    });
}

void TForm1::UpdateChecksums()
{
    UpdateEditedMarks();
    const QByteArray bytes = PageImage(CurrentPage(), Chip.Size).Bytes();
    ChecksumText1->setText(QStringLiteral("CRC %1 Σ %2")
                               .arg(Crc32(bytes), 8, 16, QLatin1Char('0'))
                               .arg(Sum16(bytes), 4, 16, QLatin1Char('0'))
                               .toUpper());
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
