// The main window's choices kept from one run to the next (the port, the
// way to the chip, the chip, the delay), put back at the start where they
// still hold.
#include "app/TForm1.h"

#include "app/KeptChoices.h"
#include "app/dialogs/OtherChipDialog.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "link/GatewayModel.h"
#include "link/I2cAdapter.h"
#include "link/PortName.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSlider>

namespace {

const char* const kLinuxI2cName = "Linux I2C adapter";
const char* const kCh341aName = "CH341A";

// The device a port text opens, for any way.
QString DeviceOf(const QString& port) { return Ways::OfPort(port).DeviceOf(port); }

}  // namespace

QString TForm1::HardwareName(int kind)
{
    if (kind == HardwareLinuxI2c)
        return QLatin1String(kLinuxI2cName);
    if (kind == HardwareCh341a)
        return QLatin1String(kCh341aName);
    for (const GatewayModel& m : GatewayModels::Rows())
        if (m.Id == kind)
            return QLatin1String(m.Name);
    return QString();
}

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

int TForm1::KeptHardware()
{
    const QString name = KeptChoices::Hardware();
    if (name == QLatin1String(kLinuxI2cName))
        return HardwareLinuxI2c;
    if (name == QLatin1String(kCh341aName))
        return HardwareCh341a;
    for (const GatewayModel& m : GatewayModels::Rows())
        if (name == QLatin1String(m.Name))
            return m.Id;
    return GatewayModels::Default().Id;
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
    // The CH341A's port text names a board, found when connecting.
    const QString device = DeviceOf(kept);
    const WayRow* ch341 = Ways::ById(QStringLiteral("ch341a"));
    bool holds = &Ways::OfPort(kept) == ch341 || (!device.isEmpty() && QFileInfo::exists(device));
    for (const PortInfo& p : there)
        holds = holds || p.Device == kept || p.ById == kept;
    if (holds) {
        ComboBox1->setEditText(kept);
        return;
    }
    const WayRow* way = Ways::ById(QLatin1String(Hardware == HardwareLinuxI2c ? "i2c" : Hardware == HardwareCh341a ? "ch341a" : "gateway"));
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
