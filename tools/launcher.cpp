#include "launcher.h"

#include "logic/wording.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace launcher {
namespace {

// Russian letters а to я in Latin letters, for a file name a teacher can read.
constexpr const char *kLatin[32] = {"a", "b",  "v",  "g",  "d",    "e", "zh", "z", "i", "y", "k",
                                    "l", "m",  "n",  "o",  "p",    "r", "s",  "t", "u", "f", "kh",
                                    "ts", "ch", "sh", "shch", "", "y", "", "e", "yu", "ya"};

// Control characters and line breaks would end a line of the entry early.
QString lineBreaking(const QString &text)
{
    for (const QChar c : text) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return u"в нём управляющий символ (%1)"_s.arg(qfile::wording::codePoint(c.unicode()));
    }
    // A wrongly encoded argument comes in with replacement characters.
    if (!text.isValidUtf16() || text.contains(QChar::ReplacementCharacter))
        return u"он не в кодировке UTF-8"_s;
    return {};
}

// A value of type string or localestring: the one escape it needs is the
// backslash's, as line breaks never get this far.
QString escaped(const QString &value)
{
    QString text = value;
    return text.replace(u'\\', u"\\\\"_s);
}

// The program as the one argument of Exec: quoted when it holds anything but
// the plainest characters, with " ` $ \ escaped inside the quotes. A program
// path with % is refused before it gets here.
QString execArgument(const QString &program)
{
    static const QRegularExpression plain(u"^[-A-Za-z0-9_./+]+$"_s);
    if (plain.match(program).hasMatch())
        return program;
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

}  // namespace

QString classRefusal(const QString &className)
{
    if (className.isEmpty())
        return u"название класса пусто"_s;
    const QString why = lineBreaking(className);
    return why.isEmpty() ? QString() : u"название класса не годится: "_s + why;
}

QString folderRefusal(const QString &folder)
{
    const QString why = lineBreaking(folder);
    return why.isEmpty() ? QString() : u"имя папки не годится для ярлыка: "_s + why;
}

QString programRefusal(const QString &program)
{
    if (program.isEmpty())
        return u"не найдена программа itogtest"_s;
    // A "%%" for "%" is what the format asks, yet GLib's menus then look for
    // a program of that name and drop the entry.
    const QString why = program.contains(u'%') ? u"в нём знак %"_s : lineBreaking(program);
    return why.isEmpty() ? QString() : u"путь программы itogtest «%1» не годится для ярлыка: %2"_s.arg(program, why);
}

QString menuName(const QString &className)
{
    return u"Итоговый тест — "_s + className;
}

QString fileName(const QString &folder, const QString &className)
{
    QString readable;
    for (const QChar c : className.toLower()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            readable += c;
        else if (u >= u'а' && u <= u'я')
            readable += QLatin1StringView(kLatin[u - u'а']);
        else if (u == u'ё')
            readable += u'e';
    }
    const QByteArray hash = QCryptographicHash::hash((folder + QChar(0) + className).toUtf8(),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(12);
    return u"itogtest-"_s + (readable.isEmpty() ? QString() : readable.left(32) + u'-')
         + QString::fromLatin1(hash) + u".desktop"_s;
}

QString entryText(const QString &folder, const QString &className, const QString &program)
{
    const QString name = escaped(className);
    QStringList lines = {
        u"[Desktop Entry]"_s,
        u"Type=Application"_s,
        u"Version=1.4"_s,
        u"Name=Final test — "_s + name,
        u"Name[ru]="_s + escaped(menuName(className)),
        u"Comment=A final test of ten multiple-choice questions, class "_s + name,
        u"Comment[ru]=Итоговый тест из десяти вопросов для класса "_s + name,
        u"TryExec="_s + escaped(program),
        u"Exec="_s + escaped(execArgument(program)),
        u"Path="_s + escaped(folder),
        u"Icon=itogtest"_s,
        u"Terminal=false"_s,
        u"Categories=Education;Qt;"_s,
    };
    return lines.join(u'\n') + u'\n';
}

QString userFolder()
{
    // A relative XDG_DATA_HOME is no setting at all.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString base = QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + u"/.local/share"_s;
    return QDir::cleanPath(base + u"/applications"_s);
}

QString systemFolder()
{
    return u"/usr/local/share/applications"_s;
}

QString quizProgram()
{
    const QFileInfo beside(QCoreApplication::applicationDirPath() + u"/itogtest"_s);
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(u"itogtest"_s);
}

}  // namespace launcher
