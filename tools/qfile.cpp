// itogtest-qfile: makes, reads back and checks the question file q.txt of the quiz.

#include "logic/questioncheck.h"
#include "logic/questiontext.h"
#include "logic/wording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

enum Status { kOk = 0, kProblems = 1, kFailure = 2 };

const QString kExitStatuses = u"Коды завершения:\n"
                              u"  0  всё сделано (для check: файл в порядке)\n"
                              u"  1  в файле ошибки: build ничего не записал, check нашёл проблемы\n"
                              u"  2  файл не прочитать или не записать, неверная команда\n"_s;

const QString kUsage =
    u"itogtest-qfile — файл вопросов q.txt для итогового теста: собрать, показать, проверить.\n"
    u"\n"
    u"Команды:\n"
    u"  itogtest-qfile build ВОПРОСЫ.txt [-o q.txt]  собрать q.txt из текста вопросов\n"
    u"  itogtest-qfile dump [q.txt]                  показать q.txt тем же текстом вопросов\n"
    u"  itogtest-qfile check [q.txt]                 проверить q.txt\n"
    u"  itogtest-qfile КОМАНДА --help                подробнее о команде\n"
    u"\n"
    u"Без имени файла dump и check читают q.txt в текущей папке, а build пишет туда же.\n"
    u"\n"_s
    + kExitStatuses;

const QString kBuildHelp =
    u"itogtest-qfile build ВОПРОСЫ.txt [-o q.txt]\n"
    u"\n"
    u"Собирает q.txt из текста вопросов в кодировке UTF-8. Каждый вопрос — блок строк:\n"
    u"\n"
    u"  Вопрос: Какая река самая длинная в Европе?\n"
    u"  А) Дунай\n"
    u"  Б) Волга\n"
    u"  В) Днепр\n"
    u"  Г) Урал\n"
    u"  Ответ: Б\n"
    u"\n"
    u"Вопросов ровно 10, между блоками — пустая строка. Строки, которые начинаются с #,\n"
    u"— комментарии. Пробелы вокруг текста не считаются; пробел, который нужно сохранить\n"
    u"в начале или в конце текста, пишется знаком ␣. Текст вопроса — до 255 символов,\n"
    u"вариант — до 50, и только символы кодовой страницы 1251: русские и латинские буквы,\n"
    u"цифры, знаки препинания, «», —, №. Ответ — одна из русских заглавных букв А, Б, В, Г.\n"
    u"\n"
    u"При любой ошибке q.txt не записывается (прежний остаётся как был), а каждая ошибка\n"
    u"выводится с номером строки. Файл пишется через временный файл в той же папке,\n"
    u"поэтому q.txt всегда либо прежний, либо целиком новый.\n"
    u"\n"
    u"Пример:\n"
    u"  itogtest-qfile build вопросы.txt -o q.txt\n"
    u"\n"
    u"Коды завершения: 0 — q.txt записан; 1 — в тексте ошибки, ничего не записано;\n"
    u"2 — текст не прочитать, q.txt не записать или неверная команда.\n"_s;

const QString kDumpHelp =
    u"itogtest-qfile dump [q.txt]\n"
    u"\n"
    u"Выводит q.txt тем же текстом вопросов, который понимает build, без пробелов,\n"
    u"которыми поля дополнены до своей ширины. Для правильного файла build из этого\n"
    u"текста даёт те же байты. Проблемы, которые находит check, выводятся комментариями.\n"
    u"В тексте ␣ — пробел в начале поля, ␀…␟ и ␡ — управляющие байты, � — байт 0x98.\n"
    u"\n"
    u"Пример:\n"
    u"  itogtest-qfile dump q.txt > вопросы.txt\n"
    u"\n"
    u"Коды завершения: 0 — выведено; 2 — файл не прочитать или неверная команда.\n"_s;

const QString kCheckHelp =
    u"itogtest-qfile check [q.txt]\n"
    u"\n"
    u"Проверяет q.txt так, как его прочтёт тест: ровно 10 записей по 456 байт (4560 байт),\n"
    u"у каждого вопроса буква ответа — А, Б, В или Г, текст вопроса и варианты не пусты,\n"
    u"нет байта 0x98, у которого в кодовой странице 1251 нет символа. Каждая проблема\n"
    u"выводится с номером вопроса и полем, для короткого файла — и то, что покажет тест:\n"
    u"недостающие байты он читает как пробелы.\n"
    u"\n"
    u"Пример:\n"
    u"  itogtest-qfile check q.txt\n"
    u"\n"
    u"Коды завершения: 0 — файл в порядке; 1 — есть проблемы; 2 — файл не прочитать\n"
    u"или неверная команда.\n"_s;

void put(std::FILE *stream, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stream);
    std::fflush(stream);
}

void out(const QString &text)
{
    put(stdout, text);
}

void err(const QString &text)
{
    put(stderr, text);
}

