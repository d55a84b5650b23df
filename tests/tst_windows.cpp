// SPDX-License-Identifier: MIT
// Whole tests taken through the real windows, as a student would: typing in
// the name box and clicking buttons, on the offscreen platform.

#include "qfixture.h"
#include "windowdriver.h"

#include "platform/toolkit/events.h"
#include "platform/toolkit/picturebox.h"
#include "forms/frmbegin.h"
#include "forms/frminstr.h"
#include "forms/frmtest.h"
#include "forms/questionarea.h"
#include "forms/resources.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QButtonGroup>
#include <QImageReader>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QtMath>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;
using windows::frmBegin;
using windows::frmInstr;
using windows::frmTest;
using namespace driver;

namespace {

const QString kResultText = u"Количество ваших правильных ответов"_s;

// What the program writes to standard error between its making and take().
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        if (file_.open())
            ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { take(); }

    QString take()
    {
        if (saved_ < 0)
            return {};
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

}  // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startUp();
    void photographAsKept();
    void wholeTest_data();
    void wholeTest();
    void nameReachesTheTestExactly_data();
    void nameReachesTheTestExactly();
    void eachWindowExistsOnce();
    void closedWindowsComeBackFresh();
    void closingRegistrationFirstGivesEmptyName();
    void newQuestionClearsTheSelection();
    void selectionShowsWhatIsRecorded_data();
    void selectionShowsWhatIsRecorded();
    void refusedQuestionLeavesTheScreen();
    void textsArePlain();
    void noLengthLimit();
    void longQuestionShowsItsStart();
    void nextQuestionShowsItsStart();
    void cutTextIsOfferedWhole();
    void focusKeepsTheQuestion_data();
    void focusKeepsTheQuestion();
    void arrowsChooseTheOption_data();
    void arrowsChooseTheOption();
    void newQuestionKeepsTheFocus_data();
    void newQuestionKeepsTheFocus();
    void everyStudentSeesTheirResult();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void endButtonEndsAtOnce();
    void emptyQuestionFileEndsTheProgram_data();
    void emptyQuestionFileEndsTheProgram();

private:
    QStringList dialogs_;
};

void TestWindows::initTestCase()
{
    windows::useProgramIcon();
    platform::setDialogPresenter([this](const QString &text) { dialogs_ << text; });
}

void TestWindows::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<platform::Form *>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmBegin().loaded() && !frmInstr().loaded() && !frmTest().loaded());
    platform::resetEndStatus();
    dialogs_.clear();
}

void TestWindows::startUp()
{
    fixture::WorkDir dir;
    windows::FrmBegin &begin = frmBegin().show();

    QCOMPARE(visibleWindows(), QList<QWidget *>{&begin});
    QCOMPARE(begin.windowTitle(), u"Регистрация"_s);
    QVERIFY(begin.txtName()->text().isEmpty());
    QCOMPARE(begin.focusWidget(), begin.txtName());

    // The photograph covers "Ваши фамилия и имя:" whole; "Назовите фамилию и
    // имя" and the name box lie on it.
    const auto *label2 = control(&begin, u"Label2"_s);
    const auto *image1 = control(&begin, u"Image1"_s);
    QVERIFY(image1->geometry().contains(label2->geometry()));
    QCOMPARE(begin.childAt(label2->geometry().topLeft()), image1);
    QCOMPARE(begin.childAt(label2->geometry().bottomRight()), image1);
    QCOMPARE(begin.childAt(control(&begin, u"Label3"_s)->geometry().center()),
             control(&begin, u"Label3"_s));

    // The photograph at its natural size: the window shows its pixels unscaled.
    const QImage photo(windows::beachPicture());
    QCOMPARE(photo.size(), QSize(600, 400));
    const QImage shot = begin.grab().toImage();
    for (const QPoint p : {QPoint(5, 5), QPoint(150, 100), QPoint(400, 170)})
        QCOMPARE(shot.pixel(p + image1->pos()), photo.pixel(p));

    // Enter in the name box presses nothing.
    QTest::keyClick(begin.txtName(), Qt::Key_Return);
    QVERIFY(!frmInstr().loaded());
    QVERIFY(!begin.windowIcon().isNull());
}

