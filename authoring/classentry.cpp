// SPDX-License-Identifier: MIT
#include "classentry.h"

#include "logic/questiontext.h"
#include "platform/system/menushortcut.h"
#include "platform/system/safefile.h"
#include "platform/system/sharedread.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace classentry {
namespace {

// Russian letters а to я in Latin letters, for a file name a teacher can read.
constexpr const char *kLatin[32] = {"a", "b",  "v",  "g",  "d",    "e", "zh", "z", "i", "y", "k",
                                    "l", "m",  "n",  "o",  "p",    "r", "s",  "t", "u", "f", "kh",
                                    "ts", "ch", "sh", "shch", "", "y", "", "e", "yu", "ya"};

// Every id starts with this, and classEntries hands the same text to menuShortcuts as its filter.
// Change it and entries already in the menus are no longer listed, nor found for removal, because
// their ids are worked out anew each time.
const QString kIdPrefix = u"itogtest-"_s;

QString shown(const QString &path)
{
    return u"«"_s + QDir::toNativeSeparators(path) + u"»"_s;
}

// Leaves status at its default, Failure, and path and questions empty, so it suits only the
// refusals that have nothing but a message to give.
Result failure(const QString &message)
{
    Result result;
    result.message = message;
    return result;
}

// classEntries later reads folder and class back out of these fields: workingFolder must stay
// exactly the folder that went into the id, and localName must come from menuName, whose beginning
// is cut off to recover the class.
platform::MenuShortcut shortcut(const QString &folder, const QString &className, const QString &program)
{
    platform::MenuShortcut s;
    s.id = entryId(folder, className);
    s.name = u"Final test — "_s + className;
    s.localName = menuName(className);
    s.comment = u"A final test of ten multiple-choice questions, class "_s + className;
    s.localComment = u"Итоговый тест из десяти вопросов для класса "_s + className;
    s.program = program;
    s.workingFolder = folder;
    s.icon = u"itogtest"_s;
    s.categories = QStringList{u"Education"_s, u"Qt"_s};
    return s;
}

// The refusal of the names, worded for what is done; empty when they pass.
QString namesRefusal(const QString &folder, const QString &className, const QString &notDone)
{
    // Both reasons are worked out before the loop starts, but only the first is reported, the
    // class name's before the folder's.
    for (const QString &why : {classRefusal(className), folderRefusal(folder)}) {
        if (!why.isEmpty())
            return why + u"; ярлык не "_s + notDone + u'.';
    }
    return {};
}

}  // namespace

QString classRefusal(const QString &className)
{
    if (className.isEmpty())
        return u"название класса пусто"_s;
    const QString why = platform::shortcutTextRefusal(className);
    return why.isEmpty() ? QString() : u"название класса не годится: "_s + why;
}

QString folderRefusal(const QString &folder)
{
    const QString why = platform::shortcutTextRefusal(folder);
    return why.isEmpty() ? QString() : u"имя папки не годится для ярлыка: "_s + why;
}

// Used for the entry itself, for the messages and for recognising entries in classEntries. The
// class has to stay at the very end, since the name of an empty class serves there as the common
// beginning.
QString menuName(const QString &className)
{
    return u"Итоговый тест — "_s + className;
}

