// SPDX-License-Identifier: MIT
#include "events.h"

#include "platform/system/commandline.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace platform {
namespace {

std::optional<int> gEndStatus;
QString gDialogTitle;

std::function<void(const QString &)> &presenter()
{
    static std::function<void(const QString &)> show = [](const QString &text) {
        // Built by hand so that its one button reads in Russian without Qt's translations.
        // The box has the program's name in its title, so the report's own
        // "itogtest: ", which standard error needs, is left out of it.
        const QString prefix = QCoreApplication::applicationName() + QStringLiteral(": ");
        QString shown = text;
        if (!gDialogTitle.isEmpty() && shown.startsWith(prefix) && shown.size() > prefix.size()) {
            shown.remove(0, prefix.size());
            shown[0] = shown[0].toUpper();
        }
        QMessageBox box(QMessageBox::Critical, gDialogTitle, shown);
        box.addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
        box.exec();
    };
    return show;
}

void finish(const ProgramEnd &end)
{
    gEndStatus = end.status;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    if (!end.report.isEmpty()) {
        // In UTF-8 (or to a Windows console), not the local code page, which
        // on Windows may lack Cyrillic letters.
        writeErr(end.report + u'\n');
        if (end.showDialog)
            presenter()(end.report);
    }
    for (QWidget *window : windows)
        window->close();
    QCoreApplication::exit(end.status);
}

}  // namespace

void handleEvent(const std::function<void()> &handler)
{
    if (gEndStatus)
        return;  // the program is ending: nothing more of ours runs
    try {
        handler();
    } catch (const ProgramEnd &end) {
        finish(end);
    }
}

void onClick(QAbstractButton *button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler = std::move(handler)] { handleEvent(handler); });
}

std::optional<int> endStatus()
{
    return gEndStatus;
}

void setDialogTitle(const QString &title)
{
    gDialogTitle = title;
}

void setDialogPresenter(std::function<void(const QString &)> show)
{
    presenter() = std::move(show);
}

void resetEndStatus()
{
    gEndStatus.reset();
}

}  // namespace platform
