// SPDX-License-Identifier: MIT
// The three windows against their layout tables: every control's kind,
// place, caption, font, stacking and tab order, and each window's frame.

#include "platform/text/codepage.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/picturebox.h"
#include "forms/frmbegin.h"
#include "forms/frminstr.h"
#include "forms/frmtest.h"
#include "forms/resources.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Any name other than the first two falls through to frmTest, so a misspelt name in a data row
// loads that window; the objectName comparison in windowFrames and the findChild check in controls
// then fail on it.
platform::Form *loadForm(const QString &name)
{
    if (name == u"frmBegin")
        return &windows::frmBegin().load();
    if (name == u"frmInstr")
        return &windows::frmInstr().load();
    return &windows::frmTest().load();
}

// Twips as given in the tables; every value there is a whole number of pixels.
QRect pixels(int left, int top, int width, int height)
{
    // There are 1440 twips to an inch, which at 96 dots per inch makes 15 to a pixel. cmdRead's
    // 1080, 5400, 3855, 495 becomes 72, 360, 257, 33. The division is in integers, so a table
    // value that is not a multiple of 15 would lose its remainder without notice.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// The adjacent literals are joined into one before the _s suffix applies, so the suffix stands
// only on the last piece. The run of 91 spaces belongs to the expected text and is compared
// character for character.
const QString kInstruction =
    u"Вам будет предложено 10 вопросов, с четырьмя вариантами ответов на каждый из них. Один и "
    u"только один из них верен. Отметьте кажущийся вам верным вариант щелчком мыши, после чего "
    u"щелкните по кнопке Задать вопрос. Выбранный вами вариант отразится на карточке в виде "
    u"красного квадрата. По окончании теста компьютер подведёт итоги и укажет правильные варианты "
    u"крестиками. Будьте внимательны - возвратиться к уже отвеченному вопросу нельзя!!!"_s
    + QString(91, u' ') + u"Если всё понятно, нажмите кнопку Перейти к тестированию."_s;

}  // namespace

// QtTest finds the private slots through the meta-object. A slot ending in _data fills the table
// for the slot of the same name without that ending, which then runs once for each row;
// initTestCase and cleanup are names QtTest calls by itself.
class TestWindowsLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowFrames_data();
    void windowFrames();
    void controls_data();
    void controls();
    void stackingAndTabOrder_data();
    void stackingAndTabOrder();
    void instructionText();
    void testWindowIgnoresResizing_data();
    void testWindowIgnoresResizing();
    void formFaceDrawsCodePage();
    void fontsAt96Dpi_data();
    void fontsAt96Dpi();
};

void TestWindowsLayout::initTestCase()
{
    // Runs once before the first test, so the application icon is in place before windowFrames
    // compares each window's icon with it.
    windows::useProgramIcon();
}

void TestWindowsLayout::cleanup()
{
    // QtTest calls this after every data row, not just after every test function, so a window
    // opened for one row is closed before the next row asks for its own.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    // Deferred deletions normally wait for control to return to the event loop. Sending them here
    // by type carries out what closing has posted before the next row starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWindowsLayout::windowFrames_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<QSize>("client");  // pixels
    QTest::addColumn<bool>("sizable");

    // The client size is already in pixels and does not go through pixels(), unlike the places in
    // the controls table.
    QTest::newRow("frmBegin") << u"frmBegin"_s << u"Регистрация"_s << qRgb(0, 255, 255) << QSize(406, 403) << false;
    QTest::newRow("frmInstr") << u"frmInstr"_s << u"Инструкция к тесту"_s << qRgb(0, 0, 192) << QSize(410, 414) << false;
    QTest::newRow("frmTest") << u"frmTest"_s << u"Тест"_s << qRgb(255, 192, 192) << QSize(389, 489) << true;
}

void TestWindowsLayout::windowFrames()
{
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(QRgb, background);
    QFETCH(QSize, client);
    QFETCH(bool, sizable);

    platform::Form *w = loadForm(form);
    QVERIFY(!w->isVisible());  // load creates it hidden
    QCOMPARE(w->objectName(), form);
    QCOMPARE(w->windowTitle(), caption);
    // qRgb sets alpha to 255, so this also requires the background to be opaque.
    QCOMPARE(w->palette().color(QPalette::Window).rgb(), background);
    QVERIFY(w->autoFillBackground());
    QCOMPARE(w->size(), client);
    // QIcon has no equality operator; equal cache keys mean that both icons share the same data.
    QVERIFY(w->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());

    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), sizable);
    QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), sizable);
    // A window of fixed size has equal minimum and maximum sizes. With the next check, frmBegin is
    // held at exactly 406 by 403, while frmTest is only kept from shrinking.
    QCOMPARE(w->minimumSize() == w->maximumSize(), !sizable);
    QCOMPARE(w->minimumSize(), client);  // no window shrinks below its designed size
}

