// SPDX-License-Identifier: MIT
// itogtest-qfile: makes, reads back and checks the question file q.txt of the quiz,
// and makes a menu entry that starts the quiz in one class's questions folder.

#include "authoring/classentry.h"

#include "logic/questioncheck.h"
#include "logic/questiontext.h"
#include "logic/wording.h"
#include "platform/system/commandline.h"
#include "platform/system/menushortcut.h"
#include "platform/system/safefile.h"
#include "platform/text/codepage.h"
#include "authoring/fitcheck.h"
#include "platform/toolkit/formfont.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The exit codes of the process. Each run function returns one of them and main passes it on, and
// the help texts below spell out the same numbers, so a change here has to be made there too. The
// enum is unscoped so that its values convert to int without a cast.
enum Status { kOk = 0, kProblems = 1, kFailure = 2 };

// Has to stay above kUsage, which is built from it: namespace-scope objects of one source file are
// initialised in the order in which they are defined.
const QString kExitStatuses = u"Коды завершения:\n"
                              u"  0  всё сделано (для check: файл в порядке)\n"
                              u"  1  в файле ошибки: build ничего не записал, check нашёл проблемы\n"
                              u"  2  файл не прочитать или не записать, неверная команда\n"_s;

// The sum is worked out before main starts, so installedQuestionsHelp() runs when no application
// object exists yet.
const QString kUsage =
    u"itogtest-qfile — файл вопросов q.txt для итогового теста: собрать, показать, проверить.\n"
    u"\n"
    u"Команды:\n"
    u"  itogtest-qfile build ВОПРОСЫ.txt [-o q.txt]  собрать q.txt из текста вопросов\n"
    u"  itogtest-qfile dump [q.txt]                  показать q.txt тем же текстом вопросов\n"
    u"  itogtest-qfile check [q.txt]                 проверить q.txt\n"
    u"  itogtest-qfile launcher ПАПКА КЛАСС          ярлык теста в меню для класса (--remove — убрать)\n"
    u"  itogtest-qfile КОМАНДА --help                подробнее о команде\n"
    u"  itogtest-qfile --version                     версия программы\n"
    u"\n"
    u"Без имени файла dump и check читают q.txt в текущей папке, а build пишет туда же.\n"_s
    + platform::installedQuestionsHelp() + u"\n"_s + kExitStatuses;

// The adjacent literals join into one string before _s and arg() apply, so %1 and %2 can stand
// anywhere in the text. The two widths come from VoprosRec, while the count of 10 questions is
// written out by hand.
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
    u"в начале или в конце текста, пишется знаком ␣. Текст вопроса — до %1 символов,\n"
    u"вариант — до %2, и только знаки, которые тест может показать: русские и латинские\n"
    u"буквы, цифры, знаки препинания, «», —, №. Ответ — одна из русских заглавных букв А, Б, В, Г.\n"
    u"\n"
    u"При любой ошибке q.txt не записывается (прежний остаётся как был), а каждая ошибка\n"
    u"выводится с номером строки. Файл пишется через временный файл в той же папке\n"
    u"и перечитывается до переименования, поэтому q.txt либо прежний, либо целиком\n"
    u"новый; владелец, группа, права и ACL прежнего файла сохраняются. Если новый файл\n"
    u"не может их получить (q.txt чужой учётной записи, папка закрыта для записи),\n"
    u"q.txt переписывается на месте после проверенной копии прежних байтов во\n"
    u"временной папке, а неудачная запись возвращает их. Только если и вернуть их\n"
    u"не удалось, в q.txt нет ни прежнего, ни целиком нового файла: сообщение\n"
    u"называет копию.\n"
    u"\n"
    u"Текст, сохранённый в кодировке Windows-1251, тоже читается, с одной строкой об этом.\n"
    u"Для текста, который в окне теста виден не целиком, выводится предупреждение:\n"
    u"сколько символов видно и где видимая часть кончается. Файл при этом записывается.\n"
    u"\n"
    u"Пример:\n"
    u"  itogtest-qfile build вопросы.txt -o q.txt\n"
    u"\n"
    u"Коды завершения: 0 — q.txt записан; 1 — в тексте ошибки, ничего не записано;\n"
    u"2 — текст не прочитать, q.txt не записать или неверная команда.\n"_s
        .arg(VoprosRec::kTekstWidth).arg(VoprosRec::kVariantWidth);