// The photograph as the program keeps it: the part the window shows, used in
// place, is the stored picture as Qt's own reader reads it, and the window
// shows every pixel of it that no control covers.
void TestWindows::photographAsKept()
{
    const QImage photo = windows::beachPicture();
    QImageReader reader(u":/assets/beach.ppm"_s, "ppm");
    const QImage stored = reader.read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(stored.size(), QSize(407, 356));
    QCOMPARE(photo.copy(QRect(QPoint(0, 0), stored.size())), stored);

    windows::FrmBegin &begin = frmBegin().show();
    const QWidget *image1 = control(&begin, u"Image1"_s);
    const QImage shot = begin.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int seen = 0;
    for (int y = 0; y < begin.height(); ++y) {
        for (int x = 0; x < begin.width(); ++x) {
            const QPoint at(x, y);
            if (begin.childAt(at) != image1)
                continue;
            ++seen;
            if (shot.pixel(at) != photo.pixel(at - image1->pos()))
                QFAIL(qPrintable(u"the window differs from the photograph at %1,%2"_s.arg(x).arg(y)));
        }
    }
    QVERIFY2(seen > 406 * 355 / 2, qPrintable(QString::number(seen)));
}

void TestWindows::wholeTest_data()
{
    QTest::addColumn<QString>("correct");  // the letters of q.txt, question 1 first
    QTest::addColumn<QString>("chosen");   // the student's choices; '-' for none
    QTest::addColumn<int>("count");

    QTest::newRow("some right, some wrong") << u"БВАГАБВГАГ"_s << u"БААГББВГГГ"_s << 7;
    QTest::newRow("all right") << u"АБВГГВБААБ"_s << u"АБВГГВБААБ"_s << 10;
    QTest::newRow("none chosen") << u"ГГГГГГГГГГ"_s << u"----------"_s << 0;
    QTest::newRow("all wrong") << u"АААААААААА"_s << u"БВГБВГБВГБ"_s << 0;
}

void TestWindows::wholeTest()
{
    QFETCH(QString, correct);
    QFETCH(QString, chosen);
    QFETCH(int, count);
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(correct)));

    windows::FrmTest *test = openTest(u"Иванов Пётр"_s);
    QVERIFY(test);
    const auto *cmdQuest = control<QPushButton>(test, u"cmdQuest"_s);
    click(test, u"cmdBegin"_s);
    // The four variant lines turn white and stay white.
    for (int k = 1; k <= 4; ++k) {
        auto *op = control<QRadioButton>(test, u"Op%1"_s.arg(k));
        QCOMPARE(op->grab().toImage().pixel(op->width() - 3, 3), qRgb(255, 255, 255));
    }
    for (int n = 1; n <= 10; ++n) {
        click(test, u"cmdQuest"_s);
        QCOMPARE(control<QLineEdit>(test, u"Text1"_s)->text(), u"Вопрос %1"_s.arg(n));
        QCOMPARE(control<QRadioButton>(test, u"Op3"_s)->text(), u"Ответ %1.3"_s.arg(n));
        QVERIFY(!cmdQuest->isEnabled());
        const auto k = u"АБВГ"_s.indexOf(chosen.at(n - 1)) + 1;
        if (k > 0)
            click(test, u"Op%1"_s.arg(k));
        click(test, u"cmdFix"_s);
        QVERIFY(cmdQuest->isEnabled());
    }
    click(test, u"cmdItog"_s);

    QCOMPARE(test->state().kolPrav, count);
    const auto *P2 = control<platform::PictureBox>(test, u"P2"_s);
    QCOMPARE(P2->printedLines(), QStringList({u"Иванов Пётр"_s, kResultText + u' ' + QString::number(count) + u' '}));

    // Each cell: a cross through its middle when it holds the correct letter,
    // red near its lower edge (off the cross) when it was chosen.
    for (int n = 1; n <= 10; ++n) {
        for (int k = 1; k <= 4; ++k) {
            const QString letter = u"АБВГ"_s.mid(k - 1, 1);
            const qreal x = 40 * n + 20;
            const QRgb middle = cardPixel(test, x, rowBottom(k) + 18);
            const QRgb edge = cardPixel(test, x, rowBottom(k) + 5);
            const QByteArray where = QStringLiteral("question %1, row %2").arg(n).arg(letter).toUtf8();
            if (correct.at(n - 1) == letter.at(0))
                QVERIFY2(middle == kBlue, where);
            else
                QVERIFY2(middle != kBlue, where);
            QVERIFY2(edge == (chosen.at(n - 1) == letter.at(0) ? kRed : kCyan), where);
        }
    }
}