void TestWindowsLayout::controls_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");  // the Qt class the control is made of
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<qreal>("points");  // 0: the forms' default font

    auto row = [](const char *form, const char *name, const char *kind, const QString &caption,
                  QRect place, qreal points) {
        // The row name, such as frmBegin.cmdRead, is what a failure report shows.
        QTest::addRow("%s.%s", form, name) << QString::fromLatin1(form) << QString::fromLatin1(name)
                                           << QString::fromLatin1(kind) << caption << place << points;
    };

    // The rows of frmBegin and frmInstr run from the topmost control down, the reverse of the
    // stacking lists in stackingAndTabOrder_data.
    row("frmBegin", "cmdRead", "QPushButton", u"Читать инструкцию"_s, pixels(1080, 5400, 3855, 495), 13.5);
    row("frmBegin", "txtName", "QLineEdit", QString(), pixels(480, 4680, 5055, 495), 13.5);
    row("frmBegin", "Label3", "QLabel", u"Назовите фамилию и имя"_s, pixels(720, 4200, 4575, 375), 13.5);
    // In pixels the picture is 600 by 400 at 0, 48, so it runs past the right and bottom edges of
    // the 406 by 403 window and is cut there. Label2, at 24, 272 and 345 by 33, lies wholly within
    // its area, which is why their stacking order matters.
    row("frmBegin", "Image1", "QLabel", QString(), pixels(0, 720, 9000, 6000), 0);
    row("frmBegin", "Label2", "QLabel", u"Ваши фамилия и имя:"_s, pixels(360, 4080, 5175, 495), 13.5);
    row("frmBegin", "Label1", "QLabel", u"Итоговый тест"_s, pixels(480, 120, 5175, 495), 13.5);

    row("frmInstr", "cmdInstr", "QPushButton", u"Перейти к тестированию"_s, pixels(720, 5520, 4815, 615), 13.5);
    row("frmInstr", "Label2", "QLabel", u"Успеха!!!"_s, pixels(840, 4800, 4215, 495), 13.5);
    row("frmInstr", "Label1", "QLabel", kInstruction, pixels(120, 840, 5895, 4575), 12);

    // The rows of frmTest follow its tab order.
    row("frmTest", "P1", "platform::PictureBox", QString(), pixels(0, 0, 5775, 2895), 0);
    row("frmTest", "Text1", "QLineEdit", QString(), pixels(0, 3000, 5655, 615), 9.75);
    row("frmTest", "Op1", "QRadioButton", QString(), pixels(0, 3840, 3975, 495), 0);
    row("frmTest", "cmdBegin", "QPushButton", u"Старт"_s, pixels(4200, 3720, 1575, 615), 0);
    row("frmTest", "Op2", "QRadioButton", QString(), pixels(0, 4440, 3975, 495), 0);
    row("frmTest", "cmdQuest", "QPushButton", u"Задать вопрос"_s, pixels(4200, 4320, 1575, 615), 0);
    row("frmTest", "Op3", "QRadioButton", QString(), pixels(0, 5040, 3975, 495), 0);
    row("frmTest", "cmdFix", "QPushButton", u"Фиксация ответа"_s, pixels(4200, 4920, 1575, 615), 0);
    row("frmTest", "Op4", "QRadioButton", QString(), pixels(0, 5640, 3975, 495), 0);
    row("frmTest", "cmdItog", "QPushButton", u"Итог теста"_s, pixels(4200, 5520, 1575, 615), 0);
    row("frmTest", "P2", "platform::PictureBox", QString(), pixels(0, 6240, 4095, 615), 0);
    row("frmTest", "cmdEnd", "QPushButton", u"Конец"_s, pixels(4200, 6240, 1575, 615), 0);
}

