#include "link/DdcConnectors.h"

#include "link/I2cAdapter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace {

constexpr uint8_t kEdidAddress = 0x50;
constexpr uint8_t kSegmentPointer = 0x30;
constexpr int kBlock = 128;

}  // namespace

std::vector<DdcConnector> FoundDdcConnectors()
{
    static const QRegularExpression name(QStringLiteral("^(card\\d+)-(.+)$"));
    static const QRegularExpression bus(QStringLiteral("^i2c-(\\d+)$"));
    std::vector<DdcConnector> out;
    const QDir drm(QStringLiteral("/sys/class/drm"));
    for (const QString& entry : drm.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QRegularExpressionMatch m = name.match(entry);
        if (!m.hasMatch())
            continue;
        const QFileInfo ddc(drm.filePath(entry + QStringLiteral("/ddc")));
        const QString target = ddc.symLinkTarget();
        const QRegularExpressionMatch b = bus.match(QFileInfo(target.isEmpty() ? ddc.canonicalFilePath() : target).fileName());
        if (b.hasMatch())
            out.push_back({m.captured(1), m.captured(2), QStringLiteral("/dev/i2c-") + b.captured(1)});
    }
    return out;
}

std::vector<DdcConnector> ConnectorsNamed(const QString& text)
{
    const QString t = text.trimmed();
    std::vector<DdcConnector> out;
    if (t.isEmpty())
        return out;
    for (const DdcConnector& c : FoundDdcConnectors())
        if (c.Connector == t || c.Full() == t)
            out.push_back(c);
    return out;
}

DdcConnector ConnectorOfDevice(const QString& device)
{
    for (const DdcConnector& c : FoundDdcConnectors())
        if (c.Device == device)
            return c;
    return {};
}

int ReadEdid(I2cAdapter& adapter, QByteArray& edid, bool firstBlockOnly)
{
    edid.clear();
    if (!adapter.PlainI2c())
        return EOPNOTSUPP;
    for (int k = 0, last = 0; k <= last; ++k) {
        std::vector<I2cAdapter::Message> call;
        // E-DDC: the segment (256 bytes each) written to 0x30 first, in the
        // same transfer; a monitor without it never sees it for block 0 or 1.
        if (k >= 2)
            call.push_back({kSegmentPointer, false, {uint8_t(k / 2)}});
        call.push_back({kEdidAddress, false, {uint8_t(k % 2 * kBlock)}});
        call.push_back({kEdidAddress, true, std::vector<uint8_t>(kBlock)});
        if (const int e = adapter.Transfer(call))
            return e;
        edid.append(reinterpret_cast<const char*>(call.back().Data.data()), kBlock);
        if (k == 0) {
            static const QByteArray header("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8);
            if (!edid.startsWith(header))
                return EINVAL;
            if (!firstBlockOnly)
                last = uint8_t(edid[126]); // the extensions that follow
        }
    }
    return 0;
}

QString MonitorName(const QByteArray& edid)
{
    if (edid.size() < kBlock)
        return QString();
    // Four descriptors of 18 bytes from 54; a display descriptor starts 00 00 00, its tag at 3.
    for (int d = 54; d + 18 <= 126; d += 18) {
        const char* p = edid.constData() + d;
        if (p[0] || p[1] || p[2] || uint8_t(p[3]) != 0xFC)
            continue;
        QByteArray text(p + 5, 13);
        const int end = text.indexOf('\n');
        if (end >= 0)
            text.truncate(end);
        return QString::fromLatin1(text).trimmed();
    }
    return QString();
}

QString DdcShown(const QString& device)
{
    const DdcConnector c = ConnectorOfDevice(device);
    if (c.Card.isEmpty())
        return QString();
    QString name;
    I2cAdapter a;
    QByteArray edid;
    if (a.Open(device) == 0 && ReadEdid(a, edid, true) == 0)
        name = MonitorName(edid);
    return name.isEmpty() ? QStringLiteral("DDC of %1").arg(c.Full()) : QStringLiteral("DDC of %1 (%2)").arg(c.Full(), name);
}

QString DdcNames::Shown(const QString& device)
{
    const DdcConnector c = ConnectorOfDevice(device);
    if (c.Card.isEmpty())
        return QString();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Known& k = known_[device];
    if (k.Connector != c.Full() || now - k.AtMs > 5000) {
        k = {c.Full(), DdcShown(device), now};
    }
    return k.Shown;
}
