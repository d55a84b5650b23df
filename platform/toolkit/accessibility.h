// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>
#include <QString>

class QAbstractItemView;
class QWidget;

namespace platform {

// The text interface of a widget whose whole text a reader may go through
// but not edit: no caret and nothing to select. A subclass says what the
// text is.
class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    ReadOnlyTextAccessible(QWidget *widget, QAccessible::Role role);

    void *interface_cast(QAccessible::InterfaceType type) override;

    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    void selection(int, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override;

protected:
    // The text as the widget shows it now.
    virtual QString shown() const = 0;
};

class PictureBox;

// What screen readers are told of our own widgets. A form is a window (Qt
// would call a plain widget a client area). A picture box is a graphic whose
// text is what it shows: its notes, then the lines printed on it since it was
// last cleared; the same text is its description unless the form gives it
// one. A line edit, ours or a dialog's, gives its text as one run of
// attributes to its last character. An option button is a radio button whose
// every action (press, toggle, click) clicks it, as the mouse does. Forms,
// picture boxes, option buttons and text boxes install this before their
// first accessible interface is asked for.
void installAccessibility();

// Tells a listening screen reader that the box's text changed from before.
void pictureBoxTextChanged(PictureBox &box, const QString &before);

// Has a screen reader told of the view's current item each time the view
// gets the focus. Qt tells of the view alone, and a reader then says how many
// items it holds but not which one the keys are on.
void tellCurrentItemOnFocus(QAbstractItemView *view);

// Has a screen reader say text now, wherever the focus is: a notification of
// the window that holds widget, shown for this one message. The window keeps
// its last few notifications, for a reader that asks for the text later.
void announce(QWidget *widget, const QString &text);

}  // namespace platform