void TestWindows::nameReachesTheTestExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << u"Петрова Анна"_s;
    QTest::newRow("spaces kept") << u"  Сидоров  Иван "_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("markup is text") << u"<b>Ким</b> & Ли"_s;
}

void TestWindows::nameReachesTheTestExactly()
{
    QFETCH(QString, name);
    fixture::WorkDir dir;
    windows::FrmTest *test = openTest(name);
    QVERIFY(test);
    QCOMPARE(test->state().fio, name);
    click(test, u"cmdBegin"_s);
    QCOMPARE(control<platform::PictureBox>(test, u"P2"_s)->printedLines(), QStringList{name});
    // All three windows stay open, the test window on top.
    QCOMPARE(visibleWindows().size(), 3);
}

void TestWindows::eachWindowExistsOnce()
{
    fixture::WorkDir dir;
    windows::FrmTest *test = openTest(u"Первое"_s);
    QVERIFY(test);
    windows::FrmBegin *begin = frmBegin().loaded();
    windows::FrmInstr *instr = frmInstr().loaded();

    // Pressing both buttons again makes nothing new and copies no name again.
    begin->txtName()->setText(u"Второе"_s);
    click(begin, u"cmdRead"_s);
    click(instr, u"cmdInstr"_s);
    QCOMPARE(frmBegin().loaded(), begin);
    QCOMPARE(frmInstr().loaded(), instr);
    QCOMPARE(frmTest().loaded(), test);
    QCOMPARE(test->state().fio, u"Первое"_s);
    QCOMPARE(QApplication::topLevelWidgets().size(), 3);
    QCOMPARE(visibleWindows().size(), 3);
}

void TestWindows::closedWindowsComeBackFresh()
{
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
    windows::FrmTest *test = openTest(u"Первое"_s);
    QVERIFY(test);
    click(test, u"cmdBegin"_s);
    click(test, u"cmdQuest"_s);
    click(test, u"Op1"_s);
    click(test, u"cmdFix"_s);
    QCOMPARE(test->state().kolPrav, 1);

    QVERIFY(closeBox(test));
    QVERIFY(!frmTest().loaded());
    frmBegin().loaded()->txtName()->setText(u"Второе"_s);
    click(frmInstr().loaded(), u"cmdInstr"_s);

    test = frmTest().loaded();
    QVERIFY(test && test->isVisible());
    QCOMPARE(test->state().fio, u"Второе"_s);
    QCOMPARE(test->state().nomer, 0);
    QCOMPARE(test->state().kolPrav, 0);
    QVERIFY(test->state().otvet(1).isEmpty());
    QVERIFY(control<QLineEdit>(test, u"Text1"_s)->text().isEmpty());
    QVERIFY(control<platform::PictureBox>(test, u"P2"_s)->printedLines().isEmpty());
    QVERIFY(control<QPushButton>(test, u"cmdQuest"_s)->isEnabled());

    // The instructions come back the same way.
    QVERIFY(closeBox(frmInstr().loaded()));
    click(frmBegin().loaded(), u"cmdRead"_s);
    QVERIFY(frmInstr().loaded() && frmInstr().loaded()->isVisible());
}

void TestWindows::closingRegistrationFirstGivesEmptyName()
{
    fixture::WorkDir dir;
    windows::FrmBegin &begin = frmBegin().show();
    type(begin.txtName(), u"Иванов"_s);
    click(&begin, u"cmdRead"_s);
    QVERIFY(closeBox(&begin));

    click(frmInstr().loaded(), u"cmdInstr"_s);
    const windows::FrmBegin *again = frmBegin().loaded();
    QVERIFY(again && again->isVisible());
    QVERIFY(again->txtName()->text().isEmpty());
    QVERIFY(frmTest().loaded());
    QCOMPARE(frmTest().loaded()->state().fio, QString());
}

