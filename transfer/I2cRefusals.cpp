// What an adapter cannot do with a chip, or should not without the user's
// word, said before anything goes on the bus; and what a transfer will cost
// or risk there.
#include "transfer/I2cProgrammer.h"

#include "base/Addresses.h"
#include "link/DdcConnectors.h"
#include "transfer/ChipAddressing.h"

QString I2cProgrammer::Refusal(const chip& c, bool write, bool allowSmbusWrite) const
{
    // What no permission makes possible is said first: a flag would not help.
    const QString impossible = Impossible(c, write);
    if (!impossible.isEmpty() || allowSmbusWrite)
        return impossible;
    const QString risk = SmbusRisk(c, write);
    if (risk.isEmpty())
        return QString();
    return QStringLiteral("%1; give --allow-smbus-write if the %2 on it is what you mean to %3")
        .arg(risk, QString::fromStdString(c.Name), write ? QStringLiteral("write") : QStringLiteral("read"));
}

QString I2cProgrammer::SmbusRisk(const chip& c, bool write) const
{
    if (!a_.IsPcSmbus())
        return QString();
    const QString name = QString::fromStdString(c.Name);
    // The pointer of two address bytes is set by a byte-data write.
    if (c.AddrBytes == 2)
        return QStringLiteral("%1 has SMBus transfers only, no plain I2C: the %2 takes two address bytes, set there by a "
                              "byte-data write, which a memory module's SPD (one address byte) would take as a byte to "
                              "write")
            .arg(a_.Shown(), name);
    if (write)
        return QStringLiteral("%1 is a PC's own SMBus, where memory modules keep their SPD and other devices sit: a write "
                              "meant for one chip can change another, and a changed SPD can leave a machine that does "
                              "not start")
            .arg(a_.Shown());
    return QString();
}

QString I2cProgrammer::Impossible(const chip& c, bool write) const
{
    const QString name = QString::fromStdString(c.Name);
    if (!ChipAddress::HasDevice(c))
        return QStringLiteral("the %1 cannot be reached through an I2C adapter: it has no device address (its word "
                              "address travels in the first byte), and words 0 to 7 would go out as the bus's reserved "
                              "general-call and start-byte addresses")
            .arg(name);
    // Two address bytes through SMBus: the pointer by a byte-data write and
    // receive-byte reads after it; writes as I2C blocks that carry the low byte.
    if (!a_.PlainI2c() && c.AddrBytes == 2 && (!a_.SmbusWriteByteData() || !a_.SmbusReceiveByte()))
        return QStringLiteral("%1 has SMBus transfers only, without byte-data writes and receive-byte reads: the %2 takes "
                              "two address bytes, which are set there by a byte-data write and read on by receive-byte")
            .arg(a_.Shown(), name);
    if (!a_.PlainI2c() && c.AddrBytes == 2 && write && !a_.SmbusWriteI2cBlock())
        return QStringLiteral("%1 has SMBus transfers only, without I2C block writes: the %2 takes two address bytes, "
                              "which a write there carries in an I2C block")
            .arg(a_.Shown(), name);
    if (!a_.PlainI2c() && !a_.SmbusI2cBlock() && !a_.SmbusByteData())
        return QStringLiteral("%1 has neither plain I2C nor SMBus byte transfers: it cannot read an EEPROM").arg(a_.Shown());
    if (!write)
        return QString();
    for (const uint8_t device : HeldAddresses(c)) {
        const QString driver = a_.BoundDriver(device);
        if (!driver.isEmpty())
            return QStringLiteral("%1 on %2 is held by the kernel driver %3, which may write it too: unbind it first "
                                  "(echo %4 | sudo tee /sys/bus/i2c/drivers/%3/unbind)")
                .arg(HexDevice(device), a_.Shown(), driver, a_.ClientName(device));
    }
    return QString();
}

QString I2cProgrammer::CostNote(const chip& c) const
{
    if (!SmbusTwoBytes(c))
        return QString();
    return QStringLiteral("SMBus only: byte by byte: %1 sets the address with a byte-data write and reads each byte with a "
                          "call of its own (%2 calls for the %3; writes of 16 bytes at most, each polled)")
        .arg(a_.Shown())
        .arg(c.Size + c.Blocks)
        .arg(QString::fromStdString(c.Name));
}

QString I2cProgrammer::WriteCaution()
{
    const DdcConnector k = ConnectorOfDevice(a_.Device());
    QByteArray edid;
    if (k.Card.isEmpty() || ReadEdid(a_, edid, true) != 0)
        return QString();
    const QString monitor = MonitorName(edid);
    if (monitor.isEmpty())
        return QString();
    return QStringLiteral("%1 is the DDC of %2, where the monitor %3 answers: a monitor's EEPROM is often write-protected "
                          "or shared with the monitor's own controller (a dummy plug is the usual target)")
        .arg(a_.Shown(), k.Full(), monitor);
}
