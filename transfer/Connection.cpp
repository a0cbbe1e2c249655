#include "transfer/Connection.h"

#include "base/Texts.h"

const char* ConnectOutcome::Text() const
{
    switch (Failed) {
    case Step::Done: return nullptr;
    case Step::Open: return Texts::PortOpenError;
    case Step::GetSettings: return Texts::PortGetSettingsError;
    case Step::SetSettings: return Texts::PortSetSettingsError;
    case Step::Setup: return SetupFailureText(Setup);
    }
    return nullptr;
}

ConnectOutcome Connection::Open(const ConnectRequest& r)
{
    Close();
    ConnectOutcome out;
    delayMs_ = r.DelayMs;
    window_ = r.ReadWindow;
    const GatewayModel& model = r.Gateway ? *r.Gateway : GatewayModels::Default();
    switch (serial_.Open(r.Port, model)) {
    case SerialLink::OpenResult::Ok: break;
    case SerialLink::OpenResult::OpenFailed: out.Failed = ConnectOutcome::Step::Open; break;
    case SerialLink::OpenResult::GetSettingsFailed: out.Failed = ConnectOutcome::Step::GetSettings; break;
    case SerialLink::OpenResult::SetSettingsFailed: out.Failed = ConnectOutcome::Step::SetSettings; break;
    }
    if (!out.Ok()) {
        out.Problem = serial_.OpenProblem();
        out.Reason = serial_.ErrorText();
        return out;
    }
    out.Note = serial_.OpenNote();
    MakeProgrammer();
    out.Setup = gateway_->RunSetup(model);
    if (out.Setup != SetupResult::Ok) {
        out.Failed = ConnectOutcome::Step::Setup;
        out.Reason = serial_.ErrorText();
        Close();
    }
    return out;
}

bool Connection::IsOpen() const { return serial_.IsOpen() && programmer_; }

void Connection::Close()
{
    programmer_.reset();
    gateway_.reset();
    serial_.Close();
}

void Connection::SetDelayMs(int ms)
{
    delayMs_ = ms;
    if (gateway_)
        gateway_->SetDelayMs(ms);
}

void Connection::MakeProgrammer()
{
    programmer_.reset();
    gateway_ = std::make_unique<Gateway>(serial_, delayMs_);
    gateway_->ReadWindow = window_;
    programmer_ = std::make_unique<GatewayProgrammer>(*gateway_);
}