void TestWindows::newQuestionClearsTheSelection()
{
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"ББББББББББ"_s)));
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    const auto *group = control<QRadioButton>(test, u"Op2"_s)->group();
    QVERIFY(group);

    click(test, u"cmdBegin"_s);
    click(test, u"cmdQuest"_s);
    click(test, u"Op2"_s);
    QVERIFY(control<QRadioButton>(test, u"Op2"_s)->isChecked());
    click(test, u"cmdFix"_s);

    // Question 2: nothing looks chosen, and a fix without a choice marks
    // nothing and scores nothing.
    click(test, u"cmdQuest"_s);
    QCOMPARE(group->checkedButton(), nullptr);
    click(test, u"cmdFix"_s);
    QCOMPARE(test->state().kolPrav, 1);
    QCOMPARE(cardPixel(test, 100, rowBottom(2) + 18), kCyan);
    QVERIFY(control<QPushButton>(test, u"cmdQuest"_s)->isEnabled());

    // The group is exclusive again: a second choice replaces the first.
    click(test, u"Op1"_s);
    click(test, u"Op2"_s);
    QVERIFY(!control<QRadioButton>(test, u"Op1"_s)->isChecked());
    click(test, u"cmdFix"_s);
    QCOMPARE(test->state().kolPrav, 2);
}

void TestWindows::selectionShowsWhatIsRecorded_data()
{
    // Clicks on the test window, the option clicked last, and the option that
    // must look chosen afterwards (0 for none).
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("selected");
    QTest::newRow("before the first question") << QStringList{u"cmdBegin"_s, u"Op2"_s} << 0;
    QTest::newRow("a choice") << QStringList{u"cmdQuest"_s, u"Op2"_s, u"Op3"_s} << 3;
    QTest::newRow("after the fix the answer is final")
        << QStringList{u"cmdQuest"_s, u"Op2"_s, u"cmdFix"_s, u"Op3"_s} << 2;
    QTest::newRow("after the total") << QStringList{u"cmdQuest"_s, u"cmdFix"_s, u"cmdItog"_s, u"Op1"_s} << 0;
    QTest::newRow("Start forgets the choice") << QStringList{u"cmdQuest"_s, u"Op4"_s, u"cmdBegin"_s} << 0;
}

void TestWindows::selectionShowsWhatIsRecorded()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, selected);
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"ББББББББББ"_s)));
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    for (const QString &name : clicks)
        click(test, name);
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(control<QRadioButton>(test, u"Op%1"_s.arg(k))->isChecked(), k == selected);
    const QString recorded = test->state().otvet(test->state().nomer);
    QCOMPARE(recorded, selected ? u"АБВГ"_s.mid(selected - 1, 1) : QString());
}

void TestWindows::refusedQuestionLeavesTheScreen()
{
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АААААААААА"_s)));
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    const auto *cmdQuest = control<QPushButton>(test, u"cmdQuest"_s);
    const auto *text1 = control<QLineEdit>(test, u"Text1"_s);
    click(test, u"cmdBegin"_s);
    for (int n = 1; n <= 10; ++n) {
        click(test, u"cmdQuest"_s);
        click(test, u"cmdFix"_s);
    }

    // After the tenth question, and after the total, the request is refused
    // and the button stays usable.
    click(test, u"cmdQuest"_s);
    QCOMPARE(test->state().nomer, 10);
    QCOMPARE(text1->text(), u"Вопрос 10"_s);
    QVERIFY(cmdQuest->isEnabled());
    click(test, u"cmdItog"_s);
    click(test, u"cmdQuest"_s);
    QCOMPARE(test->state().nomer, 11);
    QVERIFY(cmdQuest->isEnabled());

    // So a new test can start at once.
    click(test, u"cmdBegin"_s);
    click(test, u"cmdQuest"_s);
    QCOMPARE(text1->text(), u"Вопрос 1"_s);
    QVERIFY(!cmdQuest->isEnabled());
}

void TestWindows::textsArePlain()
{
    fixture::WorkDir dir;
    fixture::Question q{u"<b>Жирный</b> & &amp;"_s, {u"A & B"_s, u"&Ответ"_s, u"<i>курсив</i>"_s, u"&&"_s}, u"А"_s};
    dir.writeQ(fixture::record(q));
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    click(test, u"cmdQuest"_s);

    QCOMPARE(control<QLineEdit>(test, u"Text1"_s)->text(), q.tekst);
    for (int k = 1; k <= 4; ++k) {
        const QString caption = control<QRadioButton>(test, u"Op%1"_s.arg(k))->text();
        // "&&" draws one "&"; what remains once they are taken out is the variant.
        QVERIFY2(QKeySequence::mnemonic(caption).isEmpty(), qPrintable(caption));
        QCOMPARE(QString(caption).replace(u"&&"_s, u"&"_s), q.variants.at(k - 1));
    }
}

