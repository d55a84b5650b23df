// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Ends the process once the window has been painted for the first time. The
// moment the painting is done is printed to standard output as
// "firstpaint <ns>", in nanoseconds of CLOCK_MONOTONIC, the clock the harness
// reads just before it launches the process; then the event loop is left.
// The window's client size follows as "<width>x<height>".
void stopAfterFirstPaint(QWidget *window);

// Now, in nanoseconds of CLOCK_MONOTONIC.
long long monotonicNanoseconds();