// No status 1 is listed here, unlike for the other commands: runDump succeeds on a faulty file as
// well and shows its problems as comments in the text.
const QString kDumpHelp =
    u"itogtest-qfile dump [q.txt]\n"
    u"\n"
    u"Выводит q.txt тем же текстом вопросов, который понимает build, без пробелов,\n"
    u"которыми поля дополнены до своей ширины. Для правильного файла build из этого\n"
    u"текста даёт те же байты. Проблемы, которые находит check, выводятся комментариями.\n"
    u"Текст, который в окне теста виден не целиком, отмечен комментарием «# внимание».\n"
    u"В тексте ␣ — пробел в начале поля, ␀…␟ и ␡ — управляющие байты, � — байт 0x98.\n"
    u"\n"
    u"Пример:\n"
    u"  itogtest-qfile dump q.txt > вопросы.txt\n"
    u"\n"
    u"Коды завершения: 0 — выведено; 2 — файл не прочитать или неверная команда.\n"_s;

// The three numbers are filled in one after the other: records, bytes in a record, bytes in the
// whole file. They come from the constants that runCheck reports with, so help and result agree.
const QString kCheckHelp =
    u"itogtest-qfile check [q.txt]\n"
    u"\n"
    u"Проверяет q.txt так, как его прочтёт тест: ровно %1 записей по %2 байт (%3 байт),\n"
    u"у каждого вопроса буква ответа — А, Б, В или Г, текст вопроса и варианты не пусты,\n"
    u"нет байта 0x98, который не означает никакого знака. Каждая проблема\n"
    u"выводится с номером вопроса и полем, для короткого файла — и то, что покажет тест:\n"
    u"недостающие байты он читает как пробелы.\n"
    u"\n"
    u"Если файл явно не q.txt из десяти вопросов, первая строка говорит, что это:\n"
    u"текст вопросов («это текст вопросов: соберите его командой …»), файл в UTF-8\n"
    u"(«похоже, файл сохранён в UTF-8») или короткий файл («в файле 6 вопросов из 10»).\n"
    u"\n"
    u"Кроме того, для каждого текста с управляющим символом (перевод строки, табуляция)\n"
    u"и для каждого текста, который окно теста показывает не целиком, выводится\n"
    u"предупреждение «внимание: …»; на код завершения оно не влияет.\n"
    u"\n"
    u"Пример:\n"
    u"  itogtest-qfile check q.txt\n"
    u"\n"
    u"Коды завершения: 0 — файл в порядке; 1 — есть проблемы; 2 — файл не прочитать\n"
    u"или неверная команда.\n"_s.arg(qtxt::kQuestions).arg(VoprosRec::kLength).arg(qtxt::kLength);

// Where the shortcut goes and the example are the system's (platform/menushortcut).
const QString kLauncherHelp =
    u"itogtest-qfile launcher ПАПКА КЛАСС [--all-users]\n"
    u"itogtest-qfile launcher --remove ПАПКА КЛАСС [--all-users]\n"
    u"\n"
    u"Делает в меню ярлык «Итоговый тест — КЛАСС», который запускает тест в ПАПКЕ:\n"
    u"ученики класса получают вопросы из ПАПКА/q.txt. Сначала q.txt проверяется, как\n"
    u"командой check, и при любой проблеме ярлык не делается. "_s
    + platform::menuShortcutHelp(platform::ShortcutHelp::Where)
    + u"\n"
      u"  --remove     убрать ярлык этой папки и этого класса\n"_s
    + platform::menuShortcutHelp(platform::ShortcutHelp::AllUsersOption)
    + u"\n"
      u"Пример:\n"_s
    + platform::menuShortcutHelp(platform::ShortcutHelp::Example)
    + u"\n"
      u"Коды завершения: 0 — ярлык записан или удалён; 1 — в q.txt проблемы, ярлык\n"
      u"не записан; 2 — q.txt не прочитать, ярлык не записать или неверная команда.\n"_s;

