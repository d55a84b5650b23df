// SPDX-License-Identifier: MIT
#pragma once

// The forms' face, apart from the controls: QtGui alone, so that a program
// that only measures text in it needs no widgets.

#include <QFont>
#include <QString>

namespace platform {

// The forms' face at the given size: the one face the windows are laid out for
// and the fit of every text is measured in (Liberation Sans, with Arial's
// metrics, on Linux), so that what fits on one machine fits on all.
QFont formFont(qreal points);
// The face formFont gives: the first of this system's form faces that the
// machine has, else its sans-serif face, after one warning on stderr.
QString formFace();

// The font a form and its controls use when they are given none: the face
// above at 8.25 points (11 pixels at 96 dots per inch).
QFont defaultFormFont();

// Names the application's own font (menus, labels, dialogs) by the face the
// system draws it in. Where the system's default is an alias, as Qt's
// "Sans Serif" through fontconfig is, Qt loads the face under the alias and,
// for Cyrillic text, again under its own name, through the alias's fallbacks;
// named, it is loaded once. Called before the first widget is made.
void nameApplicationFace();

}  // namespace platform
