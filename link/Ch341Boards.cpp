#include "link/Ch341Boards.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kDevices = QStringLiteral("/sys/bus/usb/devices");

QString Attribute(const QString& dir, const char* name)
{
    QFile f(dir + QLatin1Char('/') + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

const QRegularExpression& PortText()
{
    static const QRegularExpression re(QStringLiteral("^ch341a(?::(\\d+-[\\d.]+))?$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The first entry of `dir` whose name starts with `prefix`: the device a
// driver made of the interface ("i2c-3", "ttyUSB0").
QString ChildNamed(const QString& dir, const QString& prefix)
{
    const QStringList names = QDir(dir).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    return names.isEmpty() ? QString() : names.first();
}

}  // namespace

QString Ch341Board::Node() const
{
    return QStringLiteral("/dev/bus/usb/%1/%2").arg(Bus, 3, 10, QLatin1Char('0')).arg(Address, 3, 10, QLatin1Char('0'));
}

QString Ch341Board::Shown() const { return QStringLiteral("the CH341A (%1)").arg(Name()); }

QString Ch341Board::Description() const
{
    return QStringLiteral("CH341A USB programmer (I2C), bus %1 port %2").arg(Bus).arg(PortPath);
}

std::vector<Ch341Board> FoundCh341Boards()
{
    std::vector<Ch341Board> out;
    const QDir devices(kDevices);
    for (const QString& entry : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        // Interfaces ("1-1.2:1.0") and root hubs ("usb1") are no boards.
        if (entry.contains(QLatin1Char(':')) || !entry.front().isDigit())
            continue;
        const QString dir = devices.filePath(entry);
        if (Attribute(dir, "idVendor") != QLatin1String("1a86"))
            continue;
        const QString product = Attribute(dir, "idProduct");
        if (product != QLatin1String("5512") && product != QLatin1String("5523"))
            continue;
        Ch341Board b;
        b.PortPath = entry;
        b.Bus = Attribute(dir, "busnum").toInt();
        b.Address = Attribute(dir, "devnum").toInt();
        b.SerialMode = product == QLatin1String("5523");
        const QString interface = devices.filePath(entry + QStringLiteral(":1.0"));
        const QFileInfo driver(interface + QStringLiteral("/driver"));
        if (driver.isSymLink())
            b.Driver = QFileInfo(driver.symLinkTarget()).fileName();
        const QString i2c = ChildNamed(interface, QStringLiteral("i2c-"));
        if (!i2c.isEmpty())
            b.I2cAdapter = QStringLiteral("/dev/") + i2c;
        const QString tty = ChildNamed(interface, QStringLiteral("ttyUSB"));
        if (!tty.isEmpty())
            b.Tty = QStringLiteral("/dev/") + tty;
        out.push_back(b);
    }
    std::sort(out.begin(), out.end(), [](const Ch341Board& a, const Ch341Board& b) { return a.PortPath < b.PortPath; });
    return out;
}

std::vector<Ch341Board> FoundCh341Programmers()
{
    std::vector<Ch341Board> all = FoundCh341Boards();
    all.erase(std::remove_if(all.begin(), all.end(), [](const Ch341Board& b) { return b.SerialMode; }), all.end());
    return all;
}

bool IsCh341PortText(const QString& text) { return PortText().match(text.trimmed()).hasMatch(); }

QString Ch341PortPathOf(const QString& text) { return PortText().match(text.trimmed()).captured(1); }