void TestWindows::noLengthLimit()
{
    fixture::WorkDir dir;
    windows::FrmTest *test = openTest(QString());
    QVERIFY(test);
    const QString longText(100000, u'ж');
    for (auto *box : {frmBegin().loaded()->txtName(), control<QLineEdit>(test, u"Text1"_s)}) {
        box->setText(longText);
        QCOMPARE(box->text().size(), longText.size());
    }
}

void TestWindows::longQuestionShowsItsStart()
{
    fixture::WorkDir dir;
    const QString tekst = u"Начало "_s + QString(240, u'ж') + u" конец"_s;
    dir.writeQ(fixture::record({tekst, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}, u"А"_s}));
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    click(test, u"cmdQuest"_s);
    const auto *text1 = control<QLineEdit>(test, u"Text1"_s);
    QCOMPARE(text1->text(), tekst);
    // The text scrolls inside the box; what shows first is its beginning.
    QVERIFY(text1->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 10);
}

// Dark pixels in the left part of the question box, where its text begins.
int inkAtStart(QLineEdit *box)
{
    const QImage shot = box->grab().toImage();
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 4; x < 60; ++x)
            ink += qGray(shot.pixel(x, y)) < 100;
    return ink;
}

// The student scrolls a long question to its end; the next question, long or
// short, still shows its first letters at the left of the box. The second is
// longer than the box but narrower than the first one's scroll.
void TestWindows::nextQuestionShowsItsStart()
{
    fixture::WorkDir dir;
    QList<fixture::Question> questions = fixture::numbered(u"АААААААААА"_s);
    questions[0].tekst = QString(128, u'Ш') + QString(120, u' ') + u"конец"_s;
    questions[1].tekst = u"ЖЖЖЖЖЖЖЖ"_s + QString(140, u' ') + u"."_s;
    questions[2].tekst = u"ЖЖЖЖЖЖЖЖ"_s;
    dir.writeQ(fixture::file(questions));
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    auto *text1 = control<QLineEdit>(test, u"Text1"_s);

    for (int n = 1; n <= 3; ++n) {
        click(test, u"cmdQuest"_s);
        QCOMPARE(text1->text(), questions[n - 1].tekst.trimmed());
        QVERIFY2(inkAtStart(text1) > 40, qPrintable(u"question %1 is not shown from its start"_s.arg(n)));
        QTest::keyClick(text1, Qt::Key_End);
        if (n < 3)
            QVERIFY2(inkAtStart(text1) < 10, "the End key did not scroll the long question");
        click(test, u"cmdFix"_s);
    }
}

// However the focus comes to the question box, nothing is selected and the
// caret stays where it was, so a typed space inserts instead of replacing.
void TestWindows::focusKeepsTheQuestion_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::newRow("Tab") << Qt::TabFocusReason;
    QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason;
    QTest::newRow("access key") << Qt::ShortcutFocusReason;
    QTest::newRow("click") << Qt::MouseFocusReason;
}

void TestWindows::focusKeepsTheQuestion()
{
    QFETCH(Qt::FocusReason, reason);
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АААААААААА"_s)));
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    test->show();
    QVERIFY(QTest::qWaitForWindowExposed(test, fixture::scaled(5000)));
    test->activateWindow();
    click(test, u"cmdQuest"_s);
    auto *text1 = control<QLineEdit>(test, u"Text1"_s);
    text1->setCursorPosition(3);
    control(test, u"Op1"_s)->setFocus();

    text1->setFocus(reason);
    QVERIFY(text1->hasFocus());
    QVERIFY(!text1->hasSelectedText());
    QCOMPARE(text1->cursorPosition(), 3);
    QTest::keyClick(text1, Qt::Key_Space);
    QCOMPARE(text1->text(), u"Воп рос 1"_s);
}

