#include "transfer/ProbeFram.h"

#include "chips/FramId.h"

namespace {

// An FRAM answers its Device ID at the reserved address with its own
// address byte written there; an EEPROM, and an FRAM without one, do not
// (the gateway then reads FF, no maker's ID).
QString FramAt(ChipProgrammer& p, int device)
{
    QByteArray got;
    bool answered = false;
    const TransferOutcome t = p.ProbeRead(FramId::Reserved, {uint8_t(device << 1)}, 3, got, answered);
    if (t.Result != TransferResult::Done || !answered || got.size() != 3)
        return QString();
    FramId::Decoded d;
    if (!FramId::Decode({uint8_t(got[0]), uint8_t(got[1]), uint8_t(got[2])}, d))
        return QString();
    return QString::fromStdString(FramId::Text(d));
}

}  // namespace

QString ProbeFramId(ChipProgrammer& p, const ProbeReport& report)
{
    std::vector<int> devices = report.Answering;
    if (devices.empty())
        devices.push_back(report.Asked >= 0 ? report.Asked : 0x50);
    for (int d : devices)
        if (d > 0 && d < FramId::Reserved)
            if (const QString f = FramAt(p, d); !f.isEmpty())
                return f;
    return QString();
}
