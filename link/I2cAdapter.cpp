#include "link/I2cAdapter.h"

#include "link/DdcConnectors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

QString SysfsText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

int AdapterNumber(const QString& device)
{
    static const QRegularExpression n(QStringLiteral("i2c-(\\d+)$"));
    const QRegularExpressionMatch m = n.match(device);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

namespace {

QString NamedDevice(const QString& text)
{
    static const QRegularExpression i2c(QStringLiteral("^(/dev/)?i2c-(\\d{1,4})$"));
    const QRegularExpressionMatch m = i2c.match(text.trimmed());
    return m.hasMatch() ? QStringLiteral("/dev/i2c-") + m.captured(2) : QString();
}

// Only a text that could be a connector's name is looked up in sysfs.
std::vector<DdcConnector> Connectors(const QString& text)
{
    static const QRegularExpression like(QStringLiteral("^(card\\d+-)?[A-Za-z][A-Za-z0-9]*(-[A-Za-z0-9]+)+$"));
    return like.match(text.trimmed()).hasMatch() ? ConnectorsNamed(text) : std::vector<DdcConnector>();
}

}  // namespace

QString I2cDeviceForPortText(const QString& text)
{
    const QString device = NamedDevice(text);
    if (!device.isEmpty())
        return device;
    const std::vector<DdcConnector> c = Connectors(text);
    return c.size() == 1 ? c[0].Device : QString();
}

bool IsI2cPortText(const QString& text) { return !NamedDevice(text).isEmpty() || !Connectors(text).empty(); }

QString I2cPortTextProblem(const QString& text)
{
    if (!NamedDevice(text).isEmpty())
        return QString();
    const std::vector<DdcConnector> c = Connectors(text);
    if (c.size() < 2)
        return QString();
    QStringList on, full;
    for (const DdcConnector& k : c) {
        on << QStringLiteral("%1 (%2)").arg(k.Card, k.Device);
        full << k.Full();
    }
    return QStringLiteral("%1 is a connector of %2: give %3").arg(text.trimmed(), on.join(QStringLiteral(" and of ")),
                                                                  full.join(QStringLiteral(" or ")));
}

std::vector<I2cAdapterInfo> FoundI2cAdapters()
{
    std::vector<I2cAdapterInfo> out;
    const QDir dir(QStringLiteral("/sys/class/i2c-dev"));
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (AdapterNumber(entry) < 0)
            continue;
        out.push_back({QStringLiteral("/dev/") + entry, SysfsText(dir.filePath(entry + QStringLiteral("/name")))});
    }
    std::sort(out.begin(), out.end(), [](const I2cAdapterInfo& a, const I2cAdapterInfo& b) {
        return AdapterNumber(a.Device) < AdapterNumber(b.Device);
    });
    return out;
}

bool I2cAdapter::NotAnswering(int error)
{
    return error == ENXIO || error == EREMOTEIO || error == EIO || error == ETIMEDOUT;
}

QString I2cAdapter::Shown() const
{
    const QString short_ = QFileInfo(device_).fileName();
    return name_.isEmpty() ? short_ : QStringLiteral("%1 (%2)").arg(short_, name_);
}

QString I2cAdapter::ClientName(uint8_t address) const
{
    return QStringLiteral("%1-%2").arg(number_).arg(address, 4, 16, QLatin1Char('0'));
}

QString I2cAdapter::BoundDriver(uint8_t address) const
{
    const QFileInfo link(QStringLiteral("/sys/bus/i2c/devices/%1/driver").arg(ClientName(address)));
    if (!link.isSymLink() && !link.exists())
        return QString();
    const QString target = link.symLinkTarget();
    return QFileInfo(target.isEmpty() ? link.canonicalFilePath() : target).fileName();
}

#ifdef Q_OS_LINUX

int I2cAdapter::Open(const QString& device)
{
    Close();
    const QByteArray path = QFile::encodeName(device);
    fd_ = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0)
        return errno;
    unsigned long funcs = 0;
    if (::ioctl(fd_, I2C_FUNCS, &funcs) < 0) {
        const int e = errno;
        Close();
        return e;
    }
    functions_ = funcs;
    device_ = device;
    number_ = AdapterNumber(device);
    name_ = SysfsText(QStringLiteral("/sys/class/i2c-dev/i2c-%1/name").arg(number_));
    return 0;
}

void I2cAdapter::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    slave_ = -1;
}

bool I2cAdapter::PlainI2c() const { return functions_ & I2C_FUNC_I2C; }
bool I2cAdapter::SmbusI2cBlock() const
{
    return (functions_ & I2C_FUNC_SMBUS_I2C_BLOCK) == I2C_FUNC_SMBUS_I2C_BLOCK;
}
bool I2cAdapter::SmbusByteData() const { return (functions_ & I2C_FUNC_SMBUS_BYTE_DATA) == I2C_FUNC_SMBUS_BYTE_DATA; }
bool I2cAdapter::SmbusReceiveByte() const { return functions_ & I2C_FUNC_SMBUS_READ_BYTE; }
bool I2cAdapter::SmbusWriteByteData() const { return functions_ & I2C_FUNC_SMBUS_WRITE_BYTE_DATA; }
bool I2cAdapter::SmbusWriteI2cBlock() const { return functions_ & I2C_FUNC_SMBUS_WRITE_I2C_BLOCK; }
// The PC chipsets' SMBus drivers name their adapters "SMBus I801 adapter at
// efa0", "SMBus PIIX4 adapter port 0 at 0b00" and the like, and carry no
// plain I2C; a USB bridge may have SMBus in its name ("CP2112 SMBus Bridge")
// and is no such host.
bool I2cAdapter::IsPcSmbus() const { return name_.startsWith(QLatin1String("SMBus")) && !PlainI2c(); }

