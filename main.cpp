// SPDX-License-Identifier: MIT
#include "platform/system/commandline.h"
#include "platform/toolkit/events.h"
#include "platform/toolkit/formface.h"
#include "forms/frmbegin.h"
#include "forms/resources.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// Built before main uses it, so installedQuestionsHelp runs while there is no QApplication yet and
// must not need one.
const QString kHelp =
    u"itogtest — итоговый тест из десяти вопросов с четырьмя вариантами ответа.\n"
    u"\n"
    u"  itogtest            открыть окно регистрации и начать тест\n"
    u"  itogtest --help     показать эту справку\n"
    u"  itogtest --version  показать версию\n"
    u"\n"
    u"Вопросы тест читает из файла q.txt в текущей папке; ярлык «Итоговый тест»\n"
    u"в меню запускает его в папке вопросов.\n"_s
    + platform::installedQuestionsHelp()
    + u"Файл q.txt собирает и проверяет программа itogtest-qfile.\n"_s;

}  // namespace

int main(int argc, char *argv[])
{
    platform::limitLibraryFolders();
    // Answered before any window or file is touched, so it works without a display.
    if (const auto status = platform::answerInfoOption(argc, argv, u"itogtest"_s, kHelp))
        return *status;
    // Constructed before QApplication and told that it is ready only after, so the font setup
    // spans the application's start. Being declared first, it is also destroyed after app.
    platform::FontSetup fonts;
    QApplication app(argc, argv);
    fonts.ready();
    windows::useProgramIcon();
    platform::setDialogTitle(u"Итоговый тест"_s);
    windows::frmBegin().show();
    const int status = app.exec();
    // A status held by endStatus wins over the one the event loop returned; without it, the result
    // of exec is the exit code.
    return platform::endStatus().value_or(status);
}