// An arrow key among the options chooses the one it moves to, as a click on
// it does, also when none was chosen yet; past either end it goes round.
void TestWindows::arrowsChooseTheOption_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("chosen");  // whether "from" is chosen first
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("expected");  // the option chosen after the key

    QTest::newRow("Down from unchosen А") << u"Op1"_s << false << Qt::Key_Down << 2;
    QTest::newRow("Right from unchosen А") << u"Op1"_s << false << Qt::Key_Right << 2;
    QTest::newRow("Up from unchosen В") << u"Op3"_s << false << Qt::Key_Up << 2;
    QTest::newRow("Left from chosen В") << u"Op3"_s << true << Qt::Key_Left << 2;
    QTest::newRow("Down from chosen Г") << u"Op4"_s << true << Qt::Key_Down << 1;
    QTest::newRow("Up from unchosen А") << u"Op1"_s << false << Qt::Key_Up << 4;
}

void TestWindows::arrowsChooseTheOption()
{
    QFETCH(QString, from);
    QFETCH(bool, chosen);
    QFETCH(Qt::Key, key);
    QFETCH(int, expected);
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АААААААААА"_s)));
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    test->show();
    QVERIFY(QTest::qWaitForWindowExposed(test, fixture::scaled(5000)));
    test->activateWindow();
    click(test, u"cmdBegin"_s);
    click(test, u"cmdQuest"_s);
    if (chosen)
        click(test, from);
    auto *op = control<QRadioButton>(test, from);
    op->setFocus(Qt::TabFocusReason);

    QTest::keyClick(op, key);
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(control<QRadioButton>(test, u"Op%1"_s.arg(k))->isChecked(), k == expected);
    const QString recorded = test->state().otvet(1);
    QCOMPARE(recorded, expected ? u"АБВГ"_s.mid(expected - 1, 1) : QString());

    // The choice is fixed and painted as a click's is: red in its cell of
    // question 1, near the lower edge.
    click(test, u"cmdFix"_s);
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(cardPixel(test, 60, rowBottom(k) + 5), k == expected ? kRed : kCyan);
}

void TestWindows::newQuestionKeepsTheFocus_data()
{
    QTest::addColumn<QString>("answered");  // the option fixed for question 1; empty: none
    QTest::newRow("after А") << u"Op1"_s;
    QTest::newRow("after Б") << u"Op2"_s;
    QTest::newRow("after В") << u"Op3"_s;
    QTest::newRow("after Г") << u"Op4"_s;
    QTest::newRow("after no answer") << QString();
}

// By keys alone, question 2 asked with Space on «Задать вопрос»: the focus
// stays on the greyed button whatever was answered to question 1, and Tab
// goes on from it in the window's order: to variant В, and from the question
// box to variant А.
void TestWindows::newQuestionKeepsTheFocus()
{
    QFETCH(QString, answered);
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    test->show();
    test->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(test));
    const auto press = [test](const QString &name) {
        QWidget *w = control(test, name);
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Space);
    };
    press(u"cmdBegin"_s);
    press(u"cmdQuest"_s);
    if (!answered.isEmpty())
        press(answered);
    press(u"cmdFix"_s);
    press(u"cmdQuest"_s);
    QCOMPARE(test->state().nomer, qint16(2));
    QWidget *quest = control(test, u"cmdQuest"_s);
    QVERIFY(!quest->isEnabled());
    QCOMPARE(QApplication::focusWidget(), quest);
    // A second Space on the greyed button asks nothing.
    QTest::keyClick(quest, Qt::Key_Space);
    QCOMPARE(test->state().nomer, qint16(2));
    QTest::keyClick(quest, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control(test, u"Op3"_s));
    // While none is chosen each variant is a Tab stop of its own, even after
    // another one had the focus.
    control(test, u"Text1"_s)->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control(test, u"Op1"_s));
    for (int k = 1; k <= 4; ++k)
        QVERIFY(!control<QRadioButton>(test, u"Op%1"_s.arg(k))->isChecked());
}

