/*
 * Turns port-box text into the device name to open: a COM number is tried first, then an absolute
 * path, then a bare name, which goes under /dev/ except on Windows.
 */
#include "link/PortName.h"

#include <QRegularExpression>

QString DeviceForPortText(const QString& text)
{
    if (text.isEmpty() || text.size() > MaxPortTextLength)
        return QString();
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(text);
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
#ifdef Q_OS_WIN
        return QStringLiteral("COM%1").arg(n);
#else
        // COM numbers count from 1 and ttyS from 0, so COM3 gives /dev/ttyS2.
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
    }
    if (text.startsWith(QLatin1Char('/')))
        return text;
#ifdef Q_OS_WIN
    return text;
#else
    return QStringLiteral("/dev/") + text;
#endif
}
