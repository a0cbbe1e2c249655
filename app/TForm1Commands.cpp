// The main window's menu commands and buttons: each hands its work to the
// room that does it (ChipCommands, FileCommands, FindCommands,
// DifferenceCommands, MapCommands), asking first where edits would be lost.
#include "app/TForm1.h"

#include "app/ChipCommands.h"
#include "app/CompareWithPage.h"
#include "app/DifferenceCommands.h"
#include "app/FileCommands.h"
#include "app/FindCommands.h"
#include "app/MapCommands.h"
#include "app/MapWindow.h"
#include "app/CaretValuesWindow.h"
#include "app/dialogs/TAboutBox.h"
#include "base/Texts.h"

#include <QAction>
#include <QTabWidget>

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
    // One question, with the map's disagreement in it.
    ChipCommands::Write(*this, *this, prompter_, AskBeforeWriting1->isChecked(), MapCommands::Disagreement(*Map1));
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
