// itogtest-editor [FILE]: the teacher's editor of the quiz's ten questions.
#include "editor/editorwindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <cstdio>

namespace {

const char kHelp[] =
    "Использование: itogtest-editor [ФАЙЛ]\n"
    "\n"
    "Редактор десяти вопросов итогового теста. Открывает q.txt (файл, который читает\n"
    "тест) или текст вопросов программы itogtest-qfile; без ФАЙЛА начинает новый тест.\n"
    "Показывает каждый вопрос так, как его увидит ученик, и отмечает тексты, которые\n"
    "не помещаются на экране. «Файл → Проверить в тесте» (F5) запускает тест на\n"
    "редактируемых вопросах, не трогая сохранённый файл.\n"
    "\n"
    "Пример: itogtest-editor ~/тест/q.txt\n";

}  // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("itogtest"));
    QApplication::setApplicationName(QStringLiteral("itogtest-editor"));
    // Qt's own dialogs (choosing a file) speak Russian like the rest, whatever
    // the machine's language; without Debian's translations they stay English.
    QTranslator qtRussian;
    if (qtRussian.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtRussian);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() > 1) {
        std::fputs("itogtest-editor: можно открыть только один файл; см. itogtest-editor --help\n", stderr);
        return 2;
    }
    editor::EditorWindow window;
    window.show();
    window.offerRecovery();
    if (!args.isEmpty())
        window.openPath(args.first());
    return app.exec();
}