void TestWindowsLayout::controls()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    QFETCH(qreal, points);

    const platform::Form *w = loadForm(form);
    auto *c = w->findChild<QWidget *>(name);
    QVERIFY(c);
    // findChild searches all levels, so this makes sure the control sits directly on the form. Its
    // geometry is relative to its parent and could not be compared with the table otherwise.
    QCOMPARE(c->parentWidget(), w);
    // inherits() also accepts subclasses of the named class, and needs the namespace in the name,
    // as in platform::PictureBox.
    QVERIFY(c->inherits(kind.toLatin1()));
    QCOMPARE(c->geometry(), place);
    QVERIFY(c->isEnabled());
    // The window is loaded but not shown, so isVisible() would be false for every control.
    // isHidden() is true only for a control that was hidden itself.
    QVERIFY(!c->isHidden());

    const QFont expected = points > 0 ? platform::formFont(points) : platform::defaultFormFont();
    QCOMPARE(c->font().family(), platform::formFace());
    QCOMPARE(c->font().pointSizeF(), expected.pointSizeF());
    QCOMPARE(c->font().weight(), QFont::Normal);
    QVERIFY(!c->font().italic() && !c->font().underline() && !c->font().strikeOut());

    if (auto *button = qobject_cast<QAbstractButton *>(c)) {
        QCOMPARE(button->text(), caption);
        // An ampersand in the caption would turn the next letter into an Alt shortcut; an empty
        // sequence shows that there is none.
        QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
        if (auto *push = qobject_cast<QPushButton *>(button))
            QVERIFY(!push->autoDefault() && !push->isDefault());
        if (qobject_cast<QRadioButton *>(button)) {
            // grab() draws the button even though its window is hidden. The sampled point, 3
            // pixels in from the right edge and 3 down, is well away from the indicator, and the
            // caption is empty, so only background is there.
            QVERIFY(!button->isChecked());
            // The button face shows behind it, not the form's colour.
            QCOMPARE(QColor(button->grab().toImage().pixel(button->width() - 3, 3)),
                     QApplication::palette().color(QPalette::Button));
        }
    } else if (auto *box = qobject_cast<QLineEdit *>(c)) {
        QCOMPARE(box->text(), caption);
        // 32767 is QLineEdit's own default limit, so the box must have had its limit raised.
        QVERIFY(box->maxLength() > 32767);
    } else if (auto *label = qobject_cast<QLabel *>(c); label && name.startsWith(u"Label")) {
        // Captions and the picture are both QLabels; the name prefix in the condition sends Image1
        // on to the last branch.
        QCOMPARE(label->text(), caption);
        // The default, AutoText, would let a caption that looks like markup be drawn as rich text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // A child widget without this shows its parent's background, and the palette colour
        // checked next would not be seen.
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Base));
        QCOMPARE(label->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::Text));
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto *picBox = qobject_cast<platform::PictureBox *>(c)) {
        // The card starts in the button face colour, the strip in the window colour.
        const QImage inner = picBox->image();
        const QPalette::ColorRole role = name == u"P1" ? QPalette::Button : QPalette::Base;
        QCOMPARE(QColor(inner.pixel(inner.width() / 2, inner.height() / 2)), QApplication::palette().color(role));
        QVERIFY(picBox->printedLines().isEmpty());
    } else if (auto *picture = qobject_cast<QLabel *>(c)) {
        // The pixmap must be the full 600 by 400 of the control, although the window shows only
        // part of it.
        QCOMPARE(picture->property("pixmap").value<QPixmap>().size(), place.size());  // natural size, not stretched
        QVERIFY(!picture->hasScaledContents());
        QCOMPARE(picture->focusPolicy(), Qt::NoFocus);
    }
}

void TestWindowsLayout::stackingAndTabOrder_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("stacking");  // from the bottom up
    QTest::addColumn<QStringList>("tabOrder");  // of the controls that take the focus

    QTest::newRow("frmBegin") << u"frmBegin"_s
                              << QStringList{u"Label1"_s, u"Label2"_s, u"Image1"_s, u"Label3"_s, u"txtName"_s, u"cmdRead"_s}
                              << QStringList{u"txtName"_s, u"cmdRead"_s};
    // Label1 reaches from 56 down to 361 and Label2 from 320 to 353, so Label2 must be stacked
    // above it to be seen.
    QTest::newRow("frmInstr") << u"frmInstr"_s << QStringList{u"Label1"_s, u"Label2"_s, u"cmdInstr"_s}
                              << QStringList{u"cmdInstr"_s};
    // The empty stacking list makes the filter in the test pass no child, so only the tab order is
    // checked for this window.
    QTest::newRow("frmTest") << u"frmTest"_s << QStringList()
                             << QStringList{u"P1"_s, u"Text1"_s, u"Op1"_s, u"cmdBegin"_s, u"Op2"_s, u"cmdQuest"_s,
                                            u"Op3"_s, u"cmdFix"_s, u"Op4"_s, u"cmdItog"_s, u"P2"_s, u"cmdEnd"_s};
}

