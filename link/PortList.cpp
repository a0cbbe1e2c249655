#include "link/PortList.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

std::vector<PortInfo> FoundPorts()
{
    std::vector<PortInfo> ports;
    for (const QSerialPortInfo& i : QSerialPortInfo::availablePorts())
        ports.push_back({i.systemLocation(), i.description(), i.manufacturer(), i.serialNumber(), QString()});
    // udev's names by the adapter's identity point at the device.
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = link.canonicalFilePath();
        for (PortInfo& p : ports)
            if (p.Device == target)
                p.ById = link.absoluteFilePath();
    }
    std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return a.Device < b.Device; });
    return ports;
}

QString PortCaption(const PortInfo& p)
{
    const QString name = p.Device.startsWith(QLatin1String("/dev/")) ? p.Device.mid(5) : p.Device;
    return p.Description.isEmpty() ? name : QStringLiteral("%1 \u2014 %2").arg(name, p.Description);
}
