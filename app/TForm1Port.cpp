// The main window's gateway model and connection.
#include "app/TForm1.h"

#include "app/ChipRun.h"
#include "app/KeptChoices.h"

#include "base/Texts.h"
#include "base/Translation.h"
#include "link/GatewayModel.h"
#include "transfer/ChipLimits.h"
#include "transfer/FailureWords.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {

// The CH341A's clocks, and where the one chosen is kept.
constexpr int kClocks[] = {20, 100, 400, 750};
const char* const kClockKey = "Hardware/I2cKhz";

QSettings Settings() { return QSettings(QStringLiteral("Burnwick"), QStringLiteral("Burnwick")); }

}  // namespace

// The CH341A's clock, at the right of the Hardware group, beside the
// gateway models it does not apply to.
void TForm1::BuildClockField()
{
    I2cKhz1 = new QComboBox(RadioGroup1->parentWidget());
    I2cKhz1->setObjectName(QStringLiteral("I2cKhz1"));
    for (int khz : kClocks)
        I2cKhz1->addItem(QStringLiteral("%1 kHz").arg(khz), khz);
    I2cKhz1->setToolTip(QStringLiteral("The CH341A's I2C clock; 100 kHz suits every chip of the list"));
    // What room the group leaves: the face is set narrower, then smaller, until "750 kHz" fits.
    const QRect group = RadioGroup1->geometry();
    const int room = group.right() - RadioButton2->geometry().right() - 4;
    QFont face = I2cKhz1->font();
    auto fits = [&] {
        I2cKhz1->setFont(face);
        return I2cKhz1->sizeHint().width() <= room;
    };
    while (!fits() && face.stretch() > QFont::ExtraCondensed)
        face.setStretch(face.stretch() - 5);
    while (!fits() && face.pixelSize() > 8)
        face.setPixelSize(face.pixelSize() - 1);
    I2cKhz1->setGeometry(group.right() - 1 - room, RadioButton2->y() - 3, room, RadioButton2->height() + 6);
    const int saved = Settings().value(QLatin1String(kClockKey), 100).toInt();
    const int index = I2cKhz1->findData(saved);
    I2cKhz1->setCurrentIndex(index >= 0 ? index : I2cKhz1->findData(100));
    I2cKhz = I2cKhz1->currentData().toInt();
    connect(I2cKhz1, &QComboBox::currentIndexChanged, this, [this] { Guard([this] { I2cKhz1Change(); }); });
}

// The field offers only the clocks the chip takes; a clock above them is
// lowered to the highest it takes, said in the status line when the
// CH341A is the way in use (to the others the clock means nothing).
void TForm1::FitClockToChip()
{
    if (!I2cKhz1)
        return;
    const int highest = ChipLimits::HighestKhz(Chip);
    int fitting = kClocks[0];
    {
        const QSignalBlocker quiet(I2cKhz1);
        I2cKhz1->clear();
        for (int khz : kClocks)
            if (khz <= highest || khz == kClocks[0]) {
                I2cKhz1->addItem(QStringLiteral("%1 kHz").arg(khz), khz);
                fitting = khz;
            }
        const int index = I2cKhz1->findData(I2cKhz);
        I2cKhz1->setCurrentIndex(index >= 0 ? index : I2cKhz1->findData(fitting));
    }
    if (I2cKhz1->currentData().toInt() == I2cKhz)
        return;
    I2cKhz1Change();
    if (Hardware == HardwareCh341a)
        AddStatusNote(tr("the %1 takes at most %2 kHz: the clock is now %3 kHz")
                          .arg(QString::fromStdString(Chip.Name))
                          .arg(highest)
                          .arg(I2cKhz));
}

void TForm1::I2cKhz1Change()
{
    I2cKhz = I2cKhz1->currentData().toInt();
    Settings().setValue(QLatin1String(kClockKey), I2cKhz);
    // The board takes its clock when connected: a new one needs a new connect.
    if (PortOpen() && Hardware == HardwareCh341a)
        ClosePort();
}

