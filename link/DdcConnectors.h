#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>
#include <vector>

class I2cAdapter;

// A monitor's connector and the I2C adapter that is its DDC bus, as the
// kernel links them (/sys/class/drm/card0-HDMI-A-1/ddc -> .../i2c-4), where
// the display driver sets the link.
struct DdcConnector {
    QString Card;      // card0
    QString Connector; // HDMI-A-1
    QString Device;    // /dev/i2c-4
    QString Full() const { return Card + QLatin1Char('-') + Connector; } // card0-HDMI-A-1
};
std::vector<DdcConnector> FoundDdcConnectors();

// The connectors a port text names: "HDMI-A-1" on any card, or
// "card0-HDMI-A-1"; more than one where a name stands on several cards.
std::vector<DdcConnector> ConnectorsNamed(const QString& text);
// The connector whose DDC `device` (/dev/i2c-4) is; empty Card for none.
DdcConnector ConnectorOfDevice(const QString& device);

// The EDID at 0x50 of an open adapter: block 0, then its extensions, those
// past 256 bytes through the E-DDC segment pointer at 0x30. 0 or errno; a
// block 0 without the EDID header gives EINVAL.
int ReadEdid(I2cAdapter& adapter, QByteArray& edid, bool firstBlockOnly = false);
// The monitor's name from its EDID (the descriptor 0xFC); empty for none.
QString MonitorName(const QByteArray& edid);
// "DDC of card0-HDMI-A-1 (DELL U2415)": how the adapter `device` is named
// where it is a connector's DDC; the monitor's name where an EDID reads at
// 0x50 with one. Empty for an adapter that is no connector's.
QString DdcShown(const QString& device);

// DdcShown for a list asked for again and again (the port box's, each
// second): an EDID is read again only after a few seconds, or when the
// connector a bus is linked to changes.
class DdcNames {
public:
    QString Shown(const QString& device);

private:
    struct Known {
        QString Connector, Shown;
        qint64 AtMs = 0;
    };
    std::map<QString, Known> known_;
};
