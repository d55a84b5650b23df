// SPDX-License-Identifier: MIT
// Draws the program's pictures: the beach photograph of the registration
// window and the program's icon, a small window (iconN.png at every size a
// desktop asks for, and icon.svg). Everything is drawn here, from nothing.
//
// The photograph is a JPEG of 600 x 400 pixels, of which the window shows
// only the top-left 406 x 355. What is kept (beach.ppm) is that part of it as
// decoded, with one column and row more (see kShown), pixel for pixel: a binary PPM, which Qt reads without an image
// plugin and without decoding anything.
//
//   makeart DIR    writes the files into DIR (the project's assets/)

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
// The part of the photograph the registration window shows: its whole client
// width, from the photograph's top (48 pixels down) to the client's bottom,
// 406 x 355 pixels, and the one column and row beyond, which a screen that
// scales the window samples beside its edge pixels.
constexpr QSize kShown{407, 356};
constexpr qreal kHorizon = 168;
constexpr qreal kShore = 238;

void drawSky(QPainter &p)
{
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0, QColor(40, 110, 200));
    sky.setColorAt(0.7, QColor(120, 185, 235));
    sky.setColorAt(1, QColor(205, 230, 245));
    p.fillRect(QRectF(0, 0, kWidth, kHorizon), sky);

    // A few soft clouds.
    p.setPen(Qt::NoPen);
    const struct { qreal x, y, s; } clouds[] = {{150, 50, 1.0}, {470, 35, 0.8}, {560, 110, 0.6}, {40, 120, 0.7}};
    for (const auto &c : clouds) {
        p.setBrush(QColor(255, 255, 255, 190));
        p.drawEllipse(QPointF(c.x, c.y), 38 * c.s, 13 * c.s);
        p.drawEllipse(QPointF(c.x - 22 * c.s, c.y + 4 * c.s), 26 * c.s, 10 * c.s);
        p.drawEllipse(QPointF(c.x + 24 * c.s, c.y + 3 * c.s), 28 * c.s, 11 * c.s);
    }
}

void drawSun(QPainter &p, QPointF centre)
{
    QRadialGradient glow(centre, 80);
    glow.setColorAt(0, QColor(255, 250, 210, 230));
    glow.setColorAt(0.35, QColor(255, 230, 150, 120));
    glow.setColorAt(1, QColor(255, 220, 150, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 80, 80);
    p.setBrush(QColor(255, 244, 170));
    p.drawEllipse(centre, 27, 27);
}

void drawSea(QPainter &p)
{
    QLinearGradient sea(0, kHorizon, 0, kShore);
    sea.setColorAt(0, QColor(20, 95, 150));
    sea.setColorAt(0.6, QColor(30, 150, 175));
    sea.setColorAt(1, QColor(90, 200, 195));
    p.fillRect(QRectF(0, kHorizon, kWidth, kShore - kHorizon + 4), sea);

    // Glitter under the sun and rows of small waves, shorter towards the horizon.
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 9; ++row) {
        const qreal y = kHorizon + 6 + row * row * 0.9 + row * 3;
        const qreal len = 8 + row * 3;
        p.setPen(QPen(QColor(255, 255, 255, 70 + row * 12), 1 + row / 4));
        for (qreal x = std::fmod(row * 37.0, 90.0); x < kWidth; x += 90 - row * 4) {
            QPainterPath wave(QPointF(x, y));
            wave.quadTo(x + len / 2, y - 2 - row / 3.0, x + len, y);
            p.drawPath(wave);
        }
    }
    // The sun's path on the water: broken strokes, wider towards the shore.
    p.setPen(QPen(QColor(255, 245, 200, 160), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        const qreal y = kHorizon + 3 + i * 5.5;
        const qreal half = 6 + i * 2.5;
        const qreal shift = (i % 3 - 1) * 4;
        p.drawLine(QPointF(330 - half + shift, y), QPointF(330 - half / 3 + shift, y));
        p.drawLine(QPointF(330 + half / 4 + shift, y), QPointF(330 + half + shift, y));
    }
}

// A small fixed-seed generator, so the picture is the same on every run.
class Scatter
{
public:
    qreal next(qreal range)
    {
        state_ = state_ * 1103515245u + 12345u;
        return range * ((state_ >> 8) & 0xFFFF) / 65536.0;
    }

private:
    quint32 state_ = 2024;
};

void drawSand(QPainter &p)
{
    QPainterPath shore(QPointF(0, kShore + 8));
    shore.cubicTo(QPointF(150, kShore - 6), QPointF(380, kShore + 14), QPointF(kWidth, kShore - 4));
    shore.lineTo(kWidth, kHeight);
    shore.lineTo(0, kHeight);
    shore.closeSubpath();

    // The wet edge first, a little higher, then the dry sand over it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 250, 245));
    p.drawPath(shore.translated(0, -5));
    QLinearGradient sand(0, kShore, 0, kHeight);
    sand.setColorAt(0, QColor(225, 200, 150));
    sand.setColorAt(1, QColor(240, 215, 165));
    p.setBrush(sand);
    p.drawPath(shore);

    // A scatter of darker grains, the same every time.
    Scatter scatter;
    for (int i = 0; i < 700; ++i) {
        const qreal x = scatter.next(kWidth);
        const qreal y = kShore + 14 + scatter.next(kHeight - kShore - 14);
        p.setBrush(i % 3 ? QColor(200, 170, 120) : QColor(250, 235, 200));
        p.drawEllipse(QPointF(x, y), 1.0, 1.0);
    }
}

// One frond: a leaf bent from the crown along the angle, with a darker rib.
void drawFrond(QPainter &p, QPointF crown, qreal angleDeg, qreal length, qreal droop)
{
    const qreal a = qDegreesToRadians(angleDeg);
    const QPointF dir(std::cos(a), -std::sin(a));
    const QPointF normal(-dir.y(), dir.x());
    const QPointF tip = crown + dir * length + QPointF(0, droop);
    const QPointF mid = crown + dir * (length * 0.55) + QPointF(0, -droop * 0.25);

    QPainterPath leaf(crown);
    leaf.quadTo(mid + normal * 14, tip);
    leaf.quadTo(mid - normal * 8, crown);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 125, 50));
    p.drawPath(leaf);

    // Serrations: short strokes off the rib.
    p.setPen(QPen(QColor(25, 95, 40), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i < 9; ++i) {
        const qreal t = i / 9.0;
        const QPointF on = crown * (1 - t) * (1 - t) + mid * 2 * t * (1 - t) + tip * t * t;
        p.drawLine(on, on + normal * (12 * (1 - t) + 3) + QPointF(0, 4));
    }
    QPainterPath rib(crown);
    rib.quadTo(mid, tip);
    p.setPen(QPen(QColor(90, 70, 30), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rib);
}

void drawPalm(QPainter &p)
{
    const QPointF root(92, 330);
    const QPointF crown(170, 92);

    // A trunk that leans and bends, drawn as rings from the root up.
    QPainterPath trunk(root);
    trunk.cubicTo(QPointF(105, 240), QPointF(130, 150), crown);
    p.setBrush(Qt::NoBrush);
    const int rings = 26;
    for (int i = 0; i <= rings; ++i) {
        const qreal t = qreal(i) / rings;
        const QPointF at = trunk.pointAtPercent(t);
        const qreal width = 20 - 9 * t;
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 ? QColor(140, 100, 55) : QColor(115, 80, 45));
        p.drawEllipse(at, width / 2 + 1, 5.5);
    }

    // A shadow on the sand.
    p.setBrush(QColor(150, 125, 85, 110));
    p.drawEllipse(QPointF(root.x() + 40, root.y() + 6), 55, 7);

    const struct { qreal angle, length, droop; } fronds[] = {
        {200, 95, 45}, {165, 100, 30}, {130, 80, 10}, {95, 70, 5},
        {60, 85, 15}, {25, 105, 35}, {-10, 95, 55}, {230, 70, 50}, {-40, 65, 50},
    };
    for (const auto &f : fronds)
        drawFrond(p, crown, f.angle, f.length, f.droop);

    // Coconuts under the crown.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(95, 60, 25));
    p.drawEllipse(crown + QPointF(-6, 8), 6, 6);
    p.drawEllipse(crown + QPointF(5, 9), 6, 6);
    p.drawEllipse(crown + QPointF(-1, 14), 5.5, 5.5);
}

