// SPDX-License-Identifier: MIT
#include "windowdriver.h"

#include "platform/toolkit/events.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/picturebox.h"
#include "forms/frmbegin.h"
#include "forms/frminstr.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace driver {

QWidget *findControl(const QWidget *form, const QString &name)
{
    auto *found = form->findChild<QWidget *>(name);
    if (!found)
        qFatal("no control %s on %s", qPrintable(name), qPrintable(form->objectName()));
    return found;
}

void click(const QWidget *form, const QString &name)
{
    auto *button = control<QAbstractButton>(form, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, button->height() / 2));
}

void type(QWidget *box, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

namespace {

// Deletes what was closed, then delivers whatever else is waiting. Only a
// delivery of every kind to every receiver drops the entries that deleted
// objects leave in the thread's list of posted events; without it the list
// grows with every window made, and each deletion searches all of it.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

}  // namespace

bool closeBox(QWidget *form)
{
    QPointer<QWidget> guard(form);
    form->close();
    settle();
    return guard.isNull();
}

void closeAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<platform::Form *>(w))
            w->close();
    settle();
    platform::resetEndStatus();
}

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

void quietRaiseNotes()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(u"does not support raise()"_s))
            previous(type, context, text);
    });
}

windows::FrmTest *openTest(const QString &name)
{
    windows::FrmBegin &begin = windows::frmBegin().show();
    type(begin.txtName(), name);
    click(&begin, u"cmdRead"_s);
    const windows::FrmInstr *instr = windows::frmInstr().loaded();
    if (!instr)
        return nullptr;
    click(instr, u"cmdInstr"_s);
    return windows::frmTest().loaded();
}

QRgb cardPixel(const windows::FrmTest *test, qreal x, qreal y)
{
    const auto *P1 = control<platform::PictureBox>(test, u"P1"_s);
    return P1->image().pixel(P1->toPixel(QPointF(x, y)));
}

}  // namespace driver
