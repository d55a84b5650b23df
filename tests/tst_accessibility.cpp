// SPDX-License-Identifier: MIT
// What a screen reader is told about the three windows, read through Qt's
// accessibility interface: every control's role, name and description, the
// question and its variants, what the picture boxes show as text, the option
// buttons' actions and the messages said as the test goes.

#include "qfixture.h"
#include "windowdriver.h"

#include "platform/toolkit/events.h"
#include "platform/toolkit/picturebox.h"
#include "forms/frmbegin.h"
#include "forms/frminstr.h"
#include "forms/frmtest.h"
#include "forms/resources.h"

#include <QAccessible>
#include <QTest>

using namespace Qt::StringLiterals;
using driver::click;
using driver::control;
using driver::openTest;
using windows::frmBegin;
using windows::frmInstr;
using windows::frmTest;

Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

QAccessibleInterface *a11y(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

QString name(QObject *object)
{
    return a11y(object)->text(QAccessible::Name);
}

QString value(QObject *object)
{
    return a11y(object)->text(QAccessible::Value);
}

QString description(QObject *object)
{
    return a11y(object)->text(QAccessible::Description);
}

// What the Text interface gives, as a reader reads it.
QString textOf(QObject *object)
{
    QAccessibleTextInterface *text = a11y(object)->textInterface();
    if (!text)
        return u"(no text interface)"_s;
    return text->text(0, text->characterCount());
}

QStringList linesOf(QObject *object)
{
    return textOf(object).split(u'\n');
}

platform::Form *loadForm(const QString &form)
{
    if (form == u"frmBegin")
        return &frmBegin().load();
    if (form == u"frmInstr")
        return &frmInstr().load();
    return &frmTest().load();
}

// The messages a window has for a screen reader that were not taken before:
// the notifications among its accessible objects, oldest first.
QStringList newNotifications(QWidget *window)
{
    QStringList said;
    for (QObject *object : window->children()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        if (iface && iface->role() == QAccessible::Notification && !object->property("taken").toBool()) {
            said << iface->text(QAccessible::Name);
            object->setProperty("taken", true);
        }
    }
    return said;
}

}  // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void controls_data();
    void controls();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void questionAndVariants();
    void optionActionsRecord_data();
    void optionActionsRecord();
    void pictureBoxReadsItsLines();
    void cardAndStripReadAloud();
    void saidAsTheTestGoes();
};

void TestAccessibility::initTestCase()
{
    windows::useProgramIcon();
    driver::quietRaiseNotes();
    platform::setDialogPresenter([](const QString &text) { QFAIL(qPrintable(text)); });
}

void TestAccessibility::cleanup()
{
    driver::closeAll();
}

void TestAccessibility::controls_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");  // empty: the window itself
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    auto row = [](const char *form, const char *control, QAccessible::Role role, const QString &name,
                  const QString &description = QString()) {
        QTest::addRow("%s.%s", form, *control ? control : "window")
            << QString::fromLatin1(form) << QString::fromLatin1(control) << role << name << description;
    };

    row("frmBegin", "", QAccessible::Window, u"Регистрация"_s);
    row("frmBegin", "Label1", QAccessible::StaticText, u"Итоговый тест"_s);
    row("frmBegin", "Label2", QAccessible::StaticText, u"Ваши фамилия и имя:"_s);
    row("frmBegin", "Image1", QAccessible::Graphic, u"Фотография: пляж с пальмой"_s);
    row("frmBegin", "Label3", QAccessible::StaticText, u"Назовите фамилию и имя"_s);
    row("frmBegin", "txtName", QAccessible::EditableText, u"Фамилия и имя"_s);
    row("frmBegin", "cmdRead", QAccessible::Button, u"Читать инструкцию"_s);

    row("frmInstr", "", QAccessible::Window, u"Инструкция к тесту"_s);
    row("frmInstr", "Label1", QAccessible::StaticText, windows::FrmInstr::instructionText());
    row("frmInstr", "Label2", QAccessible::StaticText, u"Успеха!!!"_s);
    row("frmInstr", "cmdInstr", QAccessible::Button, u"Перейти к тестированию"_s);

    // Before any question the option buttons are named by their letters.
    row("frmTest", "", QAccessible::Window, u"Тест"_s);
    row("frmTest", "P1", QAccessible::Graphic, u"Карточка ответов"_s);
    row("frmTest", "Text1", QAccessible::EditableText, u"Вопрос"_s);
    row("frmTest", "Op1", QAccessible::RadioButton, u"Вариант А"_s);
    row("frmTest", "Op2", QAccessible::RadioButton, u"Вариант Б"_s);
    row("frmTest", "Op3", QAccessible::RadioButton, u"Вариант В"_s);
    row("frmTest", "Op4", QAccessible::RadioButton, u"Вариант Г"_s);
    row("frmTest", "cmdBegin", QAccessible::Button, u"Старт"_s);
    row("frmTest", "cmdQuest", QAccessible::Button, u"Задать вопрос"_s);
    row("frmTest", "cmdFix", QAccessible::Button, u"Фиксация ответа"_s);
    row("frmTest", "cmdItog", QAccessible::Button, u"Итог теста"_s);
    row("frmTest", "P2", QAccessible::Graphic, u"Результаты"_s);
    row("frmTest", "cmdEnd", QAccessible::Button, u"Конец"_s);
}