// Class "9А" becomes "9a", so the id is itogtest-9a- and twelve hash digits. The readable part
// ignores letter case, but the hash takes the class name as given: "9А" and "9а" share the
// readable part and still get different entries.
QString entryId(const QString &folder, const QString &className)
{
    QString readable;
    for (const QChar c : className.toLower()) {
        const char16_t u = c.unicode();
        // Anything outside these three branches is dropped, spaces and punctuation too: "9 «Б»"
        // gives "9b". The letters а to я are consecutive in Unicode, so the difference is an index
        // from 0 to 31 into kLatin; ё lies outside that run and needs its own branch.
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            readable += c;
        else if (u >= u'а' && u <= u'я')
            readable += QLatin1StringView(kLatin[u - u'а']);
        else if (u == u'ё')
            readable += u'e';
    }
    // The zero character keeps folder and class apart. Without it folder "/q1" with class "0А" and
    // folder "/q" with class "10А" would both hash "/q10А" and share one entry.
    const QByteArray hash = QCryptographicHash::hash((folder + QChar(0) + className).toUtf8(),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(12);
    // A class with no usable letters gets the hash alone, without a stray hyphen. Otherwise the
    // length is bounded: 9 characters of prefix, up to 32 readable, a hyphen and 12 of hash, 54 at
    // most.
    return kIdPrefix + (readable.isEmpty() ? QString() : readable.left(32) + u'-') + QString::fromLatin1(hash);
}

QString quizProgram()
{
    // findExecutable knows each system's program names (itogtest.exe on Windows).
    const QString beside = QStandardPaths::findExecutable(u"itogtest"_s, {QCoreApplication::applicationDirPath()});
    return beside.isEmpty() ? QStandardPaths::findExecutable(u"itogtest"_s) : beside;
}

// Every check comes before the one call that writes, so a refusal leaves an earlier entry of the
// same folder and class as it was.
Result makeClassEntry(const QString &folder, const QString &className, bool allUsers)
{
    if (const QString why = namesRefusal(folder, className, u"записан"_s); !why.isEmpty())
        return failure(why);
    if (allUsers) {
        if (const QString why = platform::allUsersRefusal(); !why.isEmpty())
            return failure(why + u"; ярлык не записан."_s);
    }

    // The class gets the questions only if the quiz can read them all.
    if (!QFileInfo(folder).isDir())
        return failure(u"нет папки "_s + shown(folder) + u"; ярлык не записан."_s);
    const QString qtxt = folder + u'/' + qtxt::fileName();
    platform::FileRead read = platform::readRegularFile(qtxt, qtxt::kMaxBytes);
    if (!read.ok) {
        return failure(u"не удаётся прочитать "_s + shown(qtxt) + u": "_s + read.reason
                       + u"\nЯрлык не записан: сначала положите в папку q.txt (itogtest-qfile build)."_s);
    }
    // Checks the bytes already in memory, and those same bytes go back in the result, so the
    // caller has exactly what was checked even if the file changes meanwhile.
    const QList<questions::Finding> findings = questions::check(read.bytes);
    if (!findings.isEmpty()) {
        Result result;
        result.status = Status::Problems;
        result.questions = read.bytes;
        result.message = questions::listing(QDir::toNativeSeparators(qtxt), findings)
                       + u"Ярлык не записан: сначала исправьте q.txt."_s;
        return result;
    }
    // Students start the test as themselves: each folder on the way and q.txt
    // must be open to them, else the entry would only show them an error.
    if (allUsers) {
        if (const QString why = platform::othersReadRefusal(qtxt); !why.isEmpty())
            return failure(u"ученики не смогут начать тест в папке "_s + shown(folder) + u":\n"_s + why
                           + u"\nЯрлык для всех учётных записей не записан."_s);
    }
    // The path found now is stored in the entry, so an entry made before the program moved keeps
    // the old path until it is made again.
    const QString program = quizProgram();
    if (program.isEmpty())
        return failure(u"не найдена программа itogtest; ярлык не записан."_s);
    if (const QString why = platform::shortcutProgramRefusal(program); !why.isEmpty())
        return failure(u"путь программы itogtest "_s + shown(program) + u" не годится для ярлыка: "_s + why
                       + u"; ярлык не записан."_s);

    // Path, questions and replaced are copied before ok is tested, so a failed write also tells
    // the caller which file it concerned.
    const platform::ShortcutChange made = platform::writeMenuShortcut(shortcut(folder, className, program), allUsers);
    Result result;
    result.path = made.path;
    result.questions = read.bytes;
    result.replaced = made.replaced;
    if (!made.ok) {
        result.message = u"не удаётся записать ярлык "_s + shown(made.path) + u": "_s + made.reason
                       + u"; ярлык не записан."_s;
        return result;
    }
    result.status = Status::Done;
    result.message = u"Ярлык «"_s + menuName(className) + (made.replaced ? u"» заменён: "_s : u"» записан: "_s)
                   + QDir::toNativeSeparators(made.path) + u"\nОн запускает тест в папке "_s + shown(folder) + u'.'
                   + (allUsers ? u"\nЕго видят в меню все учётные записи этого компьютера."_s
                               : u"\nЕго видит в меню только эта учётная запись."_s);
    return result;
}

// Looks at neither the folder nor q.txt, so an entry can be taken away after its folder is gone.
// Folder and class must be spelled as when it was made: "/q" and "/q/" hash differently and give
// different ids.
Result removeClassEntry(const QString &folder, const QString &className, bool allUsers)
{
    if (const QString why = namesRefusal(folder, className, u"удалён"_s); !why.isEmpty())
        return failure(why);
    if (allUsers) {
        if (const QString why = platform::allUsersRefusal(); !why.isEmpty())
            return failure(why + u"; ярлык не удалён."_s);
    }
    const platform::ShortcutChange removed = platform::removeMenuShortcut(entryId(folder, className), allUsers);
    Result result;
    result.path = removed.path;
    result.replaced = removed.replaced;
    const QString name = menuName(className);
    if (!removed.ok) {
        result.message = u"не удаётся удалить "_s + shown(removed.path) + u": "_s + removed.reason;
        return result;
    }
    result.status = Status::Done;
    result.message = removed.replaced
                       ? u"Ярлык «"_s + name + u"» убран: "_s + QDir::toNativeSeparators(removed.path)
                       : u"Ярлыка «"_s + name + u"» для папки "_s + shown(folder) + u" нет, убирать нечего ("_s
                             + QDir::toNativeSeparators(removed.path) + u")."_s;
    return result;
}

QList<Entry> classEntries()
{
    QList<Entry> entries;
    const QString prefix = menuName(QString());
    for (const bool allUsers : {false, true}) {
        for (const platform::MenuShortcut &s : platform::menuShortcuts(kIdPrefix, allUsers)) {
            // Only what this program made: the id is the one its folder and class give.
            if (!s.localName.startsWith(prefix))
                continue;
            const QString className = s.localName.mid(prefix.size());
            // An entry whose folder or name was edited afterwards gives another id and is passed
            // over. What is listed can therefore be handed to removeClassEntry, which arrives at
            // the same id.
            if (entryId(s.workingFolder, className) != s.id)
                continue;
            entries.append({s.workingFolder, className, s.path, allUsers});
        }
    }
    return entries;
}

}  // namespace classentry
