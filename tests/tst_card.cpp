// SPDX-License-Identifier: MIT
#include "card/card.h"
#include "logic/letters.h"
#include "qfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using platform::Color;
using platform::PictureBox;

namespace {

constexpr Color kCyan = 0x00FFFF00;
constexpr Color kYellow = 0x0000FFFF;
constexpr Color kMagenta = 0x00FF00FF;
constexpr Color kRed = 0x000000FF;
constexpr Color kBlue = 0x00FF0000;

// The two picture boxes as the test window lays them out (twips).
constexpr platform::Place kP1{0, 0, 5775, 2895};
constexpr platform::Place kP2{0, 6240, 4095, 615};

QRgb rgb(Color c)
{
    return platform::toQColor(c).rgb();
}

struct Boxes
{
    PictureBox P1;
    PictureBox P2;

    Boxes()
    {
        P1.setGeometry(platform::twips(kP1));
        P2.setBorder(PictureBox::Border::Flat);
        P2.setGeometry(platform::twips(kP2));
        P2.setBackColor(platform::kSystemWindowBackground);
        P2.setForeColor(platform::kSystemWindowText);
    }
};

QRgb at(const PictureBox &box, QPointF p)
{
    return box.image().pixel(box.toPixel(p));
}

// Letter row k (1 for "А" to 4 for "Г") runs from y = bottom(k) to bottom(k) + 36.
int bottom(int k)
{
    return 144 - 36 * k;
}

// The middle of the answer cell of question n and letter row k.
QPointF middle(int n, int k)
{
    return QPointF(40 * n + 20, bottom(k) + 18);
}

// The image pixels strictly inside the card rectangle from (x1, y1) to (x2, y2).
QRect inside(const PictureBox &box, int x1, int y1, int x2, int y2)
{
    const QRect r(box.toPixel(QPointF(x1, y2)), box.toPixel(QPointF(x2, y1)));
    return r.adjusted(1, 1, -1, -1);
}

// Pixels of area that are none of the card's own colours: text.
QList<QPoint> ink(const QImage &image, QRect area)
{
    area &= image.rect();
    QList<QPoint> found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c != rgb(kCyan) && c != rgb(kYellow) && c != rgb(kMagenta))
                found << QPoint(x, y);
        }
    }
    return found;
}

int count(const QImage &image, QRect area, QRgb c)
{
    area &= image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == c;
    }
    return n;
}

// How many pixels of colour c run through p along the step d, p included.
int run(const QImage &image, QPoint p, QPoint d, QRgb c)
{
    int n = 0;
    for (QPoint q = p; image.valid(q) && image.pixel(q) == c; q += d)
        ++n;
    for (QPoint q = p - d; image.valid(q) && image.pixel(q) == c; q -= d)
        ++n;
    return n;
}

// The top rows of the bands of rows that hold pixels other than background.
QList<int> lineTops(const QImage &image, QRgb background)
{
    QList<int> tops;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = image.pixel(x, y) != background;
        if (inked && !inLine)
            tops << y;
        inLine = inked;
    }
    return tops;
}

// A test state that has asked the questions of q.txt with the given letters
// and recorded, then fixed, the given choices (a space: no choice).
void play(TestState &state, const QString &correct, const QString &choices)
{
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(correct)));
    for (const QChar choice : choices) {
        QVERIFY(state.nextQuestion({}));
        if (choice != u' ')
            state.recordChoice(QString(choice));
        state.score();
    }
}

}  // namespace

class TstCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankCard()
    {
        Boxes boxes;
        PictureBox &P1 = boxes.P1;
        QCOMPARE(P1.image().size(), QSize(381, 189));
        qint16 nomer = 5;
        card::setka(P1, nomer);
        QCOMPARE(nomer, qint16(11));
        QCOMPARE(P1.font().pointSizeF(), 12.0);

        for (int n = 1; n <= 10; ++n) {
            for (int k = 1; k <= 4; ++k)
                QCOMPARE(at(P1, middle(n, k)), rgb(kCyan));
        }
        // Yellow above the numbers, beside the letters and in the corner.
        for (int n = 0; n <= 10; ++n)
            QCOMPARE(at(P1, QPointF(40 * n + 20, 177)), rgb(kYellow));
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(at(P1, QPointF(5, bottom(k) + 18)), rgb(kYellow));
        QCOMPARE(at(P1, QPointF(20, 162)), rgb(kYellow));

        // Eleven vertical lines and six horizontal ones, the card's edges
        // included; none at the right edge, and all one pixel wide.
        for (int k = 1; k <= 4; ++k) {
            const qreal y = bottom(k) + 18;
            for (int x = 0; x <= 400; x += 40)
                QCOMPARE(at(P1, QPointF(x, y)), rgb(kMagenta));
            QCOMPARE(at(P1, QPointF(440, y)), rgb(kCyan));
        }
        QCOMPARE(at(P1, QPointF(440, 177)), rgb(kYellow));
        for (int y = 0; y <= 180; y += 36) {
            for (int n = 0; n <= 10; ++n)
                QCOMPARE(at(P1, QPointF(40 * n + 20, y)), rgb(kMagenta));
        }
        const QPoint line = P1.toPixel(QPointF(80, 90));
        QCOMPARE(P1.image().pixel(line - QPoint(1, 0)), rgb(kCyan));
        QCOMPARE(P1.image().pixel(line + QPoint(1, 0)), rgb(kCyan));
        const QPoint across = P1.toPixel(QPointF(220, 72));
        QCOMPARE(P1.image().pixel(across - QPoint(0, 1)), rgb(kCyan));
        QCOMPARE(P1.image().pixel(across + QPoint(0, 1)), rgb(kCyan));

        // Number n over question column n, letter k beside row k, and no text
        // in the corner or on the answer cells.
        QStringList texts;
        for (qint16 n = 1; n <= 10; ++n)
            texts << PictureBox::numberText(n);
        for (int k = 1; k <= 4; ++k)
            texts << letters::letter(k);
        QCOMPARE(P1.printedLines(), texts);
        const QImage &image = P1.image();
        QVERIFY(ink(image, inside(P1, 0, 144, 40, 180)).isEmpty());
        QVERIFY(ink(image, inside(P1, 40, 0, 440, 144)).isEmpty());
        QCOMPARE(ink(image, inside(P1, 40, 144, 440, 180)).size(),
                 ink(image, QRect(0, 0, image.width(), P1.toPixel(QPointF(0, 144)).y())).size());
        for (int n = 1; n <= 10; ++n)
            QVERIFY2(!ink(image, inside(P1, 40 * n, 144, 40 * n + 40, 180)).isEmpty(), qPrintable(QString::number(n)));
        int letterInk = 0;
        for (int k = 1; k <= 4; ++k) {
            const int inRow = int(ink(image, inside(P1, 0, bottom(k), 40, bottom(k) + 36)).size());
            QVERIFY2(inRow > 0, qPrintable(letters::letter(k)));
            letterInk += inRow;
        }
        QCOMPARE(letterInk, ink(image, inside(P1, 0, 0, 40, 144)).size());
    }

    void zakraska_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("row");  // 0: nothing drawn
        QTest::newRow("А in column 1") << 1 << u"А"_s << 1;
        QTest::newRow("Б in column 4") << 4 << u"Б"_s << 2;
        QTest::newRow("В in column 7") << 7 << u"В"_s << 3;
        QTest::newRow("Г in column 10") << 10 << u"Г"_s << 4;
        QTest::newRow("Latin A") << 3 << u"A"_s << 0;
        QTest::newRow("small а") << 3 << u"а"_s << 0;
        QTest::newRow("space") << 3 << u" "_s << 0;
        QTest::newRow("two letters") << 3 << u"АБ"_s << 0;
        QTest::newRow("no choice") << 3 << QString() << 0;
    }

    void zakraska()
    {
        QFETCH(int, n);
        QFETCH(QString, letter);
        QFETCH(int, row);
        Boxes boxes;
        PictureBox &P1 = boxes.P1;
        TestState state;
        card::setka(P1, state.nomer);
        state.nomer = qint16(n);
        state.recordChoice(letter);
        const QImage blank = P1.image().copy();
        card::zakraska(P1, state, qint16(n));
        const QImage &image = P1.image();
        if (row == 0) {
            QCOMPARE(image, blank);
            return;
        }

        for (int k = 1; k <= 4; ++k)
            QCOMPARE(at(P1, middle(n, k)) == rgb(kRed), k == row);
        // The whole cell, over the grid lines at its edges, and nothing else.
        const QRect cell(P1.toPixel(QPointF(40 * n, bottom(row) + 36)), P1.toPixel(QPointF(40 * n + 40, bottom(row))));
        QCOMPARE(count(image, cell, rgb(kRed)), cell.width() * cell.height());
        QCOMPARE(count(image, image.rect(), rgb(kRed)), cell.width() * cell.height());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!cell.contains(x, y) && image.pixel(x, y) != blank.pixel(x, y))
                    QFAIL(qPrintable(u"pixel (%1, %2) changed outside the cell"_s.arg(x).arg(y)));
            }
        }
    }

    // There is no question column outside 1 to 10.
    void zakraskaOutsideTheCard()
    {
        Boxes boxes;
        TestState state;
        play(state, u"АБВГАБВГАБ"_s, u"АААААААААА"_s);
        card::setka(boxes.P1, state.nomer);
        const QImage blank = boxes.P1.image().copy();
        for (const qint16 n : {qint16(0), qint16(11), qint16(-1), qint16(32767)})
            card::zakraska(boxes.P1, state, n);
        QCOMPARE(boxes.P1.image(), blank);
    }

    void crosses()
    {
        Boxes boxes;
        PictureBox &P1 = boxes.P1;
        TestState state;
        // Correct letters, then the choices: right, wrong, none, right, ...;
        // questions 7 to 9 have letters that are not ours, 10 is never asked.
        play(state, u"АБВГБВAа Г"_s, u"АГ ГББАББ"_s);
        card::setka(P1, state.nomer);
        state.nomer = 9;
        for (qint16 n = 1; n <= 9; ++n)
            card::zakraska(P1, state, n);
        card::Prav(P1, state, state.nomer);
        QCOMPARE(state.nomer, qint16(11));
        const QImage &image = P1.image();

        const int correct[] = {1, 2, 3, 4, 2, 3, 0, 0, 0, 0};
        for (int n = 1; n <= 10; ++n) {
            const int k = correct[n - 1];
            // The column, less the corners of the crosses next to it.
            const QRect column = inside(P1, 40 * n, 0, 40 * n + 40, 180).adjusted(2, 0, -2, 0);
            if (k == 0) {
                QCOMPARE(count(image, column, rgb(kBlue)), 0);
                continue;
            }
            QCOMPARE(at(P1, middle(n, k)), rgb(kBlue));
            // Three pixels across, measured square to the line at a quarter
            // of its length, from its horizontal and vertical runs.
            const QPoint quarter = P1.toPixel(QPointF(40 * n + 10, bottom(k) + 9));
            QCOMPARE(image.pixel(quarter), rgb(kBlue));
            const qreal h = run(image, quarter, QPoint(1, 0), rgb(kBlue));
            const qreal v = run(image, quarter, QPoint(0, 1), rgb(kBlue));
            const qreal width = h * v / std::sqrt(h * h + v * v);
            QVERIFY2(width > 2.5 && width < 3.6, qPrintable(u"column %1: %2 by %3"_s.arg(n).arg(h).arg(v)));
            // In its own cell, no further out than half the line's width.
            for (int other = 1; other <= 4; ++other)
                QCOMPARE(at(P1, middle(n, other)) == rgb(kBlue), other == k);
            const QRect cell(P1.toPixel(QPointF(40 * n, bottom(k) + 36)), P1.toPixel(QPointF(40 * n + 40, bottom(k))));
            QCOMPARE(count(image, column, rgb(kBlue)), count(image, column & cell.adjusted(-2, -2, 2, 2), rgb(kBlue)));
        }
        // A right answer: the cross on the red square. A wrong one: square and
        // cross in different rows. No answer: the cross alone.
        const QPointF offCross(20, 5);
        QCOMPARE(at(P1, QPointF(40, bottom(1)) + offCross), rgb(kRed));
        QCOMPARE(at(P1, QPointF(80, bottom(2)) + offCross), rgb(kCyan));
        QCOMPARE(at(P1, middle(2, 4)), rgb(kRed));
        QCOMPARE(at(P1, QPointF(120, bottom(3)) + offCross), rgb(kCyan));
        QCOMPARE(count(image, inside(P1, 120, 0, 160, 144), rgb(kRed)), 0);
        QCOMPARE(at(P1, QPointF(160, bottom(4)) + offCross), rgb(kRed));
    }

    // Start again: every square and cross goes, also marks made before the
    // first card in the box's initial twips, and the grid is one pixel wide again.
    void secondSetkaErasesEverything()
    {
        Boxes boxes;
        PictureBox &P1 = boxes.P1;
        TestState state;
        play(state, u"АБВГАБВГАБ"_s, u"БББББББББ"_s);
        card::zakraska(P1, state, 1);
        // In twips, near the top-left: the row of "Б" is y 72 to 108 twips down.
        QCOMPARE(P1.toPixel(QPointF(60, 90)), QPoint(4, 6));
        QCOMPARE(at(P1, QPointF(60, 90)), rgb(kRed));

        card::setka(P1, state.nomer);
        for (qint16 n = 1; n <= 10; ++n)
            card::zakraska(P1, state, n);
        card::Prav(P1, state, state.nomer);
        card::setka(P1, state.nomer);

        Boxes fresh;
        qint16 nomer = 0;
        card::setka(fresh.P1, nomer);
        QCOMPARE(P1.image(), fresh.P1.image());
        QCOMPARE(count(P1.image(), P1.image().rect(), rgb(kRed)), 0);
        QCOMPARE(count(P1.image(), P1.image().rect(), rgb(kBlue)), 0);
    }

    // The strip keeps its lines, one under another; from step a on, every
    // text is at size 8, later names included.
    void strip()
    {
        Boxes boxes;
        PictureBox &P2 = boxes.P2;
        // Taller than on the form, which shows only the first two lines; and
        // a large form font, so that size 8 stands out.
        P2.resize(P2.width(), 100);
        QFont formFont = P2.font();
        formFont.setPointSize(14);
        P2.setFont(formFont);
        TestState state;
        state.fio = u"Иванов Иван"_s;
        card::nameLine(P2, state);
        card::resultLineA(P2);
        state.kolPrav = 7;
        card::resultLineB(P2, state);
        state.fio = u"Петров Павел"_s;
        card::nameLine(P2, state);
        QCOMPARE(P2.font().pointSizeF(), 8.0);
        state.fio.clear();
        card::nameLine(P2, state);  // an empty name still takes its line
        card::resultLineB(P2, state);

        const QString result = u"Количество ваших правильных ответов 7 "_s;
        QCOMPARE(P2.printedLines(), QStringList({u"Иванов Иван"_s, result, u"Петров Павел"_s, QString(), result}));
        const qreal large = QFontMetricsF(formFont, &P2.image()).lineSpacing();
        QFont small = formFont;
        small.setPointSize(8);
        const qreal eight = QFontMetricsF(small, &P2.image()).lineSpacing();
        QVERIFY(large > eight + 4);

        // Each line with ink starts with a capital, so its ink starts at the
        // same height in its line for lines of one size. Line tops are whole pixels.
        const QList<int> tops = lineTops(P2.image(), platform::toQColor(platform::kSystemWindowBackground).rgb());
        QCOMPARE(tops.size(), 4);  // the empty name has no ink
        const int second = qRound(large);
        const int third = qRound(second + eight);
        const int fifth = qRound(qRound(third + eight) + eight);
        QCOMPARE(tops[2] - tops[1], third - second);
        QCOMPARE(tops[3] - tops[2], fifth - third);
        QVERIFY(tops[1] - tops[0] > eight + 3);  // the name before step a is in the large font
    }

    // A whole test, Start to Total, as the test window runs it; the picture is
    // left in the build folder to be looked at.
    void wholeTestPicture()
    {
        Boxes boxes;
        PictureBox &P1 = boxes.P1;
        PictureBox &P2 = boxes.P2;
        fixture::WorkDir dir;
        dir.writeQ(fixture::file(fixture::numbered(u"БАГВАБВГБА"_s)));
        TestState state;
        state.fio = u"Иванова Мария"_s;

        // Start
        card::setka(P1, state.nomer);
        state.reset();
        card::nameLine(P2, state);
        // One string per question: the letters clicked, F for each fix.
        const QStringList questions = {u"БF"_s, u"ГБF"_s, u"ГF"_s, u"F"_s, u"АFГF"_s,
                                       u"ВF"_s, u"ВF"_s, u"ГF"_s, u"АF"_s, u"АF"_s};
        for (const QString &clicks : questions) {
            QVERIFY(state.nextQuestion({}));
            for (const QChar c : clicks) {
                if (c == u'F') {
                    card::zakraska(P1, state, state.nomer);
                    state.score();
                } else {
                    state.recordChoice(QString(c));
                }
            }
        }
        // Total
        card::resultLineA(P2);
        card::Prav(P1, state, state.nomer);
        card::resultLineB(P2, state);

        QCOMPARE(state.kolPrav, qint16(6));
        QCOMPARE(state.nomer, qint16(11));
        QCOMPARE(P2.printedLines(), QStringList({u"Иванова Мария"_s, u"Количество ваших правильных ответов 6 "_s}));
        // Question 5 was fixed once: its later choice made no second square.
        QCOMPARE(at(P1, middle(5, 1)), rgb(kBlue));
        QCOMPARE(at(P1, QPointF(200, bottom(1)) + QPointF(20, 5)), rgb(kRed));
        QCOMPARE(at(P1, middle(5, 4)), rgb(kCyan));
        QCOMPARE(at(P1, middle(4, 3)), rgb(kBlue));
        QCOMPARE(count(P1.image(), inside(P1, 160, 0, 200, 144), rgb(kRed)), 0);

        // The two boxes where the test window has them, on its background.
        const QRect r1 = platform::twips(kP1);
        const QRect r2 = platform::twips(kP2);
        QImage window(r1.united(r2).size(), QImage::Format_RGB32);
        window.fill(platform::toQColor(0x00C0C0FF));
        QPainter painter(&window);
        painter.drawPixmap(r1.topLeft(), P1.grab());
        painter.drawPixmap(r2.topLeft(), P2.grab());
        painter.end();
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(u"card.png"_s);
        QVERIFY2(window.save(path), qPrintable(path));
        qInfo("card picture: %s", qPrintable(path));
    }
};

QTEST_MAIN(TstCard)
#include "tst_card.moc"