void TestAccessibility::controls()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);

    platform::Form *w = loadForm(form);
    QObject *target = control.isEmpty() ? w : driver::control(w, control);
    QAccessibleInterface *iface = a11y(target);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    if (!control.isEmpty())
        QCOMPARE(iface->parent()->object(), w);
}

// Walked as a screen reader walks a window: every control is a child of the
// window's interface and has a name.
void TestAccessibility::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("frmBegin") << u"frmBegin"_s;
    QTest::newRow("frmInstr") << u"frmInstr"_s;
    QTest::newRow("frmTest") << u"frmTest"_s;
}

void TestAccessibility::everyControlIsNamed()
{
    QFETCH(QString, form);
    platform::Form *w = loadForm(form);
    QAccessibleInterface *window = a11y(w);

    const QList<QWidget *> widgets = w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(window->childCount(), widgets.size());
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        QVERIFY(child);
        QVERIFY2(!child->text(QAccessible::Name).isEmpty(), qPrintable(child->object()->objectName()));
    }
}

void TestAccessibility::questionAndVariants()
{
    fixture::WorkDir dir;
    QList<fixture::Question> questions = fixture::numbered(u"ВБВГАБВГАБ"_s);
    questions[0] = {u"  Сколько будет 2 + 2?  "_s, {u"Три"_s, u"Четыре & больше"_s, u" &Пять"_s, u"Ноль  "_s}, u"Б"_s};
    dir.writeQ(fixture::file(questions));

    windows::FrmTest *test = openTest(u"Петрова Анна"_s);
    QVERIFY(test);
    click(test, u"cmdBegin"_s);
    click(test, u"cmdQuest"_s);

    auto *Text1 = control(test, u"Text1"_s);
    QCOMPARE(name(Text1), u"Вопрос"_s);
    QCOMPARE(value(Text1), u"Сколько будет 2 + 2?"_s);

    // Letter and variant as the student reads them: trimmed, "&" as itself.
    const QString variants[4] = {u"Вариант А: Три"_s, u"Вариант Б: Четыре & больше"_s, u"Вариант В: &Пять"_s,
                                 u"Вариант Г: Ноль"_s};
    for (int k = 0; k < 4; ++k) {
        auto *op = control(test, u"Op%1"_s.arg(k + 1));
        QCOMPARE(name(op), variants[k]);
        QVERIFY(!a11y(op)->state().checked);
    }
    click(test, u"Op2"_s);
    QVERIFY(a11y(control(test, u"Op2"_s))->state().checked);

    // The next question renames them.
    click(test, u"cmdFix"_s);
    click(test, u"cmdQuest"_s);
    QCOMPARE(value(Text1), u"Вопрос 2"_s);
    QCOMPARE(name(control(test, u"Op3"_s)), u"Вариант В: Ответ 2.3"_s);
    QVERIFY(!a11y(control(test, u"Op2"_s))->state().checked);
    QVERIFY(a11y(control(test, u"cmdQuest"_s))->state().disabled);  // announced as unavailable
}

