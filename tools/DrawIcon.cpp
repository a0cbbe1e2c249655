// Draws the program's icon: an 8-pin chip with a lightning bolt across it.
// The same shapes give the scalable SVG and the PNGs at the sizes desktops
// look for, so the two never disagree.
// Usage: burnwick-drawicon OUTDIR
//   writes OUTDIR/burnwick.svg and OUTDIR/burnwick-SIZE.png for each size
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

constexpr int Canvas = 256;
constexpr int Sizes[] = {16, 32, 48, 64, 128, 256};

struct Shape {
    enum class Kind { Rect, Circle, Polygon } What;
    std::vector<QPointF> Points; // Rect: corner and size; Circle: centre and (radius, 0)
    double Corner;               // a rectangle's corner radius
    const char* Fill;
    const char* Stroke;          // nullptr: none
    double StrokeWidth;
};

std::vector<Shape> Shapes()
{
    std::vector<Shape> s;
    // Pins first, so the body covers their inner ends.
    for (int i = 0; i < 4; ++i) {
        const double y = 62 + i * 40;
        s.push_back({Shape::Kind::Rect, {{24, y}, {40, 18}}, 3, "#b8bec6", nullptr, 0});
        s.push_back({Shape::Kind::Rect, {{192, y}, {40, 18}}, 3, "#b8bec6", nullptr, 0});
    }
    s.push_back({Shape::Kind::Rect, {{56, 36}, {144, 192}}, 14, "#2e3440", nullptr, 0});
    s.push_back({Shape::Kind::Circle, {{128, 52}, {9, 0}}, 0, "#4c566a", nullptr, 0}); // the notch
    s.push_back({Shape::Kind::Circle, {{80, 72}, {7, 0}}, 0, "#4c566a", nullptr, 0});  // pin 1
    // The write: a bolt from the top right down to the bottom left.
    s.push_back({Shape::Kind::Polygon,
                 {{136, 56}, {98, 142}, {128, 142}, {110, 208}, {166, 112}, {136, 112}, {170, 56}},
                 0, "#f5c211", "#1c1f24", 6});
    return s;
}

QString Svg(const std::vector<Shape>& shapes)
{
    QString out;
    QTextStream t(&out);
    t << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Canvas << "\" height=\"" << Canvas
      << "\" viewBox=\"0 0 " << Canvas << ' ' << Canvas << "\">\n";
    for (const Shape& s : shapes) {
        QString paint = QStringLiteral(" fill=\"%1\"").arg(QLatin1String(s.Fill));
        if (s.Stroke)
            paint += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linejoin=\"round\"")
                         .arg(QLatin1String(s.Stroke))
                         .arg(s.StrokeWidth);
        switch (s.What) {
        case Shape::Kind::Rect:
            t << "  <rect x=\"" << s.Points[0].x() << "\" y=\"" << s.Points[0].y() << "\" width=\"" << s.Points[1].x()
              << "\" height=\"" << s.Points[1].y() << "\" rx=\"" << s.Corner << '"' << paint << "/>\n";
            break;
        case Shape::Kind::Circle:
            t << "  <circle cx=\"" << s.Points[0].x() << "\" cy=\"" << s.Points[0].y() << "\" r=\"" << s.Points[1].x()
              << '"' << paint << "/>\n";
            break;
        case Shape::Kind::Polygon: {
            t << "  <polygon points=\"";
            for (size_t i = 0; i < s.Points.size(); ++i)
                t << (i ? " " : "") << s.Points[i].x() << ',' << s.Points[i].y();
            t << '"' << paint << "/>\n";
            break;
        }
        }
    }
    t << "</svg>\n";
    return out;
}

QImage Png(const std::vector<Shape>& shapes, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(double(size) / Canvas, double(size) / Canvas);
    for (const Shape& s : shapes) {
        p.setBrush(QColor(QLatin1String(s.Fill)));
        if (s.Stroke) {
            QPen pen(QColor(QLatin1String(s.Stroke)), s.StrokeWidth);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
        } else {
            p.setPen(Qt::NoPen);
        }
        switch (s.What) {
        case Shape::Kind::Rect:
            p.drawRoundedRect(QRectF(s.Points[0], QSizeF(s.Points[1].x(), s.Points[1].y())), s.Corner, s.Corner);
            break;
        case Shape::Kind::Circle:
            p.drawEllipse(s.Points[0], s.Points[1].x(), s.Points[1].x());
            break;
        case Shape::Kind::Polygon:
            p.drawPolygon(QPolygonF(QVector<QPointF>(s.Points.begin(), s.Points.end())));
            break;
        }
    }
    return img;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: burnwick-drawicon OUTDIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const std::vector<Shape> shapes = Shapes();
    QFile svg(dir + QStringLiteral("/burnwick.svg"));
    bool ok = svg.open(QIODevice::WriteOnly | QIODevice::Truncate) && svg.write(Svg(shapes).toUtf8()) > 0;
    svg.close();
    for (int size : Sizes)
        ok = ok && Png(shapes, size).save(dir + QStringLiteral("/burnwick-%1.png").arg(size), "PNG");
    if (!ok) {
        std::fprintf(stderr, "burnwick-drawicon: cannot write the icon into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
