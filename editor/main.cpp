// SPDX-License-Identifier: MIT
// itogtest-editor [FILE]: the teacher's editor of the quiz's ten questions.
#include "editor/editorwindow.h"
#include "platform/system/commandline.h"
#include "platform/system/settings.h"
#include "platform/toolkit/formface.h"
#include "platform/toolkit/formfont.h"
#include "platform/toolkit/paintwarmup.h"
#include "platform/qtcompat.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

const QString kHelp =
    u"itogtest-editor — редактор десяти вопросов итогового теста.\n"
    u"\n"
    u"  itogtest-editor            начать новый тест из десяти пустых вопросов\n"
    u"  itogtest-editor ФАЙЛ       открыть q.txt (файл, который читает тест)\n"
    u"                             или текст вопросов программы itogtest-qfile\n"
    u"  itogtest-editor --help     показать эту справку\n"
    u"  itogtest-editor --version  показать версию\n"
    u"\n"
    u"Редактор показывает каждый вопрос так, как его увидит ученик, и отмечает\n"
    u"тексты, которые не помещаются на экране теста. Открытие файла его не меняет;\n"
    u"сохраняет «Файл → Сохранить» (Ctrl+S). «Файл → Проверить в тесте» (F5)\n"
    u"запускает тест на редактируемых вопросах во временной папке, не трогая файл.\n"
    u"В меню рабочего стола: «Редактор вопросов итогового теста».\n"
    u"\n"
    u"Пример: itogtest-editor ~/тест/q.txt\n"_s;

}  // namespace

int main(int argc, char *argv[])
{
    platform::limitLibraryFolders();
    // Answered before any window or file is touched, so it works without a display.
    if (const auto status = platform::answerInfoOption(argc, argv, u"itogtest-editor"_s, kHelp))
        return *status;
    platform::FontSetup fonts;
    QApplication app(argc, argv);
    fonts.ready();
    const std::jthread painting = platform::warmUpPainting();
    platform::nameApplicationFace();
    QApplication::setOrganizationName(u"itogtest"_s);
    QApplication::setApplicationName(u"itogtest-editor"_s);
    platform::keepSettingsInUserFolder();
    // Qt's own dialogs (choosing a file) speak Russian like the rest, dates
    // included, whatever the machine's language; without Debian's
    // translations their words stay English.
    QLocale::setDefault(QLocale(QLocale::Russian));
    QTranslator qtRussian;
    if (qtRussian.load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                       platform::qtTranslationsFolder()))
        QApplication::installTranslator(&qtRussian);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() > 1) {
        platform::writeErr(u"itogtest-editor: можно открыть только один файл; см. itogtest-editor --help\n"_s);
        return 2;
    }
    // The file's open mark is written to disk while the window is made.
    if (!args.isEmpty())
        editor::OpenMark::takeAhead(args.first());
    editor::EditorWindow window;
    // The file goes in before the window shows, so that it is laid out and
    // painted once, with the file.
    window.prepare(args.value(0));
    window.show();
    window.start();
    return app.exec();
}
