#include "link/Gateway.h"

#include "base/Texts.h"


const char* SetupFailureText(SetupResult r)
{
    switch (r) {
    case SetupResult::Ok: return nullptr;
    case SetupResult::SetupSendFailed: return Texts::GatewaySetupError;
    case SetupResult::PortcRequestFailed: return Texts::PortcRequestError;
    case SetupResult::PortcReadFailed: return Texts::PortcReadError;
    case SetupResult::PortcWriteFailed: return Texts::PortcWriteError;
    case SetupResult::DdrcRequestFailed: return Texts::DdrcRequestError;
    case SetupResult::DdrcReadFailed: return Texts::DdrcReadError;
    case SetupResult::DdrcWriteFailed: return Texts::DdrcWriteError;
    }
    return nullptr;
}

bool Gateway::SendPacket()
{
    // Once interrupted, no new start goes out: the page or byte on the bus
    // is finished (its stop and write cycle), nothing further is begun.
    if (TxLen > 0 && TxBuf[0] == Cmd::Start && Interrupted())
        return false;
    return link_.SendPacket(TxBuf.data(), TxLen);
}

bool Gateway::ReadReply()
{
    RxLen = link_.ReadReply(RxBuf.data(), int(RxBuf.size()));
    return RxLen > 0;
}

int Gateway::ReadWithin(int waitMs)
{
    RxLen = link_.ReadWithin(RxBuf.data(), int(RxBuf.size()), waitMs);
    return RxLen;
}

bool Gateway::Send(uint8_t code)
{
    TxBuf[0] = code;
    TxLen = 1;
    return SendPacket();
}

bool Gateway::Send(uint8_t code, uint8_t operand)
{
    TxBuf[0] = code;
    TxBuf[1] = operand;
    TxLen = 2;
    return SendPacket();
}

bool Gateway::Send(uint8_t code, uint8_t op1, uint8_t op2)
{
    TxBuf[0] = code;
    TxBuf[1] = op1;
    TxBuf[2] = op2;
    TxLen = 3;
    return SendPacket();
}

SetupResult Gateway::RunSetup(const GatewayModel& model)
{
    if (!Send(Cmd::Setup, 0x08, 0x01))
        return SetupResult::SetupSendFailed;
    Pause();
    if (!model.SetsUpPortC)
        return SetupResult::Ok;

    if (!Send(Cmd::ReadPortc))
        return SetupResult::PortcRequestFailed;
    Pause();
    if (!ReadReply())
        return SetupResult::PortcReadFailed;
    Pause();
    if (!Send(Cmd::WritePortc, uint8_t(RxBuf[0] & 0xFB)))
        return SetupResult::PortcWriteFailed;
    // The DDRC request follows the PORTC write without a pause.
    if (!Send(Cmd::ReadDdrc))
        return SetupResult::DdrcRequestFailed;
    Pause();
    if (!ReadReply())
        return SetupResult::DdrcReadFailed;
    Pause();
    if (!Send(Cmd::WriteDdrc, uint8_t(RxBuf[0] | 0x04)))
        return SetupResult::DdrcWriteFailed;
    Pause();
    return SetupResult::Ok;
}
