// The main window's gateway model and connection.
#include "app/TForm1.h"

#include "app/ChipRun.h"
#include "app/KeptChoices.h"

#include "base/Texts.h"
#include "base/Translation.h"
#include "link/GatewayModel.h"
#include "transfer/FailureWords.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

// The way in use is checked in the Hardware menu, a model's radio button
// too; an I2C adapter has no radio button, and the delay after each gateway
// command means nothing to it.
void TForm1::SetHardware(int kind)
{
    Hardware = kind;
    const auto& models = GatewayModels::Rows();
    const bool i2c = kind == HardwareLinuxI2c;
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
    LinuxI2c1->setChecked(i2c);
    if (i2c)
        for (QRadioButton* b : buttons) {
            const QSignalBlocker quiet(b);
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    TrackBar1->setEnabled(!i2c);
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

void TForm1::OpenPort()
{
    SetStatusError(QString());
    ConnectRequest request;
    request.Port = ComboBox1->currentText();
    request.Kind = Hardware == HardwareLinuxI2c ? WayKind::LinuxI2c : WayKind::Gateway;
    request.Gateway = &GatewayModels::ById(Hardware);
    request.DelayMs = DelayMs;
    const ConnectOutcome r = Port.Open(request);
    if (r.Ok()) {
        // The port that opened is the one to offer at the next start.
        KeptChoices::KeepPort(request.Port);
        // What was done to have the port (a stale lock removed).
        if (!r.Note.isEmpty())
            SetStatusNote(r.Note);
        SetConnectedButtons(true);
        return;
    }
    // The box says why, in the command line's words, and the status line keeps it.
    const QString words = ConnectFailureWords(r, request.Port, QLatin1String(request.Gateway->Name));
    prompter_.Message(ChipRun::Beneath(Tr8(r.Text()), words), Tr8(Texts::TitleError));
    SetStatusError(ChipRun::Sentence(words));
    if (r.Failed == ConnectOutcome::Step::Setup)
        ClosePort();
    FocusPageAfterError();
}

ChipProgrammer& TForm1::Way()
{
    Port.SetDelayMs(DelayMs);
    return Port.Programmer();
}

void TForm1::ClosePort()
{
    Port.Close();
    SetConnectedButtons(false);
}