// The way in use is checked in the Hardware menu, a model's radio button
// too; an I2C adapter and the CH341A have no radio button, and the delay
// after each gateway command means nothing to them; the clock is the CH341A's.
void TForm1::SetHardware(int kind)
{
    Hardware = kind;
    const auto& models = GatewayModels::Rows();
    const bool ch341 = kind == HardwareCh341a;
    const bool i2c = kind == HardwareLinuxI2c || ch341;
    if (!i2c && std::none_of(models.begin(), models.end(), [kind](const GatewayModel& m) { return m.Id == kind; }))
        return;
    QAction* entries[GatewayModels::Count] = {ZT22711, ZT22951};
    QRadioButton* buttons[GatewayModels::Count] = {RadioButton1, RadioButton2};
    for (size_t i = 0; i < models.size(); ++i) {
        entries[i]->setText(QLatin1String(models[i].Name));
        entries[i]->setChecked(models[i].Id == kind);
        if (models[i].Id == kind)
            buttons[i]->setChecked(true);
    }
    LinuxI2c1->setText(QStringLiteral("Linux I2C adapter"));
    LinuxI2c1->setChecked(kind == HardwareLinuxI2c);
    Ch341a1->setText(QStringLiteral("CH341A (USB)"));
    Ch341a1->setChecked(ch341);
    if (i2c)
        for (QRadioButton* b : buttons) {
            const QSignalBlocker quiet(b);
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    TrackBar1->setEnabled(!i2c);
    if (I2cKhz1)
        I2cKhz1->setEnabled(ch341);
}

void TForm1::ZT22711Click()
{
    Hardware = GatewayModels::Rows()[0].Id;
    SetHardware(Hardware);
    KeptChoices::KeepHardware(HardwareName(Hardware));
    Button4Click(); // as a click on Disconnect, enabled or not
}

void TForm1::ZT22951Click()
{
    Hardware = GatewayModels::Rows()[1].Id;
    SetHardware(Hardware);
    KeptChoices::KeepHardware(HardwareName(Hardware));
    Button4Click();
}

void TForm1::LinuxI2c1Click()
{
    SetHardware(HardwareLinuxI2c);
    KeptChoices::KeepHardware(HardwareName(Hardware));
    Button4Click();
}

// A port box that names no CH341A gets the one plugged in ("ch341a"); with
// several, the connect says their names.
void TForm1::Ch341a1Click()
{
    SetHardware(HardwareCh341a);
    KeptChoices::KeepHardware(HardwareName(Hardware));
    Button4Click();
    if (&Ways::OfPort(ComboBox1->currentText()) != Ways::ById(QStringLiteral("ch341a")))
        ComboBox1->setEditText(QStringLiteral("ch341a"));
}

void TForm1::Button3Click() { OpenPort(); }

void TForm1::Button4Click() { ClosePort(); }

void TForm1::ComboBox1Change()
{
    if (PortOpen())
        ClosePort();
}

void TForm1::TrackBar1Change()
{
    DelayMs = TrackBar1->value();
    DelayText1->setText(QStringLiteral("%1 ms").arg(DelayMs));
    KeptChoices::KeepDelayMs(DelayMs);
}

ConnectRequest TForm1::PortRequest() const
{
    ConnectRequest request;
    request.Port = ComboBox1->currentText();
    request.Way = Ways::ById(QLatin1String(Hardware == HardwareLinuxI2c ? "i2c" : Hardware == HardwareCh341a ? "ch341a" : "gateway"));
    request.Settings = {{QStringLiteral("model"), QLatin1String(GatewayModels::ById(Hardware).Name)},
                        {QStringLiteral("delay"), QString::number(DelayMs)},
                        {QStringLiteral("khz"), QString::number(I2cKhz)}};
    request.Stop = ChipRun::StopFlag();
    return request;
}

void TForm1::OpenPort()
{
    SetStatusError(QString());
    const ConnectRequest request = PortRequest();
    const ConnectOutcome r = Port.Open(request);
    if (r.Ok()) {
        // The port that opened is the one to offer at the next start.
        KeptChoices::KeepPort(request.Port);
        // What was done to have the port (a stale lock removed); a port that
        // was gone at the start is no news once one is connected.
        if (!r.Note.isEmpty() || (!portGoneNote_.isEmpty() && statusNote_ == portGoneNote_))
            SetStatusNote(r.Note);
        portGoneNote_.clear();
        SetConnectedButtons(true);
        return;
    }
    // The box says why, in the command line's words, and the status line keeps it.
    const QString words = ConnectFailureWords(r, request.Port);
    prompter_.Message(ChipRun::Beneath(Tr8(r.Text()), words), Tr8(Texts::TitleError));
    SetStatusError(ChipRun::Sentence(words));
    if (r.Failed == ConnectOutcome::Step::Setup)
        ClosePort();
    FocusPageAfterError();
}

ChipProgrammer& TForm1::Way()
{
    Port.Change(QStringLiteral("delay"), QString::number(DelayMs));
    return Port.Programmer();
}

void TForm1::ClosePort()
{
    Port.Close();
    SetConnectedButtons(false);
}
