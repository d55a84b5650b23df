// SPDX-License-Identifier: MIT
#pragma once

#include "platform/runtime/programend.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace platform {

// Runs one handler of ours. When it ends the program, every window is closed,
// the report goes to standard error (and to a message box when asked), and
// the event loop is left with the requested status.
void handleEvent(const std::function<void()> &handler);

// A button's click runs the handler through handleEvent.
void onClick(QAbstractButton *button, std::function<void()> handler);

// The status the program was ended with, once it has been; main returns it.
std::optional<int> endStatus();

// The title of the message box a report is shown in: the program's name as
// its user knows it. Without one the box is titled as the system pleases.
void setDialogTitle(const QString &title);

// Where a report that asks for a dialog is shown; tests replace the message box.
void setDialogPresenter(std::function<void(const QString &)> presenter);

// Forgets an earlier end, so one test process can end the program many times.
void resetEndStatus();

}  // namespace platform
