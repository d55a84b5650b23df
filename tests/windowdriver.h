// SPDX-License-Identifier: MIT
#pragma once

// Driving the real windows as a student would, on the offscreen platform:
// clicks, typing, the close box, and reading the card back by its pixels.

#include "forms/frmtest.h"

#include <QAbstractButton>
#include <QList>
#include <QRgb>
#include <QString>
#include <QWidget>

namespace driver {

// The named control of a form; a missing one stops the test run.
QWidget *findControl(const QWidget *form, const QString &name);

template <class T = QWidget>
T *control(const QWidget *form, const QString &name)
{
    T *found = qobject_cast<T *>(findControl(form, name));
    if (!found)
        qFatal("control %s is not of the expected kind", qPrintable(name));
    return found;
}

// A press of the mouse near the right edge of the named button: an option
// button takes the click anywhere on it, not only on its circle and text.
void click(const QWidget *form, const QString &name);

// Types the text key by key (QTest::keyClicks knows Latin-1 letters only).
void type(QWidget *box, const QString &text);

// Closing with the close box: the window is unloaded and deleted. False when
// it was not deleted.
bool closeBox(QWidget *form);

// Closes every form and forgets how the program ended, for the next case.
void closeAll();

QList<QWidget *> visibleWindows();

// Drops the offscreen platform's note that it cannot raise a window, which a
// window shown again prints every time, so long runs keep their own output.
void quietRaiseNotes();

// Start-up, the name typed in, then through the instructions into the test.
windows::FrmTest *openTest(const QString &name);

// The colour of the card at card coordinates (x, y).
QRgb cardPixel(const windows::FrmTest *test, qreal x, qreal y);

// Bottom of letter row k (1 for "А") in card units; rows are 36 units tall.
inline int rowBottom(int k)
{
    return 36 * (4 - k);
}

inline constexpr QRgb kRed = qRgb(255, 0, 0);
inline constexpr QRgb kBlue = qRgb(0, 0, 255);
inline constexpr QRgb kCyan = qRgb(0, 255, 255);

}  // namespace driver