// Any picture box, as the platform makes it: its text (value, Text interface
// and description alike) is its notes in the order of their slots, then what
// was printed since the last clear, one line after another.
void TestAccessibility::pictureBoxReadsItsLines()
{
    platform::PictureBox box;
    box.resize(200, 60);
    box.setAccessibleName(u"Полоса"_s);
    QCOMPARE(a11y(&box)->role(), QAccessible::Graphic);
    QCOMPARE(name(&box), u"Полоса"_s);
    QCOMPARE(textOf(&box), QString());

    box.print(u"Сидоров Пётр"_s);
    box.print(u"Счёт"_s, qint16(7));
    box.print(qint16(-3));
    QCOMPARE(textOf(&box), u"Сидоров Пётр\nСчёт 7 \n-3 "_s);
    QCOMPARE(value(&box), textOf(&box));
    QCOMPARE(description(&box), textOf(&box));

    // A reader going line by line.
    int start = -1, end = -1;
    QCOMPARE(a11y(&box)->textInterface()->textAtOffset(15, QAccessible::LineBoundary, &start, &end), u"Счёт 7 \n"_s);

    box.setNote(3, u"третья"_s);
    box.setNote(1, u"первая"_s);
    QCOMPARE(linesOf(&box), (QStringList{u"первая"_s, u"третья"_s, u"Сидоров Пётр"_s, u"Счёт 7 "_s, u"-3 "_s}));
    box.setNote(3, u"снова третья"_s);
    box.setNote(1, QString());
    QCOMPARE(linesOf(&box), (QStringList{u"снова третья"_s, u"Сидоров Пётр"_s, u"Счёт 7 "_s, u"-3 "_s}));

    // Drawing is no text; clearing forgets every line and every note.
    box.line(QPointF(0, 0), QPointF(300, 300), 0x000000FF);
    QCOMPARE(linesOf(&box).size(), 4);
    box.setBackColor(0x00FFFFFF);
    QCOMPARE(textOf(&box), QString());
    box.print(u"снова"_s);
    QCOMPARE(textOf(&box), u"снова"_s);

    // Lines that only label the drawing are left out while a note says what
    // it shows, and are read again once no note is left.
    box.setPrintsLabels(true);
    QCOMPARE(textOf(&box), u"снова"_s);
    box.setNote(2, u"отмечено"_s);
    QCOMPARE(textOf(&box), u"отмечено"_s);
    QCOMPARE(description(&box), u"отмечено"_s);
    box.setNote(2, QString());
    QCOMPARE(textOf(&box), u"снова"_s);
    box.setPrintsLabels(false);

    // A description the form gives takes the place of the text there.
    box.setAccessibleDescription(u"Итог"_s);
    QCOMPARE(description(&box), u"Итог"_s);
    QCOMPARE(textOf(&box), u"снова"_s);
}

