// What a screen reader is told about the three windows, read through Qt's
// accessibility interface: every control's role, name and description, the
// question and its variants, and the lines printed on the picture boxes.

#include "qfixture.h"
#include "windowdriver.h"

#include "platform/events.h"
#include "platform/picturebox.h"
#include "windows/frmbegin.h"
#include "windows/frminstr.h"
#include "windows/frmtest.h"
#include "windows/resources.h"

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

platform::Form *loadForm(const QString &form)
{
    if (form == u"frmBegin")
        return &frmBegin().load();
    if (form == u"frmInstr")
        return &frmInstr().load();
    return &frmTest().load();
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
    void pictureBoxReadsItsLines();
    void cardAndStripReadAloud();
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

    // Before any question the option buttons have no caption and so no name.
    row("frmTest", "", QAccessible::Window, u"Тест"_s);
    row("frmTest", "P1", QAccessible::Graphic, u"Карточка ответов"_s);
    row("frmTest", "Text1", QAccessible::EditableText, u"Вопрос"_s);
    row("frmTest", "Op1", QAccessible::RadioButton, QString(), u"Вариант А"_s);
    row("frmTest", "Op2", QAccessible::RadioButton, QString(), u"Вариант Б"_s);
    row("frmTest", "Op3", QAccessible::RadioButton, QString(), u"Вариант В"_s);
    row("frmTest", "Op4", QAccessible::RadioButton, QString(), u"Вариант Г"_s);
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
// window's interface, and all but the option buttons (named by the variant
// they show) have a name of their own.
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
        const QString what = child->object()->objectName();
        if (child->role() == QAccessible::RadioButton)
            QVERIFY2(!child->text(QAccessible::Description).isEmpty(), qPrintable(what));
        else
            QVERIFY2(!child->text(QAccessible::Name).isEmpty(), qPrintable(what));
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

    // The variants as the student reads them: trimmed, "&" as itself.
    const QString variants[4] = {u"Три"_s, u"Четыре & больше"_s, u"&Пять"_s, u"Ноль"_s};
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
    QCOMPARE(name(control(test, u"Op3"_s)), u"Ответ 2.3"_s);
    QVERIFY(!a11y(control(test, u"Op2"_s))->state().checked);
    QVERIFY(a11y(control(test, u"cmdQuest"_s))->state().disabled);  // announced as unavailable
}

// Any picture box, as the platform makes it: its value is what was printed
// since the last clear, one line after another.
void TestAccessibility::pictureBoxReadsItsLines()
{
    platform::PictureBox box;
    box.resize(200, 60);
    box.setAccessibleName(u"Полоса"_s);
    QCOMPARE(a11y(&box)->role(), QAccessible::Graphic);
    QCOMPARE(name(&box), u"Полоса"_s);
    QCOMPARE(value(&box), QString());

    box.print(u"Сидоров Пётр"_s);
    box.print(u"Счёт"_s, qint16(7));
    box.print(qint16(-3));
    QCOMPARE(value(&box), u"Сидоров Пётр\nСчёт 7 \n-3 "_s);
    QCOMPARE(description(&box), value(&box));

    // Drawing is no text; clearing forgets every line.
    box.line(QPointF(0, 0), QPointF(300, 300), 0x000000FF);
    QCOMPARE(value(&box), u"Сидоров Пётр\nСчёт 7 \n-3 "_s);
    box.setBackColor(0x00FFFFFF);
    QCOMPARE(value(&box), QString());
    box.print(u"снова"_s);
    QCOMPARE(value(&box), u"снова"_s);

    // A description the form gives takes the place of the lines there.
    box.setAccessibleDescription(u"Итог"_s);
    QCOMPARE(description(&box), u"Итог"_s);
    QCOMPARE(value(&box), u"снова"_s);
}

// The name line and the result line read aloud from the test window; the
// card is cleared by each start, the strip never.
void TestAccessibility::cardAndStripReadAloud()
{
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
    windows::FrmTest *test = openTest(u"Иванов Иван"_s);
    QVERIFY(test);
    auto *P1 = control(test, u"P1"_s);
    auto *P2 = control(test, u"P2"_s);
    QCOMPARE(value(P1), QString());
    QCOMPARE(value(P2), QString());

    QStringList card;
    for (int n = 1; n <= 10; ++n)
        card << u" %1 "_s.arg(n);
    card << u"А"_s << u"Б"_s << u"В"_s << u"Г"_s;

    click(test, u"cmdBegin"_s);
    QCOMPARE(value(P1).split(u'\n'), card);
    QCOMPARE(value(P2), u"Иванов Иван"_s);
    QCOMPARE(description(P2), u"Иванов Иван"_s);

    // Three right answers: questions 1 to 3 answered "А", "Б", "В".
    for (int n = 1; n <= 3; ++n) {
        click(test, u"cmdQuest"_s);
        click(test, u"Op%1"_s.arg(n));
        click(test, u"cmdFix"_s);
    }
    click(test, u"cmdItog"_s);
    QCOMPARE(value(P2), u"Иванов Иван\nКоличество ваших правильных ответов 3 "_s);
    QCOMPARE(value(P1).split(u'\n'), card);  // the crosses print nothing

    click(test, u"cmdBegin"_s);
    QCOMPARE(value(P1).split(u'\n'), card);
    QCOMPARE(value(P2), u"Иванов Иван\nКоличество ваших правильных ответов 3 \nИванов Иван"_s);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