QImage beach()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawSky(p);
    drawSun(p, QPointF(330, 62));
    drawSea(p);
    drawSand(p);
    drawPalm(p);
    return image;
}

// The photograph as the registration window shows it: the drawing saved as a
// JPEG, read back, and cut to the part the window shows.
QImage shownPhotograph()
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage decoded;
    if (!beach().save(&buffer, "JPG", 90) || !decoded.loadFromData(jpeg, "JPG"))
        return {};
    return decoded.copy(QRect(QPoint(0, 0), kShown));
}

// The icon, a small window: frame, blue title bar with a close box, white
// client area with two lines of "text". One drawing on a grid of 16 units,
// rendered as PNG at every size and written out as SVG.
struct IconRect
{
    int left, top, width, height;  // units of 1/16 of the icon
    QRgb colour;
};
constexpr int kIconGrid = 16;
constexpr IconRect kIcon[] = {
    {0, 2, 16, 12, qRgb(40, 40, 40)},     // frame
    {1, 3, 14, 10, qRgb(255, 255, 255)},  // client area
    {1, 3, 14, 4, qRgb(10, 36, 106)},     // title bar
    {11, 4, 3, 2, qRgb(212, 208, 200)},   // close box
    {3, 9, 9, 1, qRgb(120, 120, 120)},    // text
    {3, 11, 6, 1, qRgb(120, 120, 120)},
};
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Every edge is put on the nearest whole pixel, so each size is sharp.
QImage windowIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const auto px = [size](int units) { return qRound(qreal(units) * size / kIconGrid); };
    for (const IconRect &r : kIcon)
        p.fillRect(QRect(QPoint(px(r.left), px(r.top)),
                         QPoint(px(r.left + r.width) - 1, px(r.top + r.height) - 1)),
                   QColor(r.colour));
    return image;
}

QByteArray windowIconSvg()
{
    QByteArray svg = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\""
                                       " viewBox=\"0 0 16 16\">\n");
    for (const IconRect &r : kIcon)
        svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                   .arg(r.left).arg(r.top).arg(r.width).arg(r.height)
                   .arg(QColor(r.colour).name())
                   .toLatin1();
    svg += "</svg>\n";
    return svg;
}

bool save(const QImage &image, const QString &path, const char *format, int quality = -1)
{
    if (image.save(path, format, quality))
        return true;
    std::fprintf(stderr, "makeart: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeart DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = save(shownPhotograph(), dir.filePath(QStringLiteral("beach.ppm")), "PPM");
    for (int size : kIconSizes)
        ok = ok && save(windowIcon(size), dir.filePath(QStringLiteral("icon%1.png").arg(size)), "PNG");
    QFile svg(dir.filePath(QStringLiteral("icon.svg")));
    const QByteArray svgBytes = windowIconSvg();
    if (ok && !(svg.open(QIODevice::WriteOnly | QIODevice::Truncate) && svg.write(svgBytes) == svgBytes.size())) {
        std::fprintf(stderr, "makeart: cannot write %s\n", qPrintable(svg.fileName()));
        ok = false;
    }
    return ok ? 0 : 1;
}