// A question or a variant too long for its control: the tooltip the student
// gets by pointing at it holds the whole text, a next question that fits has
// none.
void TestWindows::cutTextIsOfferedWhole()
{
    fixture::WorkDir dir;
    QList<fixture::Question> questions = fixture::numbered(u"АААААААААА"_s);
    questions[0].tekst = u"Какой из городов <b>России</b> & её соседей стоит на берегу "_s
                         u"самого глубокого озера мира, и как называется это озеро?"_s;
    questions[0].variants[2] = u"Иркутск на Ангаре, в шестидесяти километрах от Байкала"_s.left(50);
    dir.writeQ(fixture::file(questions));
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    test->show();
    QVERIFY(QTest::qWaitForWindowExposed(test, fixture::scaled(5000)));

    // What the tooltip shown on pointing at the control reads, or nothing.
    const auto tooltipOf = [](QWidget *w) {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &help);
        // A control without a tooltip leaves the event to its window.
        if (!help.isAccepted() || !QToolTip::isVisible())
            return QString();
        return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
    };
    const auto description = [](QWidget *w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
    };
    QWidget *const shown[5] = {control(test, u"Text1"_s), control(test, u"Op1"_s), control(test, u"Op2"_s),
                               control(test, u"Op3"_s), control(test, u"Op4"_s)};
    // No description: a screen reader has the whole text as the box's text
    // and in the option's name, and would say a description after it again.

    click(test, u"cmdQuest"_s);
    const QString whole[5] = {questions[0].tekst, questions[0].variants[0], questions[0].variants[1],
                              questions[0].variants[2], questions[0].variants[3]};
    QuestionTexts texts{whole[0], {whole[1], whole[2], whole[3], whole[4]}};
    QCOMPARE(windows::cutOff(texts), (std::array<bool, 5>{true, false, false, true, false}));
    for (int i = 0; i < 5; ++i) {
        const bool cut = i == 0 || i == 3;
        QCOMPARE(tooltipOf(shown[i]), cut ? whole[i] : QString());
        QCOMPARE(description(shown[i]), QString());
    }
    click(test, u"cmdFix"_s);
    click(test, u"cmdQuest"_s);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(tooltipOf(shown[i]), QString());
        QCOMPARE(description(shown[i]), QString());
    }
}

// Students one after another in the same test window, each with Start, ten
// questions and Total: after each total the strip shows that student's result
// line whole at its bottom, with the name line above it, as a screen shows it.
void TestWindows::everyStudentSeesTheirResult()
{
    fixture::WorkDir dir;
    const QString correct = u"АБВГАБВГАБ"_s;
    dir.writeQ(fixture::file(fixture::numbered(correct)));
    windows::FrmTest *test = openTest(u"Иванов Пётр"_s);
    QVERIFY(test);
    auto *P2 = control<platform::PictureBox>(test, u"P2"_s);
    const QRect inner = P2->contentsRect();

    // Where the text's picture, printed alone at the top of a strip like P2,
    // stands in what the strip shows, in logical pixels; -1 when it is not
    // there whole.
    const int dpr = qRound(P2->devicePixelRatioF());
    const int band = qCeil(QFontMetricsF(P2->font(), &P2->image()).height());
    const auto rowOf = [&](const QString &text, const QImage &shown) {
        platform::PictureBox alone;
        alone.setBorder(platform::PictureBox::Border::Flat);
        alone.resize(P2->size());
        alone.setBackColor(platform::kSystemWindowBackground);
        alone.setForeColor(platform::kSystemWindowText);
        alone.setFont(P2->font());
        alone.print(text);
        const QImage line = alone.image().copy(0, 0, inner.width() * dpr, band * dpr);
        for (int top = 0; top + band <= inner.height(); ++top)
            if (shown.copy(0, top * dpr, inner.width() * dpr, band * dpr) == line)
                return top;
        return -1;
    };

    QStringList printed;
    const QList<int> counts = {10, 4, 7};
    for (const int count : counts) {
        click(test, u"cmdBegin"_s);
        for (int n = 1; n <= 10; ++n) {
            click(test, u"cmdQuest"_s);
            // The first `count` answers are right, the others wrong.
            const int k = int(u"АБВГ"_s.indexOf(correct.at(n - 1))) + 1;
            click(test, u"Op%1"_s.arg(n <= count ? k : k % 4 + 1));
            click(test, u"cmdFix"_s);
        }
        click(test, u"cmdItog"_s);
        const QString result = kResultText + u' ' + QString::number(count) + u' ';
        printed << u"Иванов Пётр"_s << result;

        const QImage shown = P2->grab().toImage().convertToFormat(QImage::Format_RGB32)
                                 .copy(QRect(inner.topLeft() * dpr, inner.size() * dpr));
        const int top = rowOf(result, shown);
        QVERIFY2(top >= 0, qPrintable(u"the result %1 is not on screen"_s.arg(count)));
        QVERIFY(top + band <= inner.height());
        QVERIFY2(rowOf(u"Иванов Пётр"_s, shown) >= 0, "the name is not on screen");
        QVERIFY(rowOf(u"Иванов Пётр"_s, shown) < top);
    }
    // Nothing printed is lost: the strip and a screen reader still have every line.
    QCOMPARE(P2->printedLines(), printed);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(P2);
    QVERIFY(read);
    QCOMPARE(read->text(QAccessible::Value), printed.join(u'\n'));
}