// Takes results and requested help, while err below takes refusals and errors. Since dump's text
// is meant to be redirected into a file, messages about a failure must not go through here. The
// plain signature also lets listWarnings take this function as its print argument.
void out(const QString &text)
{
    platform::writeOut(text);
}

void err(const QString &text)
{
    platform::writeErr(text);
}

// Prints the complaint, a blank line and the given help, and returns kFailure, so that a caller
// can leave with "return usageError(...)". The message comes without a final full stop or line
// break.
int usageError(const QString &message, const QString &help)
{
    err(u"itogtest-qfile: "_s + message + u"\n\n"_s + help);
    return kFailure;
}

// For messages only. Files are opened with the path as it was given, never with this form of it.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The whole file of at most maxBytes, or why it cannot be read.
bool readFile(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    // The reason for a failure is printed here, so callers just return kFailure and add no message
    // of their own.
    platform::FileRead read = platform::readRegularFile(path, maxBytes);
    if (read.ok) {
        // The caller's array changes only on success; after a failure it still holds what it held
        // before.
        bytes = std::move(read.bytes);
        return true;
    }
    err(u"itogtest-qfile: не удаётся прочитать «"_s + shown(path) + u"»: "_s + read.reason + u'\n');
    return false;
}

// The target is either the old file or the whole new one, checked on the
// disk, except after a write in place whose old bytes could not be put back:
// the reason then names their copy, and the old file is not called unchanged.
// written says how it went (a copy of the old file kept, a test running on it).
bool writeFile(const QString &path, const QByteArray &bytes, platform::FileWrite &written)
{
    // Stored before the result is looked at, so the caller has the details of a failed write as
    // well as of a good one.
    written = platform::writeWholeFile(path, bytes);
    if (written.ok)
        return true;
    // The words about the old file being unchanged depend on oldKept alone. Without it the message
    // ends after the reason, because a promise about the old content would not hold.
    err(u"itogtest-qfile: не удаётся записать «"_s + shown(path) + u"»: "_s + written.reason
        + (written.oldKept ? u"; прежний файл не изменён.\n"_s : u".\n"_s));
    return false;
}

// Looks at all the arguments after the command, wherever they stand. "build a.txt --help"
// therefore prints the help and builds nothing.
bool wantsHelp(const QStringList &args)
{
    return args.contains(u"--help"_s) || args.contains(u"-h"_s);
}

// The one optional file name of dump and check.
bool onePath(const QStringList &args, const QString &help, QString &path, int &status)
{
    // Set first, so that a call without a file name leaves the default in place and still
    // succeeds.
    path = qtxt::fileName();
    int given = 0;
    for (const QString &arg : args) {
        // The size test lets a lone "-" through as a file name; only a dash with something after
        // it counts as an option.
        if (arg.startsWith(u'-') && arg.size() > 1) {
            status = usageError(u"неизвестный ключ «%1»"_s.arg(arg), help);
            return false;
        }
        path = arg;
        ++given;
    }
    // The loop runs to the end instead of stopping at the second name, so the message can give the
    // full count: "check a b c" reports 3. By then path holds the last name, which the caller must
    // not use after false.
    if (given > 1) {
        status = usageError(u"нужен один файл, а указано %1"_s.arg(given), help);
        return false;
    }
    return true;
}