int usageError(const QString &message, const QString &help)
{
    err(u"itogtest-qfile: "_s + message + u"\n\n"_s + help);
    return kFailure;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The whole file, or why it cannot be read.
bool readFile(const QString &path, QByteArray &bytes)
{
    const QFileInfo info(path);
    QString reason;
    if (!info.exists()) {
        reason = u"такого файла нет"_s;
    } else if (info.isDir()) {
        reason = u"это папка, а не файл"_s;
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            reason = u"не открывается: "_s + file.errorString();
        } else {
            bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                reason = u"ошибка чтения: "_s + file.errorString();
        }
    }
    if (reason.isEmpty())
        return true;
    err(u"itogtest-qfile: не удаётся прочитать «%1»: %2\n"_s.arg(shown(path), reason));
    return false;
}

// Writes through a temporary file in the same folder and a rename, so the
// target is always either the old file or the whole new one.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    QString reason;
    if (info.isDir()) {
        reason = u"это папка, а не файл"_s;
    } else if (!info.absoluteDir().exists()) {
        reason = u"нет папки «%1»"_s.arg(shown(info.absolutePath()));
    } else {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            reason = file.errorString();
        else if (file.write(bytes) != bytes.size() || !file.commit())
            reason = file.errorString();
    }
    if (reason.isEmpty())
        return true;
    err(u"itogtest-qfile: не удаётся записать «%1»: %2\n"_s.arg(shown(path), reason));
    return false;
}

bool wantsHelp(const QStringList &args)
{
    return args.contains(u"--help"_s) || args.contains(u"-h"_s);
}

// The one optional file name of dump and check.
bool onePath(const QStringList &args, const QString &help, QString &path, int &status)
{
    path = u"q.txt"_s;
    int given = 0;
    for (const QString &arg : args) {
        if (arg.startsWith(u'-') && arg.size() > 1) {
            status = usageError(u"неизвестный ключ «%1»"_s.arg(arg), help);
            return false;
        }
        path = arg;
        ++given;
    }
    if (given > 1) {
        status = usageError(u"нужен один файл, а указано %1"_s.arg(given), help);
        return false;
    }
    return true;
}

int runBuild(const QStringList &args)
{
    QString input;
    QString output = u"q.txt"_s;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == u"-o"_s || arg == u"--output"_s) {
            if (i + 1 >= args.size())
                return usageError(u"после «%1» нужно имя файла q.txt"_s.arg(arg), kBuildHelp);
            output = args.at(++i);
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return usageError(u"неизвестный ключ «%1»"_s.arg(arg), kBuildHelp);
        } else if (input.isEmpty()) {
            input = arg;
        } else {
            return usageError(u"лишнее «%1»: текст вопросов уже указан"_s.arg(arg), kBuildHelp);
        }
    }
    if (input.isEmpty())
        return usageError(u"не указан файл с текстом вопросов"_s, kBuildHelp);

    QByteArray text;
    if (!readFile(input, text))
        return kFailure;
    const qfile::BuildResult result = qfile::build(text);
    if (!result.problems.isEmpty()) {
        for (const qfile::Problem &problem : result.problems)
            err(u"%1, строка %2: %3\n"_s.arg(shown(input)).arg(problem.line).arg(problem.message));
        const auto n = result.problems.size();
        err(u"Файл «%1» не записан и не изменён: %2 %3.\n"_s.arg(shown(output))
                .arg(n)
                .arg(qfile::wording::plural(n, u"ошибка"_s, u"ошибки"_s, u"ошибок"_s)));
        return kProblems;
    }
    if (!writeFile(output, result.bytes))
        return kFailure;
    out(u"Записан «%1»: 10 вопросов, %2 байт.\n"_s.arg(shown(output)).arg(result.bytes.size()));
    return kOk;
}

int runDump(const QStringList &args)
{
    QString path;
    int status = kOk;
    if (!onePath(args, kDumpHelp, path, status))
        return status;
    QByteArray bytes;
    if (!readFile(path, bytes))
        return kFailure;
    out(qfile::dump(bytes));
    return kOk;
}

int runCheck(const QStringList &args)
{
    QString path;
    int status = kOk;
    if (!onePath(args, kCheckHelp, path, status))
        return status;
    QByteArray bytes;
    if (!readFile(path, bytes))
        return kFailure;
    const QList<qfile::Finding> findings = qfile::check(bytes);
    if (findings.isEmpty()) {
        out(u"%1: в порядке — 10 вопросов, 4560 байт.\n"_s.arg(shown(path)));
        return kOk;
    }
    const auto n = findings.size();
    out(u"%1: %2 %3:\n"_s.arg(shown(path))
            .arg(n)
            .arg(qfile::wording::plural(n, u"проблема"_s, u"проблемы"_s, u"проблем"_s)));
    for (const qfile::Finding &finding : findings)
        out(u"  "_s + qfile::describe(finding) + u'\n');
    return kProblems;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty())
        return usageError(u"не указана команда"_s, kUsage);
    const QString command = args.takeFirst();
    if (command == u"build"_s)
        return wantsHelp(args) ? (out(kBuildHelp), kOk) : runBuild(args);
    if (command == u"dump"_s)
        return wantsHelp(args) ? (out(kDumpHelp), kOk) : runDump(args);
    if (command == u"check"_s)
        return wantsHelp(args) ? (out(kCheckHelp), kOk) : runCheck(args);
    if (command == u"--help"_s || command == u"-h"_s || command == u"help"_s) {
        out(kUsage);
        return kOk;
    }
    return usageError(u"неизвестная команда «%1»"_s.arg(command), kUsage);
}