// The strip reads its lines; the card its numbers and letters while nothing
// is marked, then only one note a question for what is. Each start clears the
// card, never the strip.
void TestAccessibility::cardAndStripReadAloud()
{
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
    windows::FrmTest *test = openTest(u"Иванов Иван"_s);
    QVERIFY(test);
    auto *P1 = control(test, u"P1"_s);
    auto *P2 = control(test, u"P2"_s);
    QCOMPARE(textOf(P1), QString());
    QCOMPARE(textOf(P2), QString());

    QStringList card;
    for (int n = 1; n <= 10; ++n)
        card << u" %1 "_s.arg(n);
    card << u"А"_s << u"Б"_s << u"В"_s << u"Г"_s;

    click(test, u"cmdBegin"_s);
    QCOMPARE(linesOf(P1), card);
    QCOMPARE(textOf(P2), u"Иванов Иван"_s);

    // Questions 1 to 3 right, 4 wrong, 5 fixed with no choice; 6 to 10 never asked.
    for (const char *op : {"Op1", "Op2", "Op3", "Op1", ""}) {
        click(test, u"cmdQuest"_s);
        if (*op)
            click(test, QString::fromLatin1(op));
        click(test, u"cmdFix"_s);
    }
    const QStringList fixed{u"Вопрос 1: ответ А"_s, u"Вопрос 2: ответ Б"_s, u"Вопрос 3: ответ В"_s,
                            u"Вопрос 4: ответ А"_s};
    QCOMPARE(linesOf(P1), fixed);

    click(test, u"cmdItog"_s);
    QCOMPARE(textOf(P2), u"Иванов Иван\nКоличество ваших правильных ответов 3 "_s);
    const QStringList totalled{u"Вопрос 1: ответ А, верно"_s, u"Вопрос 2: ответ Б, верно"_s,
                               u"Вопрос 3: ответ В, верно"_s, u"Вопрос 4: ответ А, неверно, верный ответ Г"_s,
                               u"Вопрос 5: ответа нет, верный ответ А"_s};
    QCOMPARE(linesOf(P1), totalled);

    click(test, u"cmdBegin"_s);
    QCOMPARE(linesOf(P1), card);
    QCOMPARE(textOf(P2), u"Иванов Иван\nКоличество ваших правильных ответов 3 \nИванов Иван"_s);
}

// Every action a reader offers on an option button chooses it as a click
// does: the answer is recorded, fixed and scored.
void TestAccessibility::optionActionsRecord_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Press") << QAccessibleActionInterface::pressAction();
    QTest::newRow("Toggle") << QAccessibleActionInterface::toggleAction();
    QTest::newRow("Click") << u"Click"_s;
}

void TestAccessibility::optionActionsRecord()
{
    QFETCH(QString, action);
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"ВБВГАБВГАБ"_s)));
    windows::FrmTest *test = openTest(u"Петрова Анна"_s);
    QVERIFY(test);
    click(test, u"cmdBegin"_s);
    click(test, u"cmdQuest"_s);

    QAccessibleActionInterface *op3 = a11y(control(test, u"Op3"_s))->actionInterface();
    QVERIFY(op3);
    QVERIFY(op3->actionNames().contains(action));
    op3->doAction(action);
    QVERIFY(a11y(control(test, u"Op3"_s))->state().checked);
    click(test, u"cmdFix"_s);
    click(test, u"cmdItog"_s);
    QCOMPARE(linesOf(control(test, u"P2"_s)).constLast(), u"Количество ваших правильных ответов 1 "_s);
    QVERIFY(linesOf(control(test, u"P1"_s)).contains(u"Вопрос 1: ответ В, верно"_s));
}

// What a screen reader is told to say, wherever the focus is: the
// instructions as their window opens, each question with its variants, each
// fix and the result.
void TestAccessibility::saidAsTheTestGoes()
{
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));

    QCOMPARE(newNotifications(&frmInstr().show()), QStringList{windows::FrmInstr::instructionText().simplified()});

    windows::FrmTest *test = openTest(u"Иванов Иван"_s);
    QVERIFY(test);
    auto heard = [test] { return newNotifications(test); };
    click(test, u"cmdBegin"_s);
    QCOMPARE(heard(), QStringList{u"Начат новый тест"_s});

    click(test, u"cmdQuest"_s);
    QCOMPARE(heard(), QStringList{u"Вопрос 1\nВопрос 1\nВариант А: Ответ 1.1\nВариант Б: Ответ 1.2\n"
                                       u"Вариант В: Ответ 1.3\nВариант Г: Ответ 1.4"_s});
    click(test, u"cmdFix"_s);
    QCOMPARE(heard(), QStringList{u"Ответ не зафиксирован"_s});
    click(test, u"Op2"_s);
    QCOMPARE(heard(), QStringList());
    click(test, u"cmdFix"_s);
    QCOMPARE(heard(), QStringList{u"Зафиксирован ответ. Вариант Б: Ответ 1.2"_s});

    click(test, u"cmdItog"_s);
    QCOMPARE(heard(), QStringList{u"Количество ваших правильных ответов 0"_s});
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
