// SPDX-License-Identifier: MIT
// The answer card on a screen of double density (run with QT_SCALE_FACTOR=2):
// it is drawn at the screen's density, not drawn at one pixel a unit and
// scaled up, and the window shows that image pixel for pixel.

#include "qfixture.h"
#include "windowdriver.h"

#include "platform/toolkit/picturebox.h"
#include "forms/frmtest.h"

#include <QApplication>
#include <QTest>

#include <set>

using namespace Qt::StringLiterals;
using driver::click;
using driver::control;
using platform::PictureBox;
using windows::frmTest;

namespace {

using driver::kBlue;
using driver::kCyan;
using driver::kRed;
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kMagenta = qRgb(255, 0, 255);

// The pixels of image in rect, as a set of colours.
std::set<QRgb> colours(const QImage &image, QRect rect)
{
    std::set<QRgb> found;
    rect &= image.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            found.insert(image.pixel(x, y));
    return found;
}

}  // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void cardAtScreenDensity();
    void windowShowsTheImageUnscaled();

private:
    // The test window, shown, after Start, one fixed answer and the total.
    windows::FrmTest *scriptedTest(fixture::WorkDir &dir);
};

void TestHiDpi::initTestCase()
{
    QVERIFY2(qFuzzyCompare(qApp->devicePixelRatio(), 2.0), "run with QT_SCALE_FACTOR=2");
    driver::quietRaiseNotes();
}

void TestHiDpi::cleanup()
{
    driver::closeAll();
}

windows::FrmTest *TestHiDpi::scriptedTest(fixture::WorkDir &dir)
{
    // Every correct letter is "Г", so the crosses keep to the bottom row;
    // question 1 is answered "Б".
    dir.writeQ(fixture::file(fixture::numbered(u"ГГГГГГГГГГ"_s)));
    windows::FrmTest &test = frmTest().show();
    click(&test, u"cmdBegin"_s);
    click(&test, u"cmdQuest"_s);
    click(&test, u"Op2"_s);
    click(&test, u"cmdFix"_s);
    click(&test, u"cmdItog"_s);
    return &test;
}

void TestHiDpi::cardAtScreenDensity()
{
    fixture::WorkDir dir;
    const windows::FrmTest *test = scriptedTest(dir);
    const auto *P1 = control<PictureBox>(test, u"P1"_s);
    const QImage &card = P1->image();

    // Two image pixels to a logical pixel each way; the window keeps its size.
    QCOMPARE(P1->devicePixelRatioF(), 2.0);
    QCOMPARE(card.devicePixelRatio(), 2.0);
    QCOMPARE(P1->contentsRect().size(), QSize(381, 189));
    QCOMPARE(card.size(), QSize(762, 378));

    // A grid line one logical pixel wide is two image pixels, magenta, between
    // pure cyan: no blend of the two on either side.
    const QPoint vertical = P1->toPixel(QPointF(120, 90));
    QCOMPARE(card.pixel(vertical), kMagenta);
    QCOMPARE(card.pixel(vertical - QPoint(1, 0)), kMagenta);
    QCOMPARE(card.pixel(vertical - QPoint(2, 0)), kCyan);
    QCOMPARE(card.pixel(vertical + QPoint(1, 0)), kCyan);
    const QPoint horizontal = P1->toPixel(QPointF(220, 72));
    QCOMPARE(card.pixel(horizontal), kMagenta);
    QCOMPARE(card.pixel(horizontal - QPoint(0, 1)), kMagenta);
    QCOMPARE(card.pixel(horizontal - QPoint(0, 2)), kCyan);
    QCOMPARE(card.pixel(horizontal + QPoint(0, 1)), kCyan);

    // Across the row of "В", from the line at x = 40 to the right edge: only
    // cyan and ten lines of exactly two magenta pixels.
    const int y = P1->toPixel(QPointF(0, 54)).y();
    QList<int> runs;
    for (int x = P1->toPixel(QPointF(40, 54)).x() - 1; x < card.width(); ++x) {
        const QRgb c = card.pixel(x, y);
        QVERIFY2(c == kCyan || c == kMagenta, qPrintable(u"x = %1: %2"_s.arg(x).arg(c, 8, 16)));
        if (c == kMagenta) {
            if (x == 0 || card.pixel(x - 1, y) != kMagenta)
                runs << 0;
            ++runs.last();
        }
    }
    QCOMPARE(runs, (QList<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));

    // The red square and the blue cross of question 1 are drawn without
    // smoothing: only the card's own colours in the rows "Б" to "Г" of its
    // column, the cross through the middle of the correct cell.
    const QRect cell1(P1->toPixel(QPointF(40, 108)), P1->toPixel(QPointF(80, 0)));
    QCOMPARE(colours(card, cell1.adjusted(-1, -1, 1, 1)),
             (std::set<QRgb>{kCyan, kMagenta, kRed, kBlue}));
    QCOMPARE(card.pixel(P1->toPixel(QPointF(60, 18))), kBlue);  // "Г", the correct one
    QCOMPARE(card.pixel(P1->toPixel(QPointF(60, 90))), kRed);   // "Б", the chosen one
    QCOMPARE(card.pixel(P1->toPixel(QPointF(50, 90))), kRed);

    // The numbers are drawn at the density too: a card drawn a pixel a unit
    // and doubled would have every aligned 2 x 2 block of one colour.
    const QRect header(P1->toPixel(QPointF(40, 180)) + QPoint(2, 0), P1->toPixel(QPointF(440, 146)));
    int mixed = 0;
    int inked = 0;
    for (int by = header.top() & ~1; by < header.bottom(); by += 2) {
        for (int bx = header.left() & ~1; bx < header.right(); bx += 2) {
            const std::set<QRgb> block = colours(card, QRect(bx, by, 2, 2));
            if (block != std::set<QRgb>{kYellow} && block != std::set<QRgb>{kMagenta})
                ++inked;
            if (block.size() > 1)
                ++mixed;
        }
    }
    QVERIFY2(inked > 0, "no text in the header band");
    QVERIFY2(mixed * 2 > inked, qPrintable(u"%1 of %2 blocks with text are mixed"_s.arg(mixed).arg(inked)));

    // The strip's text likewise sits in an image of the screen's density.
    const auto *P2 = control<PictureBox>(test, u"P2"_s);
    QCOMPARE(P2->image().devicePixelRatio(), 2.0);
    QCOMPARE(P2->image().size(), P2->contentsRect().size() * 2);
}

// What the window paints of the card is the card's image, pixel for pixel:
// no resampling between the image and the screen.
void TestHiDpi::windowShowsTheImageUnscaled()
{
    fixture::WorkDir dir;
    const windows::FrmTest *test = scriptedTest(dir);
    for (const char *name : {"P1", "P2"}) {
        auto *box = control<PictureBox>(test, QString::fromLatin1(name));
        const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        QCOMPARE(shot.size(), box->size() * 2);
        const QImage image = box->image().convertToFormat(QImage::Format_RGB32);
        const QImage shown = shot.copy(QRect(box->contentsRect().topLeft() * 2, image.size()));
        QVERIFY2(shown == image, name);
    }
}

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
