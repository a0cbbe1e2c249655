// Draws the two wiring pictures the main window shows beside its controls:
//   burnwick_1.jpg  24-series, X24C01 and PCF85xx chips (8-pin, address pins to GND)
//   burnwick_2.jpg  SDA25xx chips
// Usage: burnwick-drawwiring OUTDIR
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int W = 145, H = 81;

void Pin(QPainter& p, int x, int y, bool left, const QString& name)
{
    p.drawLine(x, y, x + (left ? -6 : 6), y);
    p.drawText(QRect(left ? x + 2 : x - 26, y - 5, left ? 30 : 24, 10), (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
               name);
}

void Gateway(QPainter& p)
{
    // The gateway's four wires on the left.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(220, 235, 255));
    p.drawRect(2, 14, 30, 56);
    p.drawText(QRect(2, 2, 40, 11), Qt::AlignLeft, QStringLiteral("Gateway"));
    const char* names[] = {"+5V", "GND", "SDA", "SCL"};
    for (int i = 0; i < 4; ++i)
        p.drawText(QRect(4, 17 + i * 13, 28, 10), Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(names[i]));
}

QImage Picture(bool sda)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(8);
    p.setFont(f);
    Gateway(p);

    // The chip: an 8-pin package.
    const int cx = 62, cy = 16, cw = 58, ch = 52;
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(cx, cy, cw, ch);
    p.drawText(QRect(cx - 4, 1, 80, 10), Qt::AlignLeft, sda ? QStringLiteral("SDA25xx") : QStringLiteral("24Cxx / PCF85xx"));
    p.setBrush(Qt::NoBrush);
    p.drawArc(cx + cw / 2 - 4, cy - 4, 8, 8, 180 * 16, 180 * 16);

    const int y[4] = {cy + 8, cy + 20, cy + 32, cy + 44};
    const char* leftNames[4];
    const char* rightNames[4];
    if (sda) {
        static const char* l[4] = {"A0", "A1", "A2", "GND"};
        static const char* r[4] = {"VCC", "n.c.", "SCL", "SDA"};
        std::copy(l, l + 4, leftNames);
        std::copy(r, r + 4, rightNames);
    } else {
        static const char* l[4] = {"1 A0", "2 A1", "3 A2", "4 GND"};
        static const char* r[4] = {"8 VCC", "7 WP", "6 SCL", "5 SDA"};
        std::copy(l, l + 4, leftNames);
        std::copy(r, r + 4, rightNames);
    }
    for (int i = 0; i < 4; ++i) {
        Pin(p, cx, y[i], true, QLatin1String(leftNames[i]));
        Pin(p, cx + cw, y[i], false, QLatin1String(rightNames[i]));
    }

    // Wires: address pins and GND to the gateway's GND, VCC to +5V, the bus lines across.
    const int gY[4] = {22, 35, 48, 61}; // +5V, GND, SDA, SCL at the gateway
    p.setPen(QPen(QColor(0, 120, 0), 1));
    p.drawLine(32, gY[1], 54, gY[1]);
    p.drawLine(54, y[0], 54, y[3]);
    for (int i = 0; i < 4; ++i)
        p.drawLine(54, y[i], cx - 6, y[i]);
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(32, gY[0], 40, gY[0]);
    p.drawLine(40, gY[0], 40, 12);
    p.drawLine(40, 12, cx + cw + 10, 12);
    p.drawLine(cx + cw + 10, 12, cx + cw + 10, y[0]);
    p.drawLine(cx + cw + 6, y[0], cx + cw + 10, y[0]);
    p.setPen(QPen(Qt::blue, 1));
    // SDA and SCL run below the chip to its right-hand pins.
    const int sdaPin = y[3], sclPin = y[2];
    p.drawLine(32, gY[2], 46, gY[2]);
    p.drawLine(46, gY[2], 46, 78);
    p.drawLine(46, 78, cx + cw + 15, 78);
    p.drawLine(cx + cw + 15, 78, cx + cw + 15, sdaPin);
    p.drawLine(cx + cw + 6, sdaPin, cx + cw + 15, sdaPin);
    p.setPen(QPen(QColor(160, 0, 160), 1));
    p.drawLine(32, gY[3], 50, gY[3]);
    p.drawLine(50, gY[3], 50, 75);
    p.drawLine(50, 75, cx + cw + 20, 75);
    p.drawLine(cx + cw + 20, 75, cx + cw + 20, sclPin);
    p.drawLine(cx + cw + 6, sclPin, cx + cw + 20, sclPin);
    if (!sda) {
        // WP to GND: writes allowed.
        p.setPen(QPen(QColor(0, 120, 0), 1));
        p.drawLine(cx + cw + 6, y[1], cx + cw + 8, y[1]);
        p.drawLine(cx + cw + 8, y[1] - 2, cx + cw + 8, y[1] + 2);
    }
    return img;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: burnwick-drawwiring OUTDIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const bool ok = Picture(false).save(dir + QStringLiteral("/burnwick_1.jpg"), "JPEG", 95)
        && Picture(true).save(dir + QStringLiteral("/burnwick_2.jpg"), "JPEG", 95);
    if (!ok) {
        std::fprintf(stderr, "burnwick-drawwiring: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