int I2cAdapter::Transfer(std::vector<Message>& messages)
{
    std::vector<i2c_msg> msgs(messages.size());
    for (size_t k = 0; k < messages.size(); ++k) {
        msgs[k].addr = messages[k].Address;
        msgs[k].flags = messages[k].Read ? I2C_M_RD : 0;
        msgs[k].len = uint16_t(messages[k].Data.size());
        msgs[k].buf = messages[k].Data.data();
    }
    i2c_rdwr_ioctl_data call{msgs.data(), uint32_t(msgs.size())};
    for (;;) {
        const int done = ::ioctl(fd_, I2C_RDWR, &call);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return errno;
        // A driver that carried out fewer messages than asked stopped at one
        // that was not acknowledged.
        return done == int(msgs.size()) ? 0 : EREMOTEIO;
    }
}

int I2cAdapter::Slave(uint8_t address)
{
    if (slave_ == address)
        return 0;
    // A chip a driver holds can still be read; a write to one is refused
    // before it comes here.
    if (::ioctl(fd_, I2C_SLAVE, long(address)) < 0 && (errno != EBUSY || ::ioctl(fd_, I2C_SLAVE_FORCE, long(address)) < 0))
        return errno;
    slave_ = address;
    return 0;
}

int I2cAdapter::Smbus(uint8_t address, uint8_t readWrite, uint8_t command, uint32_t size, void* data)
{
    if (const int e = Slave(address))
        return e;
    i2c_smbus_ioctl_data call{readWrite, command, size, static_cast<i2c_smbus_data*>(data)};
    for (;;) {
        if (::ioctl(fd_, I2C_SMBUS, &call) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

int I2cAdapter::SmbusReadBlock(uint8_t address, uint8_t command, int length, uint8_t* out)
{
    i2c_smbus_data data{};
    data.block[0] = uint8_t(std::min(length, I2C_SMBUS_BLOCK_MAX));
    if (const int e = Smbus(address, I2C_SMBUS_READ, command, I2C_SMBUS_I2C_BLOCK_DATA, &data))
        return e;
    if (data.block[0] < std::min(length, I2C_SMBUS_BLOCK_MAX))
        return EREMOTEIO; // a short block: the chip stopped answering
    std::memcpy(out, data.block + 1, size_t(std::min(length, I2C_SMBUS_BLOCK_MAX)));
    return 0;
}

int I2cAdapter::SmbusWriteBlock(uint8_t address, uint8_t command, const uint8_t* bytes, int length)
{
    i2c_smbus_data data{};
    data.block[0] = uint8_t(std::min(length, I2C_SMBUS_BLOCK_MAX));
    std::memcpy(data.block + 1, bytes, data.block[0]);
    return Smbus(address, I2C_SMBUS_WRITE, command, I2C_SMBUS_I2C_BLOCK_DATA, &data);
}

int I2cAdapter::SmbusReadByte(uint8_t address, uint8_t command, uint8_t& out)
{
    i2c_smbus_data data{};
    const int e = Smbus(address, I2C_SMBUS_READ, command, I2C_SMBUS_BYTE_DATA, &data);
    out = data.byte;
    return e;
}

int I2cAdapter::SmbusWriteByte(uint8_t address, uint8_t command, uint8_t value)
{
    i2c_smbus_data data{};
    data.byte = value;
    return Smbus(address, I2C_SMBUS_WRITE, command, I2C_SMBUS_BYTE_DATA, &data);
}

int I2cAdapter::SmbusReceive(uint8_t address, uint8_t& out)
{
    i2c_smbus_data data{};
    const int e = Smbus(address, I2C_SMBUS_READ, 0, I2C_SMBUS_BYTE, &data);
    out = data.byte;
    return e;
}

#else

// Elsewhere there is no i2c-dev: every call says so.
int I2cAdapter::Open(const QString&) { return ENOSYS; }
void I2cAdapter::Close() { fd_ = -1; }
bool I2cAdapter::PlainI2c() const { return false; }
bool I2cAdapter::SmbusI2cBlock() const { return false; }
bool I2cAdapter::SmbusByteData() const { return false; }
bool I2cAdapter::SmbusReceiveByte() const { return false; }
bool I2cAdapter::SmbusWriteByteData() const { return false; }
bool I2cAdapter::SmbusWriteI2cBlock() const { return false; }
bool I2cAdapter::IsPcSmbus() const { return false; }
int I2cAdapter::Transfer(std::vector<Message>&) { return ENOSYS; }
int I2cAdapter::Slave(uint8_t) { return ENOSYS; }
int I2cAdapter::Smbus(uint8_t, uint8_t, uint8_t, uint32_t, void*) { return ENOSYS; }
int I2cAdapter::SmbusReadBlock(uint8_t, uint8_t, int, uint8_t*) { return ENOSYS; }
int I2cAdapter::SmbusWriteBlock(uint8_t, uint8_t, const uint8_t*, int) { return ENOSYS; }
int I2cAdapter::SmbusReadByte(uint8_t, uint8_t, uint8_t&) { return ENOSYS; }
int I2cAdapter::SmbusWriteByte(uint8_t, uint8_t, uint8_t) { return ENOSYS; }
int I2cAdapter::SmbusReceive(uint8_t, uint8_t&) { return ENOSYS; }

#endif
