// The EE1004's page register and its write protection as an adapter
// reaches them: the addresses a driver may hold, the page chosen before
// each page's bytes, the page address read that tells which one stands,
// and what is said before a transfer.
#include "transfer/I2cProgrammer.h"

#include "base/Addresses.h"
#include "transfer/ChipAddressing.h"

#include <QStringList>

#include <algorithm>

std::vector<uint8_t> I2cProgrammer::HeldAddresses(const chip& c)
{
    std::vector<uint8_t> out;
    for (int b = 0; b < c.Blocks; ++b)
        if (std::find(out.begin(), out.end(), ChipAddress::Device(c, b)) == out.end())
            out.push_back(ChipAddress::Device(c, b));
    if (ChipAddress::HasPages(c))
        out.insert(out.end(), {ChipAddress::PageSelect(c, 0), ChipAddress::PageSelect(c, 1)});
    return out;
}

int I2cProgrammer::SelectPage(const chip& c, int block)
{
    const uint8_t select = ChipAddress::PageSelect(c, block);
    int error = 0;
    if (a_.PlainI2c()) {
        std::vector<I2cAdapter::Message> call{{select, false, {0x00, 0x00}}};
        error = a_.Transfer(call);
    } else {
        error = a_.SmbusWriteByte(select, 0x00, 0x00);
    }
    // Some modules choose the page and leave its don't-care bytes
    // unacknowledged: the page address read (RPA) tells which one stands,
    // acknowledged on page 0 only.
    if (I2cAdapter::NotAnswering(error) && PageZero(c) == (block == 0))
        return 0;
    return error;
}

bool I2cProgrammer::PageZero(const chip& c)
{
    uint8_t b = 0;
    const uint8_t rpa = ChipAddress::PageSelect(c, 0);
    if (a_.PlainI2c()) {
        std::vector<I2cAdapter::Message> call{{rpa, true, std::vector<uint8_t>(1)}};
        return a_.Transfer(call) == 0;
    }
    return a_.SmbusReceiveByte() && a_.SmbusReceive(rpa, b) == 0;
}

QString I2cProgrammer::Notice(const chip& c, bool write)
{
    const QString name = QString::fromStdString(c.Name);
    QStringList notes;
    if (!write)
        for (const uint8_t device : HeldAddresses(c)) {
            const QString driver = a_.BoundDriver(device);
            if (!driver.isEmpty()) {
                notes << QStringLiteral("%1 on %2 is held by the kernel driver %3: reading beside it, as the kernel "
                                        "lets (unbind it for a read the driver cannot disturb: echo %4 | sudo tee "
                                        "/sys/bus/i2c/drivers/%3/unbind)")
                             .arg(HexDevice(device), a_.Shown(), driver, a_.ClientName(device));
                break;
            }
        }
    if (!write || !ChipAddress::HasPages(c))
        return notes.join(QStringLiteral("; "));
    // The write protection of the four 128-byte blocks, as the module's
    // protection status reads (RPS0-RPS3) tell it: acknowledged where a
    // block is not protected. Only reads go out: a write there would set it.
    protected_ = 0;
    const bool canRead = a_.PlainI2c() || a_.SmbusReceiveByte();
    if (!canRead || SelectPage(c, 0) != 0 || !PageZero(c))
        return QStringLiteral("the %1 at %2 on %3 does not report which of its blocks are write-protected (RSWP); a "
                              "write into a protected one is refused by the chip")
            .arg(name, HexDevice(ChipAddress::Device(c, 0)), a_.Shown());
    QStringList blocks;
    for (int k = 0; k < 4; ++k) {
        uint8_t b = 0;
        const uint8_t rps = ChipAddress::ProtectStatus[k];
        int error = 0;
        if (a_.PlainI2c()) {
            std::vector<I2cAdapter::Message> call{{rps, true, std::vector<uint8_t>(1)}};
            error = a_.Transfer(call);
        } else {
            error = a_.SmbusReceive(rps, b);
        }
        if (I2cAdapter::NotAnswering(error)) {
            protected_ |= 1 << k;
            blocks << QStringLiteral("%1 (0x%2-0x%3)")
                          .arg(k)
                          .arg(k * ChipAddress::ProtectBlock, 3, 16, QLatin1Char('0'))
                          .arg((k + 1) * ChipAddress::ProtectBlock - 1, 3, 16, QLatin1Char('0'));
        }
    }
    if (!blocks.isEmpty())
        notes << QStringLiteral("the %1 at %2 on %3 has %4 %5 write-protected (RSWP): nothing is written there (give "
                                "--range for the others)")
                     .arg(name, HexDevice(ChipAddress::Device(c, 0)), a_.Shown(), QLatin1String(blocks.size() == 1 ? "block" : "blocks"),
                          blocks.join(QStringLiteral(", ")));
    return notes.join(QStringLiteral("; "));
}
