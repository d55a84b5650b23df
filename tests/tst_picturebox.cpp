// SPDX-License-Identifier: MIT
#include "platform/toolkit/picturebox.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPalette>
#include <QTest>
#include <QtMath>

using namespace Qt::StringLiterals;
using platform::PictureBox;

Q_DECLARE_METATYPE(PictureBox::Border)

namespace {

constexpr platform::Color kWhite = 0x00FFFFFF;
constexpr platform::Color kRed = 0x000000FF;
constexpr platform::Color kBlue = 0x00FF0000;

QRgb rgb(platform::Color c)
{
    return platform::toQColor(c).rgb();
}

// The rows, top down, in which some pixel differs from background.
QList<int> inkRows(const QImage &image, QRgb background, QRect area = {})
{
    area = area.isNull() ? image.rect() : area & image.rect();
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

// The columns of row y that hold colour c.
QList<int> columnsOf(const QImage &image, int y, QRgb c)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == c)
            columns << x;
    }
    return columns;
}

// The rows of column x that hold colour c.
QList<int> rowsOf(const QImage &image, int x, QRgb c)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) == c)
            rows << y;
    }
    return rows;
}

// Whether some pixel in area is text drawn in fore: nearer to it than to back.
bool hasInkOf(const QImage &image, QRect area, QColor fore, QColor back)
{
    const auto distance = [](QRgb a, QColor b) {
        return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue());
    };
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (distance(c, fore) < distance(c, back))
                return true;
        }
    }
    return false;
}

}  // namespace

class TstPictureBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userToPixel_data()
    {
        QTest::addColumn<QPointF>("topLeft");
        QTest::addColumn<QPointF>("bottomRight");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<QPointF>("expected");
        // The answer card: 440 by 180 units, y upward, on 381 by 189 pixels.
        const QPointF cardTL(0, 180), cardBR(440, 0);
        const QSize card(381, 189);
        QTest::newRow("card top-left") << cardTL << cardBR << card << QPointF(0, 180) << QPointF(0, 0);
        QTest::newRow("card bottom-right is the last pixel")
            << cardTL << cardBR << card << QPointF(440, 0) << QPointF(380, 188);
        QTest::newRow("card bottom line is visible") << cardTL << cardBR << card << QPointF(0, 0) << QPointF(0, 188);
        QTest::newRow("card middle") << cardTL << cardBR << card << QPointF(220, 90) << QPointF(190, 94);
        QTest::newRow("card grid crossing between pixels")
            << cardTL << cardBR << card << QPointF(40, 144) << QPointF(40.0 * 380 / 440, 36.0 * 188 / 180);
        // Before any scale the box counts twips from the top-left, 15 to a pixel.
        QTest::newRow("twips") << QPointF(0, 0) << QPointF(99 * 15, 49 * 15) << QSize(100, 50)
                               << QPointF(30, 735) << QPointF(2, 49);
        QTest::newRow("x from right to left") << QPointF(100, 0) << QPointF(0, 10) << QSize(11, 11)
                                              << QPointF(100, 5) << QPointF(0, 5);
        QTest::newRow("outside the box") << QPointF(0, 0) << QPointF(10, 10) << QSize(11, 11)
                                         << QPointF(-5, 20) << QPointF(-5, 20);
        QTest::newRow("empty range") << QPointF(3, 3) << QPointF(3, 3) << QSize(11, 11)
                                     << QPointF(7, 7) << QPointF(0, 0);
        QTest::newRow("one pixel") << QPointF(0, 0) << QPointF(10, 10) << QSize(1, 1)
                                   << QPointF(10, 10) << QPointF(0, 0);
    }

    void userToPixel()
    {
        QFETCH(QPointF, topLeft);
        QFETCH(QPointF, bottomRight);
        QFETCH(QSize, size);
        QFETCH(QPointF, p);
        QFETCH(QPointF, expected);
        const QPointF got = platform::userToPixel(topLeft, bottomRight, size, p);
        QVERIFY2(qAbs(got.x() - expected.x()) < 1e-9 && qAbs(got.y() - expected.y()) < 1e-9,
                 qPrintable(u"(%1, %2)"_s.arg(got.x()).arg(got.y())));
    }

    void initialLook()
    {
        PictureBox box;
        box.resize(100, 60);
        const QPalette palette = box.palette();
        QCOMPARE(box.image().pixel(50, 30), palette.color(QPalette::Button).rgb());
        QCOMPARE(box.font(), QApplication::font());
        // Twips from the top-left until a scale is set.
        QCOMPARE(box.toPixel(QPointF(0, 0)), QPoint(0, 0));
        QCOMPARE(box.toPixel(QPointF(150, 45)), QPoint(10, 3));

        // Text in the button text colour, at the top-left.
        box.print(u"ЖЖЖ"_s);
        const QColor back = palette.color(QPalette::Button);
        const QList<int> rows = inkRows(box.image(), back.rgb());
        QVERIFY(!rows.isEmpty());
        QVERIFY(rows.first() < 6);
        QVERIFY(hasInkOf(box.image(), QRect(0, 0, 10, 20), palette.color(QPalette::ButtonText), back));
    }

    // The inner area is the whole of the user coordinates, whatever the border.
    void borderIsOutsideTheDrawing_data()
    {
        QTest::addColumn<PictureBox::Border>("border");
        QTest::addColumn<int>("width");
        QTest::newRow("sunken") << PictureBox::Border::Sunken << 2;
        QTest::newRow("flat") << PictureBox::Border::Flat << 1;
    }

    void borderIsOutsideTheDrawing()
    {
        QFETCH(PictureBox::Border, border);
        QFETCH(int, width);
        PictureBox box;
        box.setBorder(border);
        box.resize(385, 193);
        QCOMPARE(box.image().size(), QSize(385 - 2 * width, 193 - 2 * width));
        box.setBackColor(kWhite);
        box.scale(QPointF(0, 180), QPointF(440, 0));
        QCOMPARE(box.toPixel(QPointF(440, 0)), QPoint(384 - 2 * width, 192 - 2 * width));
        box.filledBox(QPointF(0, 0), QPointF(440, 180), kRed);
        const QImage &image = box.image();
        for (const QPoint p : {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                               QPoint(image.width() - 1, image.height() - 1)})
            QCOMPARE(image.pixel(p), rgb(kRed));

        // On screen the border surrounds exactly the picture: paintEvent copies it.
        const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.copy(box.contentsRect()), image);
        for (int i = 0; i < width; ++i) {
            QVERIFY(shown.pixel(i, 96) != rgb(kRed));
            QVERIFY(shown.pixel(384 - i, 96) != rgb(kRed));
            QVERIFY(shown.pixel(190, i) != rgb(kRed));
            QVERIFY(shown.pixel(190, 192 - i) != rgb(kRed));
        }
    }

    // Lines cover the pixels of their end points, no further along, and are
    // as wide as the draw width across.
    void lineAndBox_data()
    {
        QTest::addColumn<int>("drawWidth");
        QTest::newRow("1") << 1;
        QTest::newRow("3") << 3;
    }

    void lineAndBox()
    {
        QFETCH(int, drawWidth);
        PictureBox box;
        box.resize(104, 54);  // 100 by 50 inside
        box.setBackColor(kWhite);
        box.scale(QPointF(0, 0), QPointF(99, 49));  // one unit a pixel
        box.setDrawWidth(drawWidth);
        box.line(QPointF(10, 20), QPointF(60, 20), kBlue);
        box.line(QPointF(80, 25), QPointF(80, 40), kBlue);
        const QImage &image = box.image();

        QList<int> across;
        for (int x = 10; x <= 60; ++x)
            across << x;
        QCOMPARE(columnsOf(image, 20, rgb(kBlue)), across);
        QList<int> down;
        for (int y = 25; y <= 40; ++y)
            down << y;
        QCOMPARE(rowsOf(image, 80, rgb(kBlue)), down);
        QCOMPARE(rowsOf(image, 35, rgb(kBlue)).size(), drawWidth);
        QCOMPARE(columnsOf(image, 30, rgb(kBlue)).size(), drawWidth);

        // A filled box covers its edges, whichever corners are named, and
        // ignores the draw width.
        box.filledBox(QPointF(30, 40), QPointF(20, 30), kRed);
        QCOMPARE(columnsOf(image, 35, rgb(kRed)), QList<int>({20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
        QCOMPARE(rowsOf(image, 25, rgb(kRed)), QList<int>({30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));

        // A point, and a line of no length, is a dot of the draw width.
        box.point(QPointF(90, 45), kRed);
        QCOMPARE(columnsOf(image, 45, rgb(kRed)).size(), drawWidth);
        QCOMPARE(rowsOf(image, 90, rgb(kRed)).size(), drawWidth);
        box.line(QPointF(5, 45), QPointF(5, 45), kBlue);
        QCOMPARE(columnsOf(image, 45, rgb(kBlue)).size(), drawWidth);
        QCOMPARE(rowsOf(image, 5, rgb(kBlue)).size(), drawWidth);
    }

    void numberText_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("7") << 7 << u" 7 "_s;
        QTest::newRow("-7") << -7 << u"-7 "_s;
        QTest::newRow("0") << 0 << u" 0 "_s;
        QTest::newRow("10") << 10 << u" 10 "_s;
        QTest::newRow("largest") << 32767 << u" 32767 "_s;
        QTest::newRow("smallest") << -32768 << u"-32768 "_s;
    }

    void numberText()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QCOMPARE(PictureBox::numberText(qint16(number)), text);
        PictureBox box;
        box.print(qint16(number));
        box.print(u"Итого:"_s, qint16(number));
        QCOMPARE(box.printedLines(), QStringList({text, u"Итого:"_s + text}));
    }

    // Each print starts where the last point put the position, then the next
    // one goes to the left edge one line lower; texts never wrap.
    void printPlacesLines()
    {
        PictureBox box;
        box.setBorder(PictureBox::Border::Flat);
        box.resize(202, 102);
        box.setBackColor(kWhite);
        box.setForeColor(kBlue);
        box.scale(QPointF(0, 0), QPointF(199, 99));  // one unit a pixel
        box.setFontSize(12);
        const int lineSpacing = qRound(QFontMetricsF(box.font(), &box.image()).lineSpacing());
        const QColor blue = platform::toQColor(kBlue);
        const QColor red = platform::toQColor(kRed);

        // Under the first text lies a red box: the text must leave it red
        // where there is no ink.
        const QRect firstLine(40, 10, 160, lineSpacing);
        box.filledBox(firstLine.topLeft(), firstLine.bottomRight(), kRed);
        box.point(QPointF(50, 10), kRed);  // red on red: it only moves the position
        box.print(u"ШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШ"_s);  // wider than the box
        box.print(u"Ш"_s);
        const QImage &image = box.image();

        int stillRed = 0;
        for (int y = firstLine.top(); y <= firstLine.bottom(); ++y) {
            QCOMPARE(columnsOf(image, y, rgb(kWhite)).size(), 40);
            for (int x = 40; x < 200; ++x) {
                if (x < 50)
                    QCOMPARE(image.pixel(x, y), rgb(kRed));  // nothing left of the position
                else
                    stillRed += image.pixel(x, y) == rgb(kRed);
            }
        }
        QVERIFY2(stillRed > 150 * lineSpacing / 2, "the text painted over its background");
        QVERIFY(hasInkOf(image, firstLine.adjusted(10, 0, 0, 0), blue, red));
        QVERIFY2(hasInkOf(image, QRect(190, 10, 10, lineSpacing), blue, red), "the long text stops short of the edge");

        // The second text: at the left edge, one line lower, and alone there.
        const QRect secondLine(0, 10 + lineSpacing, 40, lineSpacing);
        QVERIFY(hasInkOf(image, secondLine, blue, platform::toQColor(kWhite)));
        QVERIFY(hasInkOf(image, QRect(0, secondLine.top(), 4, lineSpacing), blue, platform::toQColor(kWhite)));
        QVERIFY2(inkRows(image, rgb(kWhite), QRect(0, secondLine.bottom() + 1, 200, 100)).isEmpty(),
                 "text below the second line");
        QVERIFY2(inkRows(image, rgb(kWhite), QRect(40, secondLine.top() + 1, 160, 100)).isEmpty(),
                 "the long text wrapped");
        QCOMPARE(box.printedLines().size(), 2);
    }

    // A line printed below the bottom edge: with scrolling on, the drawing
    // moves up just enough for the newest line to show whole at the bottom,
    // the line before it still above; without, it falls out of sight.
    void scrollsAtBottom_data()
    {
        QTest::addColumn<int>("height");  // of the inner area
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("on");
        QTest::newRow("strip, 8 pt") << 39 << 8.0 << true;
        QTest::newRow("strip, large text") << 39 << 14.0 << true;
        QTest::newRow("taller box") << 150 << 10.0 << true;
        QTest::newRow("lower than one line") << 8 << 12.0 << true;
        QTest::newRow("off") << 39 << 8.0 << false;
    }

    void scrollsAtBottom()
    {
        QFETCH(int, height);
        QFETCH(qreal, points);
        QFETCH(bool, on);
        constexpr int kWidth = 300;
        const auto makeBox = [&](PictureBox &box) {
            box.setBorder(PictureBox::Border::Flat);
            box.resize(kWidth + 2, height + 2);
            box.setBackColor(kWhite);
            box.setForeColor(kBlue);
            box.setFontSize(points);
        };
        PictureBox box;
        makeBox(box);
        box.setScrollsAtBottom(on);
        const QFontMetricsF metrics(box.font(), &box.image());
        const int lineHeight = qCeil(metrics.height());
        const int band = std::min(lineHeight, height);
        // Where the line's picture, as a fresh box prints it at its top,
        // stands in image, in logical pixels; -1 when it is not there whole.
        const int dpr = qRound(box.image().devicePixelRatio());
        const auto rowOf = [&](const QString &line, const QImage &image) {
            PictureBox fresh;
            makeBox(fresh);
            fresh.print(line);
            const QImage alone = fresh.image().copy(0, 0, kWidth * dpr, band * dpr);
            for (int top = 0; top + band <= height; ++top)
                if (image.copy(0, top * dpr, kWidth * dpr, band * dpr) == alone)
                    return top;
            return -1;
        };

        QStringList printed;
        bool fell = false;
        for (int i = 1; i <= 12; ++i) {
            const QString line(i, u'Ш');  // each line wider than the one before
            // Each line's top is rounded to a pixel, so it lies at least this low.
            const qreal naturalTop = (metrics.lineSpacing() - 0.5) * (i - 1);
            box.print(line);
            printed << line;
            const int top = rowOf(line, box.image());
            if (!on) {
                fell = fell || naturalTop + lineHeight > height;
                if (fell)
                    QCOMPARE(top, -1);
                continue;
            }
            QVERIFY2(top >= 0, qPrintable(u"line %1 is not seen whole"_s.arg(i)));
            if (naturalTop + lineHeight > height)
                QCOMPARE(top, std::max(height - lineHeight, 0));
            // The line before is still there, one line spacing above.
            if (i > 1 && top >= qCeil(metrics.lineSpacing()))
                QCOMPARE(rowOf(printed.at(i - 2), box.image()), top - qRound(metrics.lineSpacing()));
        }
        QVERIFY(!on || lineHeight * 12 > height);  // every row scrolled at the end
        QVERIFY(on || fell);
        QCOMPARE(box.printedLines(), printed);
    }

    void backColorErasesEverything()
    {
        PictureBox box;
        box.resize(120, 60);
        box.print(u"Иванов"_s);
        box.print(qint16(7));
        box.line(QPointF(0, 0), QPointF(600, 600), kRed);
        box.setBackColor(kWhite);
        QVERIFY(box.printedLines().isEmpty());
        QVERIFY(inkRows(box.image(), rgb(kWhite)).isEmpty());
        box.print(u"Петров"_s);
        QCOMPARE(box.printedLines(), QStringList({u"Петров"_s}));
        // Like a new box: the text starts at the top-left again.
        QVERIFY(inkRows(box.image(), rgb(kWhite)).first() < 6);
    }

    void drawingSurvivesResize()
    {
        PictureBox box;
        box.resize(100, 50);
        box.setBackColor(kWhite);
        box.scale(QPointF(0, 0), QPointF(95, 45));  // one unit a pixel inside the border
        box.filledBox(QPointF(90, 40), QPointF(95, 45), kRed);
        box.resize(300, 200);
        QCOMPARE(box.image().size(), QSize(296, 196));
        QCOMPARE(box.image().pixel(92, 42), rgb(kRed));
        QCOMPARE(box.image().pixel(250, 150), rgb(kWhite));  // the new part in the background
        box.resize(98, 48);
        QCOMPARE(box.image().pixel(92, 42), rgb(kRed));
        box.resize(300, 200);
        QCOMPARE(box.image().pixel(92, 42), rgb(kRed));
        const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.pixel(QPoint(92, 42) + box.contentsRect().topLeft()), rgb(kRed));
    }
};

QTEST_MAIN(TstPictureBox)
#include "tst_picturebox.moc"
