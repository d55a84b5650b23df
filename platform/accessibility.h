#pragma once

namespace platform {

class PictureBox;

// What screen readers are told of our own widgets. A form is a window (Qt
// would call a plain widget a client area). A picture box is read by the lines
// printed on it since it was last cleared: they are its accessible value and,
// unless the form gives it a description of its own, its description. Forms
// and picture boxes install this before their first accessible interface is
// asked for.
void installAccessibility();

// Tells a listening screen reader that the box's printed lines changed.
void printedLinesChanged(PictureBox &box);

}  // namespace platform