void TestWindowsLayout::stackingAndTabOrder()
{
    QFETCH(QString, form);
    QFETCH(QStringList, stacking);
    QFETCH(QStringList, tabOrder);

    platform::Form *w = loadForm(form);
    // Later children are drawn above earlier ones.
    QStringList children;
    // Only children named in the table are kept, in the order Qt holds them; raise() moves a
    // widget to the end of that list.
    for (const QObject *o : w->children())
        if (stacking.contains(o->objectName()))
            children << o->objectName();
    QCOMPARE(children, stacking);

    QStringList chain;
    // The focus chain is a ring that includes the form itself, so the walk ends on coming back to
    // it. Labels are in the ring too, and the focus policy filters them out.
    for (QWidget *f = w->nextInFocusChain(); f != w; f = f->nextInFocusChain())
        if (f->focusPolicy() & Qt::TabFocus)
            chain << f->objectName();
    QCOMPARE(chain, tabOrder);
}

void TestWindowsLayout::instructionText()
{
    const QString text = windows::FrmInstr::instructionText();
    QCOMPARE(text, kInstruction);
    QCOMPARE(text.size(), 584);
    QVERIFY(text.contains(QString(91, u' ') + u"Если"_s));
    // Together with the line above this fixes the gap at exactly 91 spaces, since contains() alone
    // would also accept a longer run.
    QVERIFY(!text.contains(QString(92, u' ')));
    QVERIFY(!text.contains(u'\n') && !text.contains(u'\r'));
    QCOMPARE(text.count(QChar(0x0451)), 2);  // ё in "подведёт" and "всё"
}

void TestWindowsLayout::testWindowIgnoresResizing_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("got");
    const QSize designed(389, 489);
    QTest::newRow("larger") << QSize(800, 700) << QSize(800, 700);
    // Smaller than designed would cut off the buttons and the variants.
    QTest::newRow("smaller") << QSize(200, 150) << designed;
    // Width and height are limited separately: 300 is raised to 389 while 700 stays.
    QTest::newRow("narrower") << QSize(300, 700) << QSize(389, 700);
    QTest::newRow("lower") << QSize(800, 400) << QSize(800, 489);
}

void TestWindowsLayout::testWindowIgnoresResizing()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, got);
    platform::Form *w = &windows::frmTest().show();
    QList<QRect> before;
    // The list of pointers is kept, so the same index gives a control's geometry before and after
    // the resize.
    const auto controls = w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *c : controls)
        before << c->geometry();
    w->resize(asked);
    // Lets pending events run, so that anything moving the controls in answer to the resize has
    // done so before they are compared.
    QTest::qWait(1);
    QCOMPARE(w->size(), got);
    for (qsizetype i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), before[i]);
    w->resize(QSize(389, 489));
}

void TestWindowsLayout::formFaceDrawsCodePage()
{
    const QFont font = platform::formFont(13.5);
    // QFont holds what was asked for, while QFontInfo tells which font was actually found.
    const QFontInfo info(font);
    // The face the windows are laid out for, which ./dev installs as the package depends on it.
    QCOMPARE(info.family(), u"Liberation Sans"_s);
    QCOMPARE(platform::formFace(), u"Liberation Sans"_s);
    // Every character a q.txt can hold is drawn in that face itself: one it
    // lacked would come from another face, of other widths, and the fit
    // measured for it would hold on no other machine.
    const QFontMetrics metrics(font);
    QString missing;
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
    // never end.
    for (int b = 0x20; b <= 0xFF; ++b) {
        const QChar c = platform::cp1251::toUnicode(static_cast<unsigned char>(b));
        // 0x7F is the delete control character, which has no shape to draw, and bytes the code
        // page leaves undefined are skipped. The rest are collected, so a failure lists every
        // missing character at once.
        if (b != 0x7F && platform::cp1251::isDefined(static_cast<unsigned char>(b)) && !metrics.inFont(c))
            missing += c;
    }
    QCOMPARE(missing, QString());
    QCOMPARE(info.pointSizeF(), 13.5);
}

// The forms are laid out at 96 logical dots per inch, and their texts are
// measured so whatever the screen's own resolution: a point is 4/3 pixel.
void TestWindowsLayout::fontsAt96Dpi_data()
{
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("pixels");
    QTest::newRow("9 pt") << 9.0 << 12;
    QTest::newRow("12 pt") << 12.0 << 16;
    QTest::newRow("13.5 pt") << 13.5 << 18;
}

void TestWindowsLayout::fontsAt96Dpi()
{
    QFETCH(qreal, points);
    QFETCH(int, pixels);
    QWidget widget;
    widget.setFont(platform::formFont(points));
    QCOMPARE(widget.logicalDpiY(), 96);
    // A QFont set in points returns -1 for its own pixelSize(), so the size is read from the
    // resolved font: 13.5 points times 96 / 72 gives 18.
    QCOMPARE(QFontInfo(widget.font()).pixelSize(), pixels);
}

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
QTEST_MAIN(TestWindowsLayout)
#include "tst_windows_layout.moc"
