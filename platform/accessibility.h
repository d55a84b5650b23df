#pragma once

#include <QString>

class QWidget;

namespace platform {

class PictureBox;

// What screen readers are told of our own widgets. A form is a window (Qt
// would call a plain widget a client area). A picture box is a graphic whose
// text is what it shows: its notes, then the lines printed on it since it was
// last cleared; the same text is its description unless the form gives it
// one. An option button is a radio button whose every action
// (press, toggle, click) clicks it, as the mouse does. Forms, picture boxes
// and option buttons install this before their first accessible interface is
// asked for.
void installAccessibility();

// Tells a listening screen reader that the box's text changed from before.
void pictureBoxTextChanged(PictureBox &box, const QString &before);

// Has a screen reader say text now, wherever the focus is: a notification of
// the window that holds widget, shown for this one message. The window keeps
// its last few notifications, for a reader that asks for the text later.
void announce(QWidget *widget, const QString &text);

}  // namespace platform