int runBuild(const QStringList &args)
{
    QString input;
    QString output = qtxt::fileName();
    // An index loop, because -o also consumes the argument after it. If -o is given twice, the
    // last one wins.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == u"-o"_s || arg == u"--output"_s) {
            // With the arguments "a.txt -o", i is 1 and the size is 2, so nothing follows the
            // option and at(++i) would read past the end.
            if (i + 1 >= args.size())
                return usageError(u"после «%1» нужно имя файла q.txt"_s.arg(arg), kBuildHelp);
            // The value is taken as it stands, even when it begins with a dash, and the increment
            // keeps the loop from reading it again as the input file.
            output = args.at(++i);
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return usageError(u"неизвестный ключ «%1»"_s.arg(arg), kBuildHelp);
        } else if (input.isEmpty()) {
            input = arg;
        } else {
            return usageError(u"лишнее «%1»: текст вопросов уже указан"_s.arg(arg), kBuildHelp);
        }
    }
    // Also catches an input given as an empty string, since the loop cannot tell that from no
    // input at all.
    if (input.isEmpty())
        return usageError(u"не указан файл с текстом вопросов"_s, kBuildHelp);

    QByteArray text;
    if (!readFile(input, questions::kMaxTextFormBytes, text))
        return kFailure;
    // Works in memory only. The target is not touched until the problem list has turned out empty,
    // which is what keeps the old q.txt after a faulty text.
    const questions::BuildResult result = questions::build(text);
    // The note concerns the input as a whole and has no line number. It is printed whether or not
    // problems follow.
    if (!result.note.isEmpty())
        err(u"%1: %2\n"_s.arg(shown(input), result.note));
    if (!result.problems.isEmpty()) {
        for (const questions::Problem &problem : result.problems)
            err(u"%1, строка %2: %3\n"_s.arg(shown(input), QString::number(problem.line), problem.message));
        const auto n = result.problems.size();
        // All the texts go into one arg() call, which replaces every marker in a single pass, so a
        // path that itself contains "%2" stays intact. That form takes strings only, hence
        // QString::number().
        err(u"Файл «%1» не записан и не изменён: %2 %3.\n"_s.arg(
            shown(output), QString::number(n), questions::wording::plural(n, u"ошибка"_s, u"ошибки"_s, u"ошибок"_s)));
        return kProblems;
    }
    platform::FileWrite written;
    if (!writeFile(output, result.bytes, written))
        return kFailure;
    out(u"Записан «%1»: 10 вопросов, %2 байт.\n"_s.arg(shown(output), QString::number(result.bytes.size())));
    // A backup name is present only when a copy of the previous file was kept, and the user has to
    // be told where it is.
    if (!written.backup.isEmpty())
        out(u"Файл записан на месте прежнего; копия прежнего файла — «%1».\n"_s.arg(shown(written.backup)));
    if (written.inUse)
        out(u"По этому файлу сейчас идёт тест: оставшиеся вопросы ученик получит из новой версии.\n"_s);
    // From here on the file is already written, so warnings are printed but the status stays kOk.
    for (const questions::Problem &warning : result.warnings)
        err(u"%1, строка %2: внимание: %3\n"_s.arg(shown(input), QString::number(warning.line), warning.message));
    // Measured on the built records rather than on the text, so the findings name a question and a
    // field but no line of the input.
    for (const questions::Finding &cut : windows::fitFindings(result.bytes, windows::testWindowRooms())) {
        // Leads back from the record to the line the author has to edit. Questions count from 1
        // and the list from 0, so question 3 is looked up at index 2, and the field then picks the
        // line within that question.
        const int line = result.fieldLines.at(cut.question - 1).at(std::size_t(cut.field));
        err(u"%1, строка %2: внимание: %3\n"_s.arg(shown(input), QString::number(line), questions::describe(cut)));
    }
    return kOk;
}

int runDump(const QStringList &args)
{
    QString path;
    int status = kOk;
    if (!onePath(args, kDumpHelp, path, status))
        return status;
    QByteArray bytes;
    if (!readFile(path, qtxt::kMaxBytes, bytes))
        return kFailure;
    // Texts that are cut off are worked out here and handed over, so that dump() can mark them
    // with comments. Nothing found in the file changes the status.
    out(questions::dump(bytes, windows::fitFindings(bytes, windows::testWindowRooms())));
    return kOk;
}

// A control character in a text, or a text the test window cuts off, is a
// warning: the quiz still runs.
void listWarnings(QByteArrayView bytes, void (*print)(const QString &))
{
    // Control characters come first, then the cut texts, each group in the order its check
    // returns. Measuring needs the application object that main creates.
    for (const QList<questions::Finding> &findings : {questions::controlWarnings(bytes), windows::fitFindings(bytes, windows::testWindowRooms())}) {
        for (const questions::Finding &warning : findings)
            print(u"  внимание: "_s + questions::describe(warning) + u'\n');
    }
}

// Whether line (e.g. "Вопрос:") starts a line of text.
bool startsALine(const QString &text, const QString &line)
{
    // The second test needs a line feed right before the label, so "Мой Вопрос:" in the middle of
    // a line does not count, nor does an indented label. Text with CR LF line ends works too, as
    // the line feed comes last.
    return text.startsWith(line) || text.contains(u'\n' + line);
}

