// The main window's way to the chip (the Hardware menu, built from the
// table of ways) and its connection.
#include "app/TForm1.h"

#include "app/ChipRun.h"
#include "app/HardwareItems.h"
#include "app/KeptChoices.h"

#include "base/Texts.h"
#include "base/Translation.h"
#include "transfer/FailureWords.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

// The way in use is checked in the Hardware menu, a gateway model's radio
// button too; the slider and the fields at the right of the group are for
// the ways whose settings they hold.
void TForm1::SetHardware(int kind)
{
    const HardwareItem* chosen = HardwareItems::Number(kind);
    if (!chosen)
        return;
    Hardware = kind;
    const auto& items = HardwareItems::All();
    for (size_t i = 0; i < items.size(); ++i) {
        HardwareActions[i]->setText(items[i].Caption());
        HardwareActions[i]->setChecked(int(i) + 1 == kind);
    }
    QRadioButton* buttons[] = {RadioButton1, RadioButton2};
    for (size_t b = 0; b < radioItems_.size(); ++b) {
        QRadioButton* button = buttons[b];
        button->setText(items[size_t(radioItems_[b] - 1)].Caption());
        if (radioItems_[b] == kind) {
            button->setChecked(true);
            continue;
        }
        const QSignalBlocker quiet(button);
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    ShowSettingsOf(*chosen->Way);
}

// Every item of the Hardware menu, and the gateway models' radio buttons.
void TForm1::HardwareClick(int kind)
{
    const HardwareItem* chosen = HardwareItems::Number(kind);
    if (!chosen)
        return;
    SetHardware(kind);
    KeptChoices::KeepHardware(chosen->KeptName());
    Button4Click(); // as a click on Disconnect, enabled or not
    OfferPortOf(*chosen->Way);
}

void TForm1::ZT22711Click() { HardwareClick(radioItems_[0]); }

void TForm1::ZT22951Click() { HardwareClick(radioItems_[1]); }

QAction* TForm1::HardwareAction(const QString& wayId, const QString& choice) const
{
    const WayRow* way = Ways::ById(wayId);
    const int kind = way ? HardwareItems::Of(*way, choice) : 0;
    return kind ? HardwareActions[size_t(kind - 1)] : nullptr;
}

// A port box that names no port of the way chosen gets one: the way's own
// name where that is a port of it ("ch341a", the one board plugged in; with
// several, the connect says their names), else the first of its ports found.
void TForm1::OfferPortOf(const WayRow& way)
{
    if (&Ways::OfPort(ComboBox1->currentText()) == &way)
        return;
    const QString own = QLatin1String(way.Id);
    if (&Ways::OfPort(own) == &way && !way.Fallback) {
        ComboBox1->setEditText(own);
        return;
    }
    for (const PortInfo& p : ports_->Ports())
        if (&Ways::OfPort(p.Device) == &way) {
            ComboBox1->setEditText(p.Device);
            return;
        }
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
    const HardwareItem& chosen = *HardwareItems::Number(Hardware);
    ConnectRequest request;
    request.Way = chosen.Way;
    request.Port = ComboBox1->currentText();
    request.Settings = ChosenSettings(chosen);
    request.Stop = ChipRun::StopFlag();
    return request;
}

void TForm1::OpenPort()
{
    SetStatusError(QString());
    const HardwareItem& chosen = *HardwareItems::Number(Hardware);
    const QString typed = ComboBox1->currentText();
    ConnectRequest request = PortRequest();
    ConnectOutcome refused;
    WaySettings given;
    QString port;
    // The box keeps the port without the settings after it: they go to the
    // window's controls. A port of another way is Connect's to refuse.
    if (Ways::SplitPort(typed, port, given, refused.Problem) && !given.empty() && &Ways::OfPort(port) == chosen.Way) {
        ComboBox1->setEditText(port);
        if (TakePortSettings(given, request.Settings, refused.Problem))
            request.Port = port;
        else
            ComboBox1->setEditText(typed);
    }
    if (!refused.Problem.isEmpty()) {
        refused.Failed = ConnectOutcome::Step::Open;
        refused.Usage = true;
        ConnectFailed(refused, typed);
        return;
    }
    const ConnectOutcome r = Connected.Open(request);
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
    ConnectFailed(r, request.Port);
}

// The box says why, in the command line's words, and the status line keeps it.
void TForm1::ConnectFailed(const ConnectOutcome& r, const QString& port)
{
    const QString words = ConnectFailureWords(r, port);
    prompter_.Message(ChipRun::Beneath(Tr8(r.Text()), words), Tr8(Texts::TitleError));
    SetStatusError(ChipRun::Sentence(words));
    if (r.Failed == ConnectOutcome::Step::Setup)
        ClosePort();
    FocusPageAfterError();
}

ChipProgrammer& TForm1::Programmer()
{
    if (sliderSetting_ && &Connected.Way() == sliderWay_)
        Connected.Change(QLatin1String(sliderSetting_->Key), QString::number(DelayMs));
    return Connected.Programmer();
}

void TForm1::ClosePort()
{
    Connected.Close();
    SetConnectedButtons(false);
}