void TestWindows::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
}

// Through the three windows by keyboard: Enter presses the button that has
// the focus; in the name box and the question box it presses nothing; a held
// Enter presses once.
void TestWindows::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    const auto enter = [key](QWidget *w) {
        const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(w, Qt::Key(key), keypad);
    };
    const auto focused = [](QWidget *form, const QString &name) {
        QWidget *w = control(form, name);
        w->setFocus(Qt::TabFocusReason);
        return w;
    };
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"БВАГАБВГАГ"_s)));
    windows::FrmBegin &begin = frmBegin().show();
    type(begin.txtName(), u"Иванов"_s);
    enter(begin.txtName());
    QVERIFY(!frmInstr().loaded());
    enter(focused(&begin, u"cmdRead"_s));
    QVERIFY(frmInstr().loaded());
    enter(focused(frmInstr().loaded(), u"cmdInstr"_s));
    windows::FrmTest *test = frmTest().loaded();
    QVERIFY(test);
    const auto *P2 = control<platform::PictureBox>(test, u"P2"_s);

    enter(focused(test, u"cmdBegin"_s));
    QCOMPARE(P2->printedLines(), QStringList{u"Иванов"_s});
    enter(focused(test, u"cmdQuest"_s));
    QCOMPARE(control<QLineEdit>(test, u"Text1"_s)->text(), u"Вопрос 1"_s);
    QVERIFY(!control(test, u"cmdQuest"_s)->isEnabled());
    enter(focused(test, u"Text1"_s));
    QCOMPARE(test->state().nomer, qint16(1));
    QVERIFY(!control(test, u"cmdQuest"_s)->isEnabled());

    click(test, u"Op2"_s);
    QWidget *fix = focused(test, u"cmdFix"_s);
    for (bool repeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, u"\r"_s, repeat);
        QApplication::sendEvent(fix, &press);
    }
    QCOMPARE(test->state().kolPrav, qint16(1));
    QVERIFY(control(test, u"cmdQuest"_s)->isEnabled());

    enter(focused(test, u"cmdItog"_s));
    QCOMPARE(P2->printedLines().size(), 2);
    enter(focused(test, u"cmdEnd"_s));
    QCOMPARE(platform::endStatus(), std::optional<int>(0));
}

void TestWindows::endButtonEndsAtOnce()
{
    fixture::WorkDir dir;
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    click(test, u"cmdEnd"_s);
    QCOMPARE(platform::endStatus(), std::optional<int>(0));
    QVERIFY(visibleWindows().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmBegin().loaded() && !frmInstr().loaded() && !frmTest().loaded());
    QVERIFY(dialogs_.isEmpty());
}

void TestWindows::emptyQuestionFileEndsTheProgram_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("empty") << false;
    QTest::newRow("missing") << true;
}

void TestWindows::emptyQuestionFileEndsTheProgram()
{
    QFETCH(bool, missing);
    fixture::WorkDir dir;
    if (!missing)
        dir.writeQ({});
    windows::FrmTest *test = openTest(u"Ученик"_s);
    QVERIFY(test);
    click(test, u"cmdBegin"_s);
    StderrCapture err;
    click(test, u"cmdQuest"_s);
    const QString said = err.take();

    QCOMPARE(platform::endStatus(), std::optional<int>(1));
    QVERIFY(visibleWindows().isEmpty());
    // One box that names the file by its full path and says what to do, and
    // the same line on standard error.
    QCOMPARE(dialogs_.size(), 1);
    const QString box = dialogs_.first();
    QVERIFY2(box.contains(u"«"_s + QDir::toNativeSeparators(dir.qtxt()) + u"»"_s), qPrintable(box));
    QVERIFY2(box.contains(missing ? u"нет файла вопросов"_s : u"файл вопросов"_s), qPrintable(box));
    QVERIFY2(box.contains(u"Попросите учителя"_s), qPrintable(box));
    QCOMPARE(said, box + u'\n');
    QVERIFY(QFile::exists(dir.qtxt()));
    QCOMPARE(dir.readQ(), QByteArray());
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