// What the file is, in one line, where it is plainly not a q.txt of ten
// questions: the text of the questions, a file saved in UTF-8, a short file.
// Empty for anything else.
QString whatItIs(const QString &path, const QByteArray &bytes)
{
    // The decoder does its work when its result is converted to QString, so asUtf8 must be
    // declared as a QString and hasError() asked only afterwards. With auto the error flag would
    // be read before anything was decoded.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString asUtf8 = decoder(bytes);
    const bool utf8 = !decoder.hasError();
    // Tries both encodings in which build accepts a text. Bytes that are not valid UTF-8 give an
    // empty string for the first reading, which matches no label. This test has to precede the
    // UTF-8 one below, which would also fit a question text in UTF-8 but give less helpful advice.
    for (const QString &text : {utf8 ? asUtf8 : QString(), platform::cp1251::decode(bytes)}) {
        // Both labels are required, so a single quiz text that happens to begin with one of them
        // is not taken for the source text.
        if (startsALine(text, u"Вопрос:"_s) && startsALine(text, u"Ответ:"_s))
            return u"%1: это текст вопросов: соберите его командой itogtest-qfile build %1 -o q.txt"_s
                .arg(shown(path));
    }
    // The range is the Unicode Cyrillic block. Valid UTF-8 alone proves nothing, because plain
    // ASCII is valid UTF-8 and has the same bytes in Windows-1251; only a Cyrillic letter shows
    // that the encodings would differ.
    const bool cyrillic = std::any_of(asUtf8.cbegin(), asUtf8.cend(),
                                      [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
    if (utf8 && cyrillic)
        return u"%1: похоже, файл сохранён в UTF-8, а тест читает q.txt в кодировке Windows-1251 и покажет "
               u"вместо русских букв другие знаки; соберите q.txt командой itogtest-qfile build"_s.arg(shown(path));
    // Whole records only; the remainder is reported separately. Six records and a half give whole
    // = 6 and "6 вопросов из 10 и начало ещё одного", while a file shorter than one record gives 0
    // and the same ending.
    const qsizetype whole = bytes.size() / VoprosRec::kLength;
    // An empty file and one with ten or more records get no line here and are left to the detailed
    // findings of check().
    if (!bytes.isEmpty() && whole < 10)
        return u"%1: в файле %2 %3 из 10%4"_s.arg(
            shown(path), QString::number(whole),
            questions::wording::plural(whole, u"вопрос"_s, u"вопроса"_s, u"вопросов"_s),
            bytes.size() % VoprosRec::kLength ? u" и начало ещё одного"_s : QString());
    return {};
}

int runCheck(const QStringList &args)
{
    QString path;
    int status = kOk;
    if (!onePath(args, kCheckHelp, path, status))
        return status;
    QByteArray bytes;
    if (!readFile(path, qtxt::kMaxBytes, bytes))
        return kFailure;
    // An extra hint ahead of the detailed findings. It does not replace them and has no say in the
    // exit status.
    if (const QString what = whatItIs(path, bytes); !what.isEmpty())
        out(what + u'\n');
    const QList<questions::Finding> findings = questions::check(bytes);
    if (findings.isEmpty())
        out(u"%1: в порядке — %2 вопросов, %3 байт.\n"_s.arg(shown(path), QString::number(qtxt::kQuestions),
                                                           QString::number(qtxt::kLength)));
    else
        out(questions::listing(shown(path), findings));
    listWarnings(bytes, out);
    // Only the findings of check() decide the status. A file with nothing but warnings is reported
    // as in order and returns 0.
    return findings.isEmpty() ? kOk : kProblems;
}

int runLauncher(const QStringList &args)
{
    bool remove = false;
    bool allUsers = false;
    // True until a "--" is met. After it everything is a name, so "launcher -- папка -9А" gives
    // the folder "папка" and the class "-9А" instead of an unknown option.
    bool options = true;
    QStringList given;
    for (const QString &arg : args) {
        if (options && arg == u"--"_s)
            options = false;
        else if (options && arg == u"--remove"_s)
            remove = true;
        else if (options && arg == u"--all-users"_s)
            allUsers = true;
        else if (options && arg.startsWith(u'-') && arg.size() > 1)
            return usageError(u"неизвестный ключ «%1»"_s.arg(arg), kLauncherHelp);
        else
            given << arg;
    }
    // Names are collected first and counted here, so options may stand before, between or after
    // them.
    if (given.size() != 2)
        return usageError(u"нужны папка и название класса, а указано %1"_s.arg(given.size()), kLauncherHelp);
    // Makes "9a", "./9a" and "9a/" one and the same absolute path, so --remove can name the folder
    // differently from the call that made the entry. Symbolic links are not resolved: a folder
    // reached through a link counts as another folder.
    const QString folder = QDir::cleanPath(QFileInfo(given.at(0)).absoluteFilePath());
    // The check of class names expects a trimmed name. A name made of spaces still counts as one
    // of the two arguments above but is empty from here on.
    const QString className = given.at(1).trimmed();
    // Asked before anything is made or removed, so a user without the right gets the reason and no
    // half-done work.
    if (allUsers && !platform::mayMakeShortcutsForAllUsers()) {
        err(u"itogtest-qfile: --all-users: "_s + platform::allUsersRefusal() + u".\n"_s);
        return kFailure;
    }
    const classentry::Result result = remove ? classentry::removeClassEntry(folder, className, allUsers)
                                             : classentry::makeClassEntry(folder, className, allUsers);
    // There is no default branch, so a compiler can warn when a new status is added and not
    // handled. Failure leaves the switch and shares the error ending below it.
    switch (result.status) {
    case classentry::Status::Done:
        out(result.message + u'\n');
        // After a removal there are no questions to warn about. After making an entry the warnings
        // refer to the question file that came back with the result.
        if (!remove)
            listWarnings(result.questions, out);
        return kOk;
    case classentry::Status::Problems:
        err(result.message + u'\n');
        return kProblems;
    case classentry::Status::Failure:
        break;
    }
    err(u"itogtest-qfile: "_s + result.message + u'\n');
    return kFailure;
}

}  // namespace

// The order of the steps matters: information options are answered without an application object,
// the display-free setup comes before that object, and the commands come after it because they
// measure fonts.
int main(int argc, char *argv[])
{
    platform::limitLibraryFolders();
    // Answered before the application object exists, like every program's.
    if (const auto status = platform::answerInfoOption(argc, argv, u"itogtest-qfile"_s, kUsage))
        return *status;
    // The texts are measured in the fonts the quiz draws with and the rooms of
    // its controls, worked out without widgets: a QGuiApplication that needs
    // no display is enough.
    platform::measureWithoutDisplay();
    // Qt loads its platform plugin inside this constructor, so whatever measureWithoutDisplay()
    // sets up has to be in place by now.
    QGuiApplication app(argc, argv);
    // The data folder of the quiz's programs, where copies of files written in place are kept.
    QCoreApplication::setOrganizationName(u"itogtest"_s);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // takeFirst() below needs a list that is not empty, so the missing command is dealt with
    // first.
    if (args.isEmpty())
        return usageError(u"не указана команда"_s, kUsage);
    const QString command = args.takeFirst();
    // Help is tested before the command parses its arguments, so it works even when the rest of
    // the line is wrong. The comma expression prints the text and then yields kOk as the result.
    if (command == u"build"_s)
        return wantsHelp(args) ? (out(kBuildHelp), kOk) : runBuild(args);
    if (command == u"dump"_s)
        return wantsHelp(args) ? (out(kDumpHelp), kOk) : runDump(args);
    if (command == u"check"_s)
        return wantsHelp(args) ? (out(kCheckHelp), kOk) : runCheck(args);
    if (command == u"launcher"_s)
        return wantsHelp(args) ? (out(kLauncherHelp), kOk) : runLauncher(args);
    if (command == u"--help"_s || command == u"-h"_s || command == u"help"_s) {
        out(kUsage);
        return kOk;
    }
    // No command was recognised, so the general usage is shown rather than the help of one
    // command.
    return usageError(u"неизвестная команда «%1»"_s.arg(command), kUsage);
}
