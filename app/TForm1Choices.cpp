// The main window's choices kept from one run to the next (the port, the
// way to the chip, the chip, the delay), put back at the start where they
// still hold.
#include "app/TForm1.h"

#include "app/HardwareItems.h"
#include "app/KeptChoices.h"
#include "app/dialogs/OtherChipDialog.h"
#include "base/Texts.h"
#include "base/Translation.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSlider>

// A chip kept under another maker's name comes back under that name.
const CatalogueRow& TForm1::KeptChip(QString& name)
{
    const QString text = KeptChoices::Chip();
    const CatalogueRow* kept = ChipCatalogue::FindByName(text.toStdString());
    if (!kept) {
        name.clear();
        return ChipCatalogue::Default();
    }
    name = OtherChipDialog::NameFor(*kept, text);
    return *kept;
}

// A way kept by the name it has always had ("ZT-2295", "Linux I2C adapter", "CH341A").
int TForm1::KeptHardware()
{
    const int kept = HardwareItems::Kept(KeptChoices::Hardware());
    return kept ? kept : HardwareItems::Default();
}

void TForm1::PutBackDelay()
{
    const int ms = KeptChoices::DelayMs();
    if (ms >= TrackBar1->minimum() && ms <= TrackBar1->maximum())
        TrackBar1->setValue(ms);
}

// A port that is gone gives way to the first port of its kind there now,
// and the status line says so.
void TForm1::PutBackPort()
{
    const QString kept = KeptChoices::Port();
    if (kept.isEmpty())
        return;
    const std::vector<PortInfo> there = ports_->Ports();
    // A port text that names no device (a USB board) is looked for when connecting.
    const QString device = Ways::OfPort(kept).DeviceOf(kept);
    bool holds = device.isEmpty() || QFileInfo::exists(device);
    for (const PortInfo& p : there)
        holds = holds || p.Device == kept || p.ById == kept;
    if (holds) {
        ComboBox1->setEditText(kept);
        return;
    }
    const WayRow* way = HardwareItems::Number(Hardware)->Way;
    for (const PortInfo& p : there)
        if (&Ways::OfPort(p.Device) == way) {
            ComboBox1->setEditText(p.Device);
            portGoneNote_ = Tr8(Texts::PortGone).arg(kept, p.Device);
            SetStatusNote(portGoneNote_);
            return;
        }
    portGoneNote_ = Tr8(Texts::PortGoneNoneThere).arg(kept);
    SetStatusNote(portGoneNote_);
}
