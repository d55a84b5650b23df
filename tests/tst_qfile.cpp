// SPDX-License-Identifier: MIT
#include "platform/text/codepage.h"
#include "qfixture.h"
#include "logic/questioncheck.h"
#include "logic/questiontext.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The text form of fixture::numbered: question n is "Вопрос n", its variants
// "Ответ n.k", its letter letters[n - 1]. One line a string, blocks apart.
QStringList numberedLines(const QString &letters)
{
    // The separator goes in front of each block except the first, so a block takes seven lines
    // counting its blank one and the list ends on an answer line. Ten letters give 69 lines.
    // lineOf depends on exactly this spacing.
    QStringList lines;
    for (qsizetype n = 1; n <= letters.size(); ++n) {
        if (n > 1)
            lines << QString();
        lines << u"Вопрос: Вопрос %1"_s.arg(n);
        // Code point 0x0410 is the Cyrillic А, so k = 1 to 4 gives А, Б, В and Г. They look like
        // Latin letters in part, and building them from the code point keeps a Latin one from
        // slipping in.
        for (int k = 1; k <= 4; ++k)
            lines << u"%1) Ответ %2.%3"_s.arg(QChar(char16_t(0x0410 + k - 1))).arg(n).arg(k);
        lines << u"Ответ: "_s + letters.at(n - 1);
    }
    return lines;
}

QByteArray utf8(const QStringList &lines)
{
    // join puts a line feed between lines only, so the last one is added here. A text cut down
    // with mid() or changed by a row of buildRefuses_data therefore still ends in a complete line.
    return lines.join(u'\n').toUtf8() + '\n';
}

// The lines as a text saved in code page 1251; every character must be in it.
QByteArray cp1251(const QStringList &lines, const char *lineEnd = "\n")
{
    QByteArray bytes;
    for (const QString &line : lines) {
        for (const QChar c : line)
            bytes += char(*platform::cp1251::fromUnicode(c));
        // The last line gets its ending too. Passing "" with a list of one line gives the bare
        // bytes of a fragment, which buildReadsTheEncoding_data splices into a UTF-8 text without
        // adding a line break.
        bytes += lineEnd;
    }
    return bytes;
}

// Standard error's lines, blank ones dropped.
QStringList linesOf(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// Each line contains its part, and there are as many lines as parts.
void compareLines(const QStringList &lines, const QStringList &parts)
{
    // The sizes are compared first, so lines.at(i) stays in range below. A failing QVERIFY2
    // returns from this helper only: the test is marked as failed, but its caller goes on to the
    // next statement. The whole output is the failure message, as one line alone rarely explains a
    // wrong count.
    const QString all = lines.join(u'\n');
    QVERIFY2(lines.size() == parts.size(), qPrintable(all));
    for (qsizetype i = 0; i < parts.size(); ++i)
        QVERIFY2(lines.at(i).contains(parts.at(i)), qPrintable(all));
}

// In numberedLines, block n starts at line 7n - 6: its question, then the
// variants "А" to "Г", then the letter at line 7n - 1.
int lineOf(int n, int field)
{
    // Lines count from 1, as the messages of build do. lineOf(3, 4) is 7 * 3 - 6 + 4 = 19, the
    // variant Г of question 3. An index into the QStringList is one less, hence the "- 1" where a
    // test replaces a line in place.
    return 7 * n - 6 + field;
}

// Gives QVERIFY2 something to print: a test that expects no problems shows each one with its line
// when it fails.
QString joined(const QList<questions::Problem> &problems)
{
    QStringList lines;
    for (const questions::Problem &p : problems)
        lines << u"%1: %2"_s.arg(p.line).arg(p.message);
    return lines.join(u'\n');
}

// Keeps the order of the findings, which check() relies on when it compares them one by one with
// the expected parts.
QStringList described(const QList<questions::Finding> &findings)
{
    QStringList lines;
    for (const questions::Finding &f : findings)
        lines << questions::describe(f);
    return lines;
}

using fixture::Run;

// The environment of the test, with a runtime folder of its own so that Qt
// has nothing to say about a missing one on standard error.
QProcessEnvironment testEnvironment()
{
    // Static, so the folder is made on the first call and lives until the program ends; a local
    // one would be deleted on return and leave its path pointing at nothing. QTemporaryDir gives
    // access to its owner only, which Qt also expects of a runtime folder. Tests compare standard
    // error line by line, so a stray Qt warning there would fail them.
    static const QTemporaryDir runtime;
    // Each call returns a fresh copy, so a test may remove or insert variables without touching
    // the runs of the others.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    return env;
}

// The real itogtest-qfile binary, run in dir.
Run runQfile(const QStringList &args, const QString &dir,
             const QProcessEnvironment &environment = testEnvironment())
{
    // QFILE_BINARY has to be defined by the build as a string literal, since QStringLiteral works
    // on literals only. Because the program runs in dir, the tests pass plain file names and
    // expect the same plain names back in the messages.
    return fixture::run(QStringLiteral(QFILE_BINARY), args, dir, environment);
}

using fixture::writeFile;

using fixture::readFile;

QStringList entries(const QString &dir)
{
    // Hidden entries are listed so that a temporary file left under a dotted name shows up as
    // well. Sorting by name lets two listings be compared as lists.
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                               QDir::Name);
}

QByteArray tenNumbered()
{
    // The reference file of most tests: ten records of 456 bytes, 4560 in all. The letters are the
    // same as in the numberedLines calls of the build tests, so building that text has to give
    // exactly these bytes. Change the letters in one place and the others must follow.
    return fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
}

// Ten questions as a teacher writes them. The test window cuts off five of
// them: the questions 2, 5 and 8 and the variants 3 В, 5 Г and 9 В.
QList<fixture::Question> realistic()
{
    // The order and the wording matter beyond this function. fitWarnings_data lists the six texts
    // that are cut off by question and field, and fitWarningsWithoutADisplay counts one output
    // line for each. Any edit that changes the width of a text may need both brought into line.
    return {
        {u"Какая река самая длинная в Европе?"_s, {u"Дунай"_s, u"Волга"_s, u"Днепр"_s, u"Урал"_s}, u"Б"_s},
        {u"Какой химический элемент обозначается в таблице Менделеева символом Fe?"_s,
         {u"Фтор"_s, u"Железо"_s, u"Фосфор"_s, u"Франций"_s}, u"Б"_s},
        {u"Кто написал роман-эпопею «Война и мир»?"_s,
         {u"Фёдор Достоевский"_s, u"Лев Толстой"_s, u"Иван Сергеевич Тургенев, автор «Записок охотника»"_s,
          u"Антон Чехов"_s},
         u"Б"_s},
        {u"Сколько сантиметров в одном метре?"_s, {u"10"_s, u"100"_s, u"1000"_s, u"10 000"_s}, u"Б"_s},
        {u"В каком году началась Великая Отечественная война Советского Союза против фашистской Германии?"_s,
         {u"В 1939 году"_s, u"В 1941 году"_s, u"В 1943 году"_s, u"Ни в одном из этих лет война ещё не начиналась"_s},
         u"Б"_s},
        {u"Какая планета ближе всех к Солнцу?"_s, {u"Венера"_s, u"Марс"_s, u"Меркурий"_s, u"Земля"_s}, u"В"_s},
        {u"Как называется самая высокая гора на Земле?"_s,
         {u"Эльбрус"_s, u"Эверест (Джомолунгма)"_s, u"Монблан"_s, u"Килиманджаро"_s}, u"Б"_s},
        {u"Какое из перечисленных ниже слов является наречием, а не прилагательным или глаголом?"_s,
         {u"Быстрый"_s, u"Бежать"_s, u"Быстро"_s, u"Скорость"_s}, u"В"_s},
        {u"Чему равна сумма углов треугольника?"_s,
         {u"90 градусам"_s, u"180 градусам"_s, u"Ответ на этот вопрос зависит от вида треугольника"_s,
          u"360 градусам"_s},
         u"Б"_s},
        {u"Кто первым полетел в космос?"_s,
         {u"Юрий Гагарин"_s, u"Герман Титов"_s, u"Валентина Терешкова"_s, u"Алексей Леонов"_s}, u"А"_s},
    };
}

// The text form of questions, one block of six lines each, blocks apart, so
// that field f of question n stands at lineOf(n, f).
QStringList textForm(const QList<fixture::Question> &questions)
{
    QStringList lines;
    for (const fixture::Question &q : questions) {
        // An empty list means the first question, which gets no separator. Each further block
        // starts after one blank line, the same spacing as in numberedLines.
        if (!lines.isEmpty())
            lines << QString();
        lines << u"Вопрос: "_s + q.tekst;
        // Here k counts from 0, as it also indexes the variants, so a question needs at least four
        // of them. Both values go into one arg() call, which fills the two places at once: a "%1"
        // inside a variant would stay as it is.
        for (int k = 0; k < 4; ++k)
            lines << u"%1) %2"_s.arg(QChar(char16_t(0x0410 + k)), q.variants.at(k));
        lines << u"Ответ: "_s + q.letter;
    }
    return lines;
}

// "вопрос 5, вариант «Г»" for field 4 of question 5.
QString fieldOf(int n, int field)
{
    // Field 0 is the question text and 1 to 4 are the variants, so field 4 gives 0x0410 + 3, the
    // letter Г. The answer line, field 5 of lineOf, has no name here and must not be passed.
    return field == 0 ? u"вопрос %1, текст вопроса"_s.arg(n)
                      : u"вопрос %1, вариант «%2»"_s.arg(n).arg(QChar(char16_t(0x0410 + field - 1)));
}

}  // namespace

// Tests the question file from two sides: questions::check, dump and build called directly, and
// the real program run in a temporary folder of its own. Qt Test pairs a slot X with X_data, runs
// X once for each row, and QFETCH takes a column by the exact name and type given to addColumn. A
// record is 456 bytes: the question text at 0 to 254, four variants of 50 bytes from 255, 305, 355
// and 405, and the answer letter at 455. The offsets written out in the tests all come from this
// layout.
class TstQfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every well-formed q.txt comes back byte for byte from its dump.
    void dumpThenBuildGivesTheSameBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << tenNumbered();

        // This row leaves no padding anywhere, so a text that loses or gains one character on the
        // way through the dump shows up in the bytes.
        QList<fixture::Question> full = fixture::numbered(u"ГВБАГВБАГВ"_s);
        const QString pangram = u"Съешь же ещё этих мягких французских булок, да выпей чаю. "_s;
        for (fixture::Question &q : full) {
            // The pangram has 58 characters, so five copies give 290, enough to cut 254 from. With
            // the question mark that makes 255, a full field. The last character is no space, so
            // it cannot be mistaken for padding.
            q.tekst = pangram.repeated(5).left(254) + u'?';
            for (QString &v : q.variants)
                v = u"«Ёлка» — №1; "_s.repeated(4).left(49) + u'!';
        }
        QTest::newRow("every field full") << fixture::file(full);

        QList<fixture::Question> spaced = fixture::numbered(u"АБВГАБВГАБ"_s);
        // Spaces at the start of a field have to survive the dump, while those at the end are the
        // same bytes as the padding and come back by themselves. The last variant is one space and
        // 49 letters, which fills its 50 bytes exactly.
        spaced[0] = {u"  Два пробела в начале, три   внутри и два в конце  "_s,
                     {u" один в начале"_s, u"внутри  два"_s, u"в конце "_s,
                      u" "_s + QString(u'ж').repeated(49)},
                     u"В"_s};
        // One space and 254 letters make 255: a leading space in a field that has no room left for
        // anything more.
        spaced[9].tekst = u" "_s + QString(u'ы').repeated(254);
        QTest::newRow("leading, inner and trailing spaces") << fixture::file(spaced);

        // Every byte but 0x98 in one full question text, control bytes at the
        // start of fields, a space before a tab.
        QByteArray bytes = tenNumbered();
        // 256 byte values without 0x98 are 255 bytes, just the length of a question text. 0x98 is
        // left out because code page 1251 gives it no character, so a text form has no way to
        // carry it back.
        QByteArray all;
        for (int b = 0; b < 256; ++b) {
            if (b != 0x98)
                all += char(b);
        }
        QCOMPARE(all.size(), 255);
        // Each replacement puts in as many bytes as it takes out. A different length would shift
        // all later records, and the size check at the start of the test would fail.
        bytes.replace(0, 255, all);
        // 456 + 255 is the start of variant А of question 2. The eight bytes are a tab, 0x01, a
        // space, x, 0x7F, a line feed, a carriage return and an exclamation mark, so control bytes
        // stand at the very start of the field and a line break inside it.
        bytes.replace(456 + 255, 8, "\t\x01 x\x7f\n\r!");
        // 912 + 305 is the start of variant Б of question 3. A leading space followed by a tab
        // checks that the two are marked separately and in the right order; the space at the end
        // merges with the padding.
        bytes.replace(912 + 305, 4, " \tx ");
        QTest::newRow("every byte but 0x98") << bytes;
    }

    void dumpThenBuildGivesTheSameBytes()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(bytes.size(), 4560);
        // The input has to be well formed by check's own measure first, or a difference after the
        // round trip would say nothing about dump and build. Control bytes are no finding of
        // check, which is why the last row passes here.
        QVERIFY2(questions::check(bytes).isEmpty(), qPrintable(described(questions::check(bytes)).join(u'\n')));
        const QString text = questions::dump(bytes);
        // The dump goes through UTF-8, the form in which it would be saved to a file. Whatever
        // comment lines dump adds have to be skipped by build, or problems would not be empty.
        const questions::BuildResult rebuilt = questions::build(text.toUtf8());
        QVERIFY2(rebuilt.problems.isEmpty(), qPrintable(joined(rebuilt.problems)));
        QCOMPARE(rebuilt.bytes, bytes);
    }

    void dumpMarksWhatAnEditorWouldLose()
    {
        QList<fixture::Question> questions = fixture::numbered(u"АБВГАБВГАБ"_s);
        // Covers each kind of space in turn: two leading ones that need marks, a double one inside
        // that stays as typed, and two trailing ones that the dump drops. The tab at the start of
        // the second variant must be marked, as build strips a bare tab around a text.
        questions[0] = {u"  слева"_s, {u"внутри  два  "_s, u"\tтаб"_s, u"x"_s, u"y"_s}, u"В"_s};
        QByteArray bytes = fixture::file(questions);
        // The second byte of variant А of question 2, so the т of "Ответ 2.1" is lost. The dump
        // shows U+FFFD in its place, and the warning counts positions in the field from 1, hence
        // position 2.
        bytes[456 + 255 + 1] = '\x98';
        const QStringList lines = questions::dump(bytes).split(u'\n');
        QVERIFY(lines.contains(u"Вопрос: ␣␣слева"_s));
        QVERIFY(lines.contains(u"А) внутри  два"_s));
        QVERIFY(lines.contains(u"Б) ␉таб"_s));
        QVERIFY(lines.contains(u"Ответ: В"_s));
        QVERIFY(lines.contains(u"А) О�вет 2.1"_s));
        QVERIFY(lines.contains(u"# внимание: вопрос 2, вариант «А»: байт 0x98 (позиция 2 поля) не "
                               u"означает никакого знака, и тест покажет на его месте непонятный значок"_s));
        // Many editors strip spaces at line ends, so a dump must not depend on them. This covers
        // every line, the variant with two trailing spaces included.
        for (const QString &line : lines)
            QVERIFY2(!line.endsWith(u' '), qPrintable(line));
    }

    // What a teacher may write: comments, indents, CRLF, a byte order mark,
    // tabs and spaces around texts, variants in any order, marks for spaces
    // and control bytes.
    void buildReadsTheFormat()
    {
        QStringList lines = numberedLines(u"АБВГАБВГАБ"_s);
        // Takes out block 1 together with the blank line after it. The twelve lines of first stand
        // in their place, so everything from question 2 on moves down by five lines.
        lines.erase(lines.begin(), lines.begin() + 7);
        const QStringList first = {
            u"# Итоговый тест"_s,
            u"   # комментарий с отступом"_s,
            u""_s,
            u"Вопрос:   Столица   России?   \r"_s,
            u"Г) Казань"_s,
            u"  А) Москва"_s,
            u"# комментарий внутри блока"_s,
            u"Б)\tПетербург\t"_s,
            u"В) ␣␣Новгород␣"_s,
            u"Ответ:  А  "_s,
            u""_s,
            u""_s,
        };
        lines = first + lines;
        lines[lineOf(3, 3) + 4] = u"В) a␉b␡ #не комментарий"_s;

        QList<fixture::Question> expected = fixture::numbered(u"АБВГАБВГАБ"_s);
        // Plain spaces, tabs and the carriage return around a text are dropped, runs of spaces
        // inside it are kept, and each ␣ becomes a real space. The variants land by their letter:
        // Казань is written first in the text but takes the fourth place.
        expected[0] = {u"Столица   России?"_s,
                       {u"Москва"_s, u"Петербург"_s, u"  Новгород "_s, u"Казань"_s},
                       u"А"_s};
        // The marks ␉ and ␡ turn into the bytes 0x09 and 0x7F. A # starts a comment only as the
        // first visible character of a line, so here it belongs to the text.
        expected[2].variants[2] = u"a\tb\x7f #не комментарий"_s;

        // The three bytes are the UTF-8 byte order mark. If it were taken as part of the first
        // line, that line would no longer begin with # and would be refused.
        const questions::BuildResult result = questions::build("\xEF\xBB\xBF" + utf8(lines));
        QVERIFY2(result.problems.isEmpty(), qPrintable(joined(result.problems)));
        QCOMPARE(result.bytes, fixture::file(expected));
    }

    // Each refusal names its line; the binary writes nothing and leaves an
    // existing q.txt as it was.
    void buildRefuses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        const QStringList base = numberedLines(u"АБВГАБВГАБ"_s);
        // Line numbers are 1-based as in the messages, list indexes are 0-based, hence the "- 1"
        // in all three helpers. Each helper changes a copy, so the rows do not affect one another.
        const auto with = [&](int line, const QString &text) {
            QStringList lines = base;
            lines[line - 1] = text;
            return utf8(lines);
        };
        // The new line takes the number "before", and that line and all after it move down by one.
        // A row that names a line further down would have to add 1.
        const auto inserted = [&](int before, const QString &text) {
            QStringList lines = base;
            lines.insert(before - 1, text);
            return utf8(lines);
        };
        // Lines after the removed one move up by one. The rows below report the question line of
        // the same block, which stands before the gap and keeps its number.
        const auto without = [&](int line) {
            QStringList lines = base;
            lines.removeAt(line - 1);
            return utf8(lines);
        };

        // Lengths count characters, not the bytes of the text: 256 letters Я take 512 bytes in
        // UTF-8 but 256 in the field. The expected messages also pin the Russian number forms,
        // "256 знаков" here and "51 знак" in the next row.
        QTest::newRow("question of 256") << with(lineOf(2, 0), u"Вопрос: "_s + QString(u'Я').repeated(256))
                                         << lineOf(2, 0) << u"текст вопроса не помещается в поле: 256 знаков, а в поле 255"_s;
        QTest::newRow("variant of 51") << with(lineOf(3, 1), u"А) "_s + QString(u'ё').repeated(51))
                                       << lineOf(3, 1) << u"вариант «А» не помещается в поле: 51 знак, а в поле 50"_s;
        // The mark ␣ stands for one real space, so with 50 letters the text is 51 characters long
        // and no longer fits. Counting only the visible letters would let it through.
        QTest::newRow("marked space counts") << with(lineOf(3, 4), u"Г) ␣"_s + QString(u'ж').repeated(50))
                                             << lineOf(3, 4) << u"51 знак, а в поле 50"_s;
        // Positions count from 1 over the whole line, label included: Б, the bracket, a space and
        // x come first, so ² is at 5.
        QTest::newRow("not in code page") << with(lineOf(4, 2), u"Б) x² = 4"_s)
                                          << lineOf(4, 2) << u"вариант «Б»: знак ² тест показать не может — напишите ^2 (позиция 5)"_s;
        // Several characters in one line give a single message. Each one with a replacement gets
        // its own advice, and ☃, which has none, falls under the general advice at the end. The
        // positions are in the order of the line: 6, 10, 12 and 15.
        QTest::newRow("not in code page, each its own advice")
            << with(lineOf(4, 2), u"Б) a − b ≤ √c ☃"_s) << lineOf(4, 2)
            << u"знаки −, ≤, √, ☃ тест показать не может — напишите - вместо −, <= вместо ≤, «корень из » вместо √, "
               u"а остальное замените обычными буквами, цифрами или знаками (позиции 6, 10, 12, 15)"_s;
        // The emoji takes two UTF-16 units but counts as one position. It is at 9, and √ is at 13;
        // counted in QChar units √ would be at 14.
        QTest::newRow("outside the plane") << with(lineOf(4, 0), u"Вопрос: 😀 и √?"_s)
                                           << lineOf(4, 0)
                                           << u"текст вопроса: знаки 😀, √ тест показать не может — напишите «корень из » "
                                              u"вместо √, а остальное замените обычными буквами, цифрами или знаками "
                                              u"(позиции 9, 13)"_s;
        QTest::newRow("raw tab inside") << with(lineOf(5, 3), u"В) a\tb"_s)
                                        << lineOf(5, 3) << u"знак табуляции в позиции 5"_s;
        QTest::newRow("raw control character inside") << with(lineOf(5, 3), u"В) a\u0007b"_s)
                                                      << lineOf(5, 3) << u"невидимый управляющий знак в позиции 5"_s;
        // After the bracket there are only plain spaces, which are stripped, so nothing is left.
        // The next row gets the same verdict with marked spaces: they are kept as characters, but
        // a field of spaces shows nothing in the test.
        QTest::newRow("empty variant") << with(lineOf(5, 4), u"Г)   "_s)
                                       << lineOf(5, 4) << u"вариант «Г»: пусто"_s;
        QTest::newRow("question of marked spaces") << with(lineOf(6, 0), u"Вопрос: ␣␣"_s)
                                                   << lineOf(6, 0) << u"текст вопроса: пусто"_s;
        // What is absent has no line of its own, so the problem is reported at the question line
        // of the block. The same goes for the missing answer below.
        QTest::newRow("missing variant") << without(lineOf(6, 3))
                                         << lineOf(6, 0) << u"у вопроса 6 нет варианта «В)»"_s;
        // The inserted line is reported, not the one that was there first. The earlier Б stands
        // above the insertion, so its number in the message is unchanged.
        QTest::newRow("repeated variant") << inserted(lineOf(7, 3), u"Б) ещё раз"_s)
                                          << lineOf(7, 3) << u"вариант «Б)» повторяется: он уже есть в строке %1"_s.arg(lineOf(7, 2));
        QTest::newRow("missing answer") << without(lineOf(7, 5))
                                        << lineOf(7, 0) << u"у вопроса 7 нет строки «Ответ: …»"_s;
        QTest::newRow("repeated answer") << inserted(lineOf(8, 0) - 1, u"Ответ: Г"_s)
                                         << lineOf(8, 0) - 1 << u"второй «Ответ:» у одного вопроса: он уже есть в строке %1"_s.arg(lineOf(7, 5));
        QTest::newRow("Latin A") << with(lineOf(1, 5), u"Ответ: A"_s)
                                 << lineOf(1, 5) << u"буква ответа: «A» — латинская буква; нужна русская заглавная «А»"_s;
        // Latin B has two likely meanings: the second letter of its alphabet, which is Б, or the
        // look-alike В. The message has to offer both and not pick one.
        QTest::newRow("Latin B") << with(lineOf(2, 5), u"Ответ: B"_s)
                                 << lineOf(2, 5) << u"латинская буква; если это второй вариант, нужна русская «Б», если третий — русская «В»"_s;
        QTest::newRow("Latin H") << with(lineOf(3, 5), u"Ответ: H"_s)
                                 << lineOf(3, 5) << u"латинская буква, похожая на русскую «Н»"_s;
        QTest::newRow("small Latin a") << with(lineOf(3, 5), u"Ответ: a"_s)
                                       << lineOf(3, 5) << u"латинская строчная буква; нужна русская заглавная «А»"_s;
        QTest::newRow("small letter") << with(lineOf(4, 5), u"Ответ: г"_s)
                                      << lineOf(4, 5) << u"«г» — строчная буква; нужна заглавная «Г»"_s;
        QTest::newRow("digit") << with(lineOf(5, 5), u"Ответ: 2"_s)
                               << lineOf(5, 5) << u"цифра; второй вариант обозначается буквой «Б»"_s;
        QTest::newRow("fifth letter") << with(lineOf(6, 5), u"Ответ: Д"_s)
                                      << lineOf(6, 5) << u"«Д» — не буква варианта"_s;
        QTest::newRow("no letter") << with(lineOf(7, 5), u"Ответ:"_s)
                                   << lineOf(7, 5) << u"буква ответа: не указана"_s;
        QTest::newRow("letter and text") << with(lineOf(8, 5), u"Ответ: В) Днепр"_s)
                                         << lineOf(8, 5) << u"после «В» лишнее: «) Днепр»"_s;
        QTest::newRow("variant before any question") << inserted(1, u"А) рано"_s)
                                                     << 1 << u"«А)» стоит до первой строки «Вопрос:»"_s;
        QTest::newRow("text on two lines") << inserted(lineOf(9, 1), u"продолжение вопроса"_s)
                                           << lineOf(9, 1) << u"непонятная строка"_s;
        // The label here is a Latin A, which looks the same as the Cyrillic one on screen. The
        // message therefore has to say which alphabet it is from.
        QTest::newRow("Latin label") << with(lineOf(9, 1), u"A) Ответ 9.1"_s)
                                     << lineOf(9, 1) << u"метка варианта «A)»: «A» — латинская буква"_s;
        QTest::newRow("small label") << with(lineOf(9, 5), u"ответ: Б"_s)
                                     << lineOf(9, 5) << u"«ответ:» — похоже на метку «Ответ:»"_s;
        QByteArray latin1 = with(lineOf(10, 2), u"Б) Ответ 10.2"_s);
        // "10.2" occurs only once in the text, so one line is hit. 0xE0 opens a sequence of three
        // bytes in UTF-8 and 0xE1 cannot continue it, so the line is not valid, while all the
        // others still are.
        latin1.replace("10.2", "\xE0\xE1");
        QTest::newRow("not UTF-8") << latin1 << lineOf(10, 2) << u"строка не в кодировке UTF-8"_s;
        // lineOf(9, 5) is 62, and the first 62 lines end with the answer of question 9. A count
        // that is too low is reported at that last line, one that is too high at the line where
        // question 11 starts, as the next row shows.
        QTest::newRow("nine questions") << utf8(base.mid(0, lineOf(9, 5)))
                                        << lineOf(9, 5) << u"в файле 9 вопросов, а нужно ровно 10"_s;
        QTest::newRow("eleven questions") << utf8(numberedLines(u"АБВГАБВГАБВ"_s))
                                          << lineOf(11, 0) << u"здесь начинается 11-й вопрос, а в тесте их ровно 10 (всего в файле 11)"_s;
        QTest::newRow("empty file") << QByteArray() << 1 << u"в файле нет ни одного вопроса"_s;
    }

    void buildRefuses()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, message);

        const questions::BuildResult result = questions::build(text);
        // A refusal must give no bytes at all, not the questions that were read before the
        // mistake.
        QVERIFY(result.bytes.isEmpty());
        // One mistake may bring further problems along, so it is enough that some problem has both
        // the line and the text. mistypedLabelIsOneError is the stricter test that allows only
        // one.
        const bool found = std::any_of(result.problems.begin(), result.problems.end(),
                                       [&](const questions::Problem &p) {
                                           return p.line == line && p.message.contains(message);
                                       });
        QVERIFY2(found, qPrintable(joined(result.problems)));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray old = "the previous q.txt";
        writeFile(dir.filePath(u"q.txt"_s), old);
        writeFile(dir.filePath(u"вопросы.txt"_s), text);
        // Listed before the run and compared after it, so a temporary file left behind by a
        // refused build is noticed. The content of the old q.txt is compared separately, since the
        // names alone would not show an overwrite.
        const QStringList before = entries(dir.path());
        // The same text now goes through the program, which has to give the line number and the
        // file name on standard error, end with status 1 and state that q.txt was left alone.
        const Run run = runQfile({u"build"_s, u"вопросы.txt"_s, u"-o"_s, u"q.txt"_s}, dir.path());
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(u"вопросы.txt, строка %1: "_s.arg(line)), qPrintable(run.err));
        QVERIFY2(run.err.contains(u"Файл «q.txt» не записан и не изменён"_s), qPrintable(run.err));
        QCOMPARE(readFile(dir.filePath(u"q.txt"_s)), old);
        QCOMPARE(entries(dir.path()), before);
    }

    // A text saved in code page 1251 builds the same q.txt as its UTF-8
    // original, with one note; a text in neither encoding is one error, not
    // one a line.
    void buildReadsTheEncoding_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");  // the q.txt written; empty when refused
        QTest::addColumn<QStringList>("errors");   // standard error, a part of each line
        const QString note = u"вопросы.txt: файл прочитан в кодировке Windows-1251, а не UTF-8"_s;
        const QString refused = u"Файл «q.txt» не записан и не изменён: 1 ошибка."_s;
        const QStringList base = numberedLines(u"АБВГАБВГАБ"_s);

        QTest::newRow("UTF-8") << utf8(base) << tenNumbered() << QStringList();
        QTest::newRow("code page 1251") << cp1251(base) << tenNumbered() << QStringList{note};

        // The letters and marks of the code page beyond ASCII, CRLF line ends.
        QStringList marks = base;
        // The line put in front moves everything down by one. That is why the two assignments
        // below use lineOf without "- 1": lineOf(2, 0) is 8, and index 8 is now the question line
        // of block 2.
        marks.prepend(u"# Итоговый тест — «ёлки», №\u00A07"_s);
        marks[lineOf(2, 0)] = u"Вопрос: Ёлка или ёж? Кто «колючее» — №\u00A01…"_s;
        marks[lineOf(2, 3)] = u"В) Ёж"_s;
        // The expected bytes come from building the same text in UTF-8, so the row checks that
        // both encodings lead to one result. The two checks after it make sure that this build
        // succeeded and that the changed lines really reached the file; otherwise the comparison
        // could pass on the wrong grounds.
        const QByteArray marksBuilt = questions::build(utf8(marks)).bytes;
        QVERIFY(!marksBuilt.isEmpty());
        QVERIFY(marksBuilt != tenNumbered());
        QTest::newRow("code page 1251, CRLF, ё, «», №") << cp1251(marks, "\r\n") << marksBuilt
                                                       << QStringList{note};

        QStringList wrong = base;
        wrong[lineOf(4, 5) - 1] = u"Ответ: Д"_s;
        // Lines are still numbered and checked as usual after the change of encoding. The note
        // comes first, then the one mistake, then the refusal.
        QTest::newRow("code page 1251 with a mistake")
            << cp1251(wrong) << QByteArray()
            << QStringList{note, u"вопросы.txt, строка %1: буква ответа: «Д»"_s.arg(lineOf(4, 5)), refused};

        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        // The byte order mark FF FE comes first. In UTF-16 each ASCII character carries a zero
        // byte, so judged line by line the file would give a flood of errors; one message for the
        // whole file is expected.
        const QByteArray wide = utf16(base.join(u'\n'));
        QTest::newRow("UTF-16") << wide << QByteArray()
                                << QStringList{u"строка 1: файл сохранён в кодировке UTF-16, а нужна UTF-8"_s, refused};

        QStringList pasted = base;
        pasted[lineOf(10, 2) - 1] = u"Б) Ответ 10.2 (из текста в 1251)"_s;
        QByteArray mixed = utf8(pasted);
        // The line with its label is swapped for its code page 1251 bytes, with "" as line end so
        // that the line feed already there stays the only one. The rest is UTF-8, so the file must
        // not be taken for code page 1251 as a whole: that would turn all other lines into
        // nonsense.
        mixed.replace(u"Б) Ответ 10.2 (из текста в 1251)"_s.toUtf8(),
                      cp1251({u"Б) Ответ 10.2 (из текста в 1251)"_s}, ""));
        QTest::newRow("a line of code page 1251 among UTF-8")
            << mixed << QByteArray()
            << QStringList{u"строка %1: строка не в кодировке UTF-8"_s.arg(lineOf(10, 2)), refused};
        mixed = utf8(base);
        // Only the word is in the other encoding; the label before it is still valid UTF-8 and the
        // digits are the same bytes in both. One such word is enough to refuse the line.
        mixed.replace("Ответ 10.2", cp1251({u"Ответ"_s}, "") + " 10.2");
        QTest::newRow("a word of code page 1251 in a UTF-8 line")
            << mixed << QByteArray()
            << QStringList{u"строка %1: строка не в кодировке UTF-8"_s.arg(lineOf(10, 2)), refused};
        mixed = utf8(base);
        // Here the label itself is unreadable, so the block loses its visible start. Still only
        // this line is reported: the variants below must not be charged to question 3 as repeats,
        // nor the file be said to have nine questions.
        mixed.replace(u"Вопрос: Вопрос 4"_s.toUtf8(), cp1251({u"Вопрос: Вопрос 4"_s}, ""));
        QTest::newRow("a question line of code page 1251 among UTF-8")
            << mixed << QByteArray()
            << QStringList{u"строка %1: строка не в кодировке UTF-8"_s.arg(lineOf(4, 0)), refused};
    }

    void buildReadsTheEncoding()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, errors);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(u"вопросы.txt"_s), text);
        // No -o is given, so the output goes to the default name q.txt in the working folder,
        // which holds no such file before the run.
        const Run run = runQfile({u"build"_s, u"вопросы.txt"_s}, dir.path());
        // The column "expected" decides the status as well: no bytes stand for a refused text and
        // status 1. The note about the encoding alone leaves the status at 0.
        QCOMPARE(run.status, expected.isEmpty() ? 1 : 0);
        compareLines(linesOf(run.err), errors);
        QCOMPARE(readFile(dir.filePath(u"q.txt"_s)), expected);
    }

    // A label mistyped is one error for its line; the lines after it are read
    // as if it had been the label it resembles, so they add none.
    void mistypedLabelIsOneError_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Д stands where Г belongs. If the line were merely skipped, question 3 would also lack
        // its variant Г, and one slip would give two errors.
        QTest::newRow("fifth letter") << lineOf(3, 4) << u"Д) Ответ 3.4"_s
                                      << u"метка варианта «Д)»: «Д» — не буква варианта"_s;
        QTest::newRow("Latin B") << lineOf(3, 2) << u"B) Ответ 3.2"_s << u"метка варианта «B)»: «B» — латинская буква"_s;
        QTest::newRow("small letter") << lineOf(3, 3) << u"в) Ответ 3.3"_s << u"метка варианта «в)»: «в» — строчная буква; нужна заглавная «В»"_s;
        QTest::newRow("dot for bracket") << lineOf(3, 1) << u"А. Ответ 3.1"_s
                                         << u"метка варианта «А.»: после буквы варианта ставится скобка: «А) …»"_s;
        QTest::newRow("answer without colon") << lineOf(3, 5) << u"Ответ Б"_s
                                              << u"«Ответ» — похоже на метку «Ответ:»"_s;
        QTest::newRow("answer with a dash") << lineOf(3, 5) << u"Ответ - В"_s << u"«Ответ -» — похоже на метку «Ответ:»"_s;
        // The last line of the text: nothing follows that could hide a second error such as
        // question 10 having no answer.
        QTest::newRow("answer in capitals") << lineOf(10, 5) << u"ОТВЕТ: Б"_s << u"«ОТВЕТ:» — похоже на метку «Ответ:»"_s;
        // If a mistyped question line were dropped, the four variants after it would count as
        // repeats in question 2. Reading it as the label it resembles prevents that.
        QTest::newRow("small question") << lineOf(3, 0) << u"вопрос: Вопрос 3"_s << u"«вопрос:» — похоже на метку «Вопрос:»"_s;
        QTest::newRow("numbered question") << lineOf(3, 0) << u"Вопрос 3: Вопрос 3"_s
                                           << u"«Вопрос 3:» — похоже на метку «Вопрос:»"_s;
        // The very first line, with no block before it. Were it not taken as a question, each line
        // after it would stand before any question and add an error of its own.
        QTest::newRow("question without colon") << lineOf(1, 0) << u"Вопрос Вопрос 1"_s
                                                << u"«Вопрос» — похоже на метку «Вопрос:»"_s;
    }

    void mistypedLabelIsOneError()
    {
        QFETCH(int, line);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QStringList lines = numberedLines(u"АБВГАБВГАБ"_s);
        lines[line - 1] = typed;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(u"вопросы.txt"_s), utf8(lines));
        const Run run = runQfile({u"build"_s, u"вопросы.txt"_s}, dir.path());
        QCOMPARE(run.status, 1);
        // compareLines also checks the number of lines, so exactly one error and the closing
        // refusal may appear. The refusal gives the count again, in words that must agree with it.
        compareLines(linesOf(run.err), {u"вопросы.txt, строка %1: %2"_s.arg(line).arg(message),
                                        u"Файл «q.txt» не записан и не изменён: 1 ошибка."_s});
    }

    // check, build and dump warn of each text the test window cuts off, with
    // its question and field (and for build its line), and of none that fit;
    // a warning changes neither the exit status nor what is written.
    void fitWarnings_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("text");       // the questions, in the text form
        QTest::addColumn<QList<QPoint>>("cut");     // (question, field) of each text cut off
        // Must be in the order of the output, by question and then by field, because the test
        // compares the warnings by index. A QPoint serves as the pair: x is the question, y the
        // field.
        const QList<QPoint> cut = {{2, 0}, {3, 3}, {5, 0}, {5, 4}, {8, 0}, {9, 3}};
        const QByteArray realText = utf8(textForm(realistic()));
        // ITOG_SOURCE_DIR has to be set in the environment of the test run. Without it the path
        // starts at the root folder, and the check that follows stops the test here and not in a
        // confusing row. The sample is expected to give no fit warning at all.
        const QByteArray sample = readFile(qEnvironmentVariable("ITOG_SOURCE_DIR") + u"/sample/questions.txt"_s);
        QVERIFY(!sample.isEmpty());
        QList<fixture::Question> full = realistic();
        for (fixture::Question &q : full) {
            // Ш is one of the widest letters, and here it fills every field to its last byte. All
            // 50 texts, ten questions with five each, are expected to be cut off.
            q.tekst = QString(u'Ш').repeated(255);
            for (QString &v : q.variants)
                v = QString(u'Ш').repeated(50);
        }
        QList<QPoint> everyField;
        for (int n = 1; n <= 10; ++n) {
            for (int f = 0; f <= 4; ++f)
                everyField << QPoint(n, f);
        }
        // Three commands with two texts give six rows. The command is part of the row name, so a
        // failing row can be told from its neighbours.
        for (const QString &command : {u"check"_s, u"build"_s, u"dump"_s}) {
            QTest::addRow("%s, realistic questions", qPrintable(command)) << command << realText << cut;
            QTest::addRow("%s, the sample", qPrintable(command)) << command << sample << QList<QPoint>();
        }
        QTest::newRow("check, every field full") << u"check"_s << utf8(textForm(full)) << everyField;
    }

    void fitWarnings()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, text);
        QFETCH(QList<QPoint>, cut);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(u"вопросы.txt"_s), text);
        // The direct build gives the reference bytes. For check and dump they are written as q.txt
        // before the run, while for build the program has to produce the file itself from the
        // text.
        const questions::BuildResult built = questions::build(text);
        QVERIFY2(built.problems.isEmpty(), qPrintable(joined(built.problems)));
        if (command != u"build"_s)
            writeFile(dir.filePath(u"q.txt"_s), built.bytes);

        const Run run = runQfile(command == u"build"_s ? QStringList{command, u"вопросы.txt"_s}
                                                        : QStringList{command},
                                 dir.path());
        QCOMPARE(run.status, 0);
        // One comparison covers both cases: after build it shows that the warnings did not stop or
        // change the output, after check and dump that the file was only read.
        QCOMPARE(readFile(dir.filePath(u"q.txt"_s)), built.bytes);

        // Where each command puts a warning, and how the line begins.
        QString prefix = u"  внимание: "_s;
        QString output = run.out;
        if (command == u"build"_s) {
            prefix = u"вопросы.txt, строка %1: внимание: "_s;
            output = run.err;
            QVERIFY2(run.out.startsWith(u"Записан «q.txt»"_s), qPrintable(run.out));
        } else if (command == u"dump"_s) {
            prefix = u"# внимание: "_s;
        } else {
            QVERIFY2(run.out.startsWith(u"q.txt: в порядке"_s), qPrintable(run.out));
        }
        QStringList warnings;
        // Only the fit warnings are picked out. The verdict and the questions of a dump share the
        // stream and are passed over.
        for (const QString &line : linesOf(output)) {
            if (line.contains(u"не помещается на экране"_s))
                warnings << line;
        }
        QStringList expected;
        for (const QPoint &p : cut) {
            // The line number is filled in only where the prefix has a place for it; arg() on a
            // string without one prints a warning. For build and the point (5, 4) the start
            // becomes "вопросы.txt, строка 33: внимание: ", as 7 * 5 - 6 + 4 is 33.
            const QString start = prefix.contains(u"%1"_s) ? prefix.arg(lineOf(p.x(), p.y())) : prefix;
            expected << start + fieldOf(p.x(), p.y()) + u": не помещается на экране: видно "_s;
        }
        QCOMPARE(warnings.size(), expected.size());
        for (qsizetype i = 0; i < warnings.size(); ++i)
            QVERIFY2(warnings.at(i).startsWith(expected.at(i)), qPrintable(warnings.at(i) + u'\n' + expected.at(i)));
        // Beyond the expected warnings build has to keep standard error empty. Without this count
        // an extra message of another kind would go unnoticed, since the loop above filters by
        // wording.
        if (command == u"build"_s)
            QCOMPARE(linesOf(run.err).size(), cut.size());
    }

    // The tool measures off screen whatever the terminal has: no display at
    // all, or one that cannot be reached.
    void fitWarningsWithoutADisplay_data()
    {
        QTest::addColumn<QString>("display");  // empty: none set
        QTest::newRow("no display") << QString();
        QTest::newRow("a display that is not there") << u":4711"_s;
    }

    void fitWarningsWithoutADisplay()
    {
        QFETCH(QString, display);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(u"q.txt"_s), fixture::file(realistic()));
        QProcessEnvironment env = testEnvironment();
        // All three are removed, so neither a platform chosen by whoever runs the test nor a
        // working display reaches the program. The row then sets DISPLAY alone, to a server that
        // is not running.
        for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
            env.remove(name);
        if (!display.isEmpty())
            env.insert(u"DISPLAY"_s, display);
        const Run bare = runQfile({u"check"_s}, dir.path(), env);
        const Run usual = runQfile({u"check"_s}, dir.path());
        QCOMPARE(bare.status, 0);
        // A graphics platform that fails to start would complain here. Standard error has to be
        // empty even when DISPLAY leads nowhere.
        QCOMPARE(bare.err, QString());
        // The warnings quote what can be seen of a text, so equal output means that the measuring
        // gives the same result in both environments.
        QCOMPARE(bare.out, usual.out);
        // One line for the verdict and six for the cut texts of realistic(). This keeps the
        // comparison above from passing on two outputs that both lack the warnings.
        QCOMPARE(linesOf(bare.out).size(), 7);
    }

    // The new q.txt takes the old one's place by a rename: a second name of
    // the old file still sees the old bytes, and no temporary file is left.
    void buildReplacesTheFileWhole()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString q = dir.filePath(u"q.txt"_s);
        writeFile(q, "old");
        // A hard link: both names lead to the same file on disk. Writing into q.txt in place would
        // change old.txt too, while a rename gives the name q.txt to a new file and leaves the old
        // one with its second name.
        QCOMPARE(::link(QFile::encodeName(q).constData(),
                        QFile::encodeName(dir.filePath(u"old.txt"_s)).constData()),
                 0);
        writeFile(dir.filePath(u"in.txt"_s), utf8(numberedLines(u"АБВГАБВГАБ"_s)));
        const Run run = runQfile({u"build"_s, u"in.txt"_s}, dir.path());
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(u"Записан «q.txt»"_s), qPrintable(run.out));
        QCOMPARE(readFile(q), tenNumbered());
        QCOMPARE(readFile(dir.filePath(u"old.txt"_s)), QByteArray("old"));
        // The brackets around the list are needed: the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces. Since entries() lists hidden names
        // too, a leftover temporary file would make the lists differ.
        QCOMPARE(entries(dir.path()), (QStringList{u"in.txt"_s, u"old.txt"_s, u"q.txt"_s}));
    }

    void check_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("problems");  // each a part of one line, in order
        const QByteArray good = tenNumbered();

        QTest::newRow("well formed") << good << QStringList();
        QTest::newRow("empty") << QByteArray()
                               << QStringList{u"файл пуст (0 байт): на первом же вопросе тест скажет, что файл вопросов пуст, и закончится"_s};
        // 4000 bytes are eight full records, 3648 bytes, and 352 of the ninth. Its variant Б
        // starts at 305, so 47 of its 50 bytes are there, and "Ответ 9.2" with nine characters
        // still shows whole. Fields that start beyond the end are reported as empty, and a record
        // that is not there at all gets one line instead of six.
        QTest::newRow("4000 bytes") << good.left(4000) << QStringList{
            u"длина файла 4000 байт, а нужно 4560 (10 вопросов по 456 байт); недостающие байты тест читает как пробелы"_s,
            u"вопрос 9: запись обрезана концом файла: в ней 352 байта из 456"_s,
            u"вопрос 9, вариант «Б»: поле обрезано концом файла (47 байт из 50 байт): тест покажет «Ответ 9.2»"_s,
            u"вопрос 9, вариант «В»: пусто: поле за концом файла"_s,
            u"вопрос 9, вариант «Г»: пусто: поле за концом файла"_s,
            u"вопрос 9, буква ответа: её нет, поле за концом файла: тест прочтёт пробел, и вопрос никогда не будет засчитан"_s,
            u"вопрос 10: его нет в файле: тест покажет пустой вопрос с пустыми вариантами"_s};
        // Five bytes of the ninth record remain, which are the five letters "Вопро". Here the cut
        // goes through the visible text and not through the padding.
        QTest::newRow("cut in a text") << good.left(3648 + 5) << QStringList{
            u"длина файла 3653 байта"_s,
            u"вопрос 9: запись обрезана концом файла: в ней 5 байт из 456"_s,
            u"вопрос 9, текст вопроса: поле обрезано концом файла (5 байт из 255 байт): тест покажет «Вопро»"_s,
            u"вопрос 9, вариант «А»: пусто: поле за концом файла"_s,
            u"вопрос 9, вариант «Б»: пусто"_s,
            u"вопрос 9, вариант «В»: пусто"_s,
            u"вопрос 9, вариант «Г»: пусто"_s,
            u"вопрос 9, буква ответа: её нет"_s,
            u"вопрос 10: его нет в файле"_s};
        // Only the answer letter of question 10 is lost. It is the last byte of its record, so all
        // the texts are complete and the length, the record and the letter are the only three
        // findings.
        QTest::newRow("one byte short") << good.left(4559) << QStringList{
            u"длина файла 4559 байт"_s,
            u"вопрос 10: запись обрезана концом файла: в ней 455 байт из 456"_s,
            u"вопрос 10, буква ответа: её нет"_s};
        // Each text of the last question cut by one byte at the end of the
        // file: the text still shows whole, and the cut is still said.
        const struct {
            const char *row;
            // The offset just after the field, equal to the start of the next one. The file is cut
            // at end - 1, so the field lacks exactly its last byte.
            int end;  // where the field ends in its record
            QString name, cut;
        } lastByte[] = {
            {"question text one byte short", 255, u"текст вопроса"_s, u"(254 байта из 255 байт): тест покажет «Вопрос 10»"_s},
            {"variant А one byte short", 305, u"вариант «А»"_s, u"(49 байт из 50 байт): тест покажет «Ответ 10.1»"_s},
            {"variant Б one byte short", 355, u"вариант «Б»"_s, u"(49 байт из 50 байт): тест покажет «Ответ 10.2»"_s},
            {"variant В one byte short", 405, u"вариант «В»"_s, u"(49 байт из 50 байт): тест покажет «Ответ 10.3»"_s},
            {"variant Г one byte short", 455, u"вариант «Г»"_s, u"(49 байт из 50 байт): тест покажет «Ответ 10.4»"_s},
        };
        const QStringList laterTexts{u"вариант «А»"_s, u"вариант «Б»"_s, u"вариант «В»"_s, u"вариант «Г»"_s};
        for (qsizetype i = 0; i < qsizetype(std::size(lastByte)); ++i) {
            const auto &c = lastByte[i];
            // The expected lines are put together in the order in which check reports them: the
            // length, the record, the cut field, the fields after it, the letter. For the first
            // row the length is 9 * 456 + 254 = 4358 bytes.
            QStringList problems{u"длина файла %1 "_s.arg(9 * 456 + c.end - 1),
                                 u"вопрос 10: запись обрезана концом файла: в ней %1 "_s.arg(c.end - 1),
                                 u"вопрос 10, %1: поле обрезано концом файла %2"_s.arg(c.name, c.cut)};
            // Row 0 cuts the question text, so all four variants follow as empty. Row i cuts
            // variant number i, and mid(i) leaves those after it; for the last row the list is
            // empty and only the letter remains.
            for (const QString &later : laterTexts.mid(i))
                problems << u"вопрос 10, %1: пусто: поле за концом файла"_s.arg(later);
            problems << u"вопрос 10, буква ответа: её нет"_s;
            QTest::newRow(c.row) << good.left(9 * 456 + c.end - 1) << problems;
        }
        // 4560 + 456 = 5016. A surplus record is judged by its length alone: its content is well
        // formed, but nothing about an eleventh question is expected.
        QTest::newRow("one record too many") << good + good.left(456) << QStringList{
            u"длина файла 5016 байт, а нужно 4560: за десятым вопросом ещё 456 байт, тест их не читает"_s};
        QTest::newRow("one byte too many") << good + ' ' << QStringList{u"ещё 1 байт, тест их не читает"_s};
        // Ten letters, of which the third, fifth, seventh, eighth and ninth are good. The first is
        // a Latin A and the second a small Cyrillic а, so the two look alike but need different
        // advice. The count of five findings also proves that the good letters stay unmentioned.
        QTest::newRow("bad letters") << fixture::file(fixture::numbered(u"AаБ ГDАБВ№"_s)) << QStringList{
            u"вопрос 1, буква ответа: «A» — латинская буква; нужна русская заглавная «А». Такой ответ никогда не будет засчитан, и крестика у вопроса не будет"_s,
            u"вопрос 2, буква ответа: «а» — строчная буква; нужна заглавная «А»"_s,
            u"вопрос 4, буква ответа: пробел"_s,
            u"вопрос 6, буква ответа: «D» — латинская буква; четвёртый вариант по-русски — «Г»"_s,
            u"вопрос 10, буква ответа: «№» — не буква варианта"_s};
        // A letter the teacher cannot see is named, not given as a code.
        QByteArray invisible = fixture::file(fixture::numbered(u"\u0001\tБВГАБВГА"_s));
        // The answer letter of question 3. The byte is set after the file is made, because code
        // page 1251 has no character for 0x98 that could be put into the string of letters.
        invisible[2 * 456 + 455] = '\x98';
        QTest::newRow("invisible letters") << invisible << QStringList{
            u"вопрос 1, буква ответа: невидимый управляющий знак; "_s,
            u"вопрос 2, буква ответа: знак табуляции; "_s,
            u"вопрос 3, буква ответа: невидимый управляющий знак; "_s};
        QList<fixture::Question> empty = fixture::numbered(u"АБВГАБВГАБ"_s);
        // A text with no characters and one of spaces only give the same record, as the field is
        // padded with spaces. Both therefore have to be reported in the same words.
        empty[2].tekst = QString();
        empty[4].variants[3] = u"   "_s;
        QTest::newRow("empty texts") << fixture::file(empty) << QStringList{
            u"вопрос 3, текст вопроса: пусто"_s, u"вопрос 5, вариант «Г»: пусто"_s};
        QByteArray undefined = good;
        // Offset 305 is variant Б of question 6, so + 2 and + 6 are its positions 3 and 7 counted
        // from 1. Both go into one finding with the plural form, while the single byte at 254, the
        // last of the question text, gets the singular.
        undefined[5 * 456 + 305 + 2] = '\x98';
        undefined[5 * 456 + 305 + 6] = '\x98';
        undefined[9 * 456 + 254] = '\x98';
        QTest::newRow("undefined bytes") << undefined << QStringList{
            u"вопрос 6, вариант «Б»: байт 0x98 (позиции 3, 7 поля) не означает никакого знака"_s,
            u"вопрос 10, текст вопроса: байт 0x98 (позиция 255 поля)"_s};
    }

    void check()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, problems);
        const QStringList lines = described(questions::check(bytes));
        // The count comes first: it keeps the index below in range and catches findings that no
        // row asked for.
        QCOMPARE(lines.size(), problems.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(lines.at(i).contains(problems.at(i)), qPrintable(lines.at(i)));
    }

    // check's first line says what the file is where it is plainly no q.txt
    // of ten questions; a well-formed one starts with its verdict.
    void checkSaysWhatTheFileIs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("first");  // the start of stdout's first line, after "f.txt: "
        const QStringList text = numberedLines(u"АБВГАБВГАБ"_s);
        QTest::newRow("well formed") << tenNumbered() << u"в порядке — 10 вопросов"_s;
        QTest::newRow("text form in UTF-8") << utf8(text)
                                            << u"это текст вопросов: соберите его командой "
                                               u"itogtest-qfile build f.txt -o q.txt"_s;
        QTest::newRow("text form in code page 1251") << cp1251(text, "\r\n") << u"это текст вопросов: соберите"_s;
        // Decoding and saving again in UTF-8 makes each Cyrillic letter two bytes long. Lengths
        // and offsets no longer fit, and without this diagnosis check would only list odd findings
        // in every record.
        QTest::newRow("q.txt saved again in UTF-8")
            << platform::cp1251::decode(tenNumbered()).toUtf8()
            << u"похоже, файл сохранён в UTF-8, а тест читает q.txt в кодировке Windows-1251"_s;
        QTest::newRow("six questions") << tenNumbered().left(6 * 456) << u"в файле 6 вопросов из 10"_s;
        // 556 bytes are one whole record and 100 bytes of the next. The rest is mentioned
        // separately and does not count as a question.
        QTest::newRow("one question and a part") << tenNumbered().left(456 + 100)
                                                 << u"в файле 1 вопрос из 10 и начало ещё одного"_s;
        // An empty file gets no guess at its kind, just the usual count of problems.
        QTest::newRow("empty") << QByteArray() << u"1 проблема:"_s;
    }

    void checkSaysWhatTheFileIs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, first);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(u"f.txt"_s), bytes);
        const Run run = runQfile({u"check"_s, u"f.txt"_s}, dir.path());
        // Only the first line is compared, since findings may follow it. The failure message adds
        // standard error, which explains a run that printed nothing.
        QVERIFY2(run.out.section(u'\n', 0, 0).startsWith(u"f.txt: "_s + first), qPrintable(run.out + run.err));
    }

    void binaryCommandsAndStatuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");  // a part of stdout or stderr
        // The statuses used in the rows: 0 when the command did its work, 1 when the questions
        // have problems, 2 when a file cannot be read or written or the arguments make no sense.
        // Each row runs in the same set of files, made anew in the test below.
        QTest::newRow("check, default q.txt") << QStringList{u"check"_s} << 0 << u"q.txt: в порядке — 10 вопросов, 4560 байт."_s;
        QTest::newRow("check short") << QStringList{u"check"_s, u"short.txt"_s} << 1
                                     << u"short.txt: 3 проблемы:\n  длина файла 4559 байт"_s;
        QTest::newRow("check empty") << QStringList{u"check"_s, u"empty.txt"_s} << 1 << u"файл пуст"_s;
        QTest::newRow("check missing") << QStringList{u"check"_s, u"нет.txt"_s} << 2
                                       << u"не удаётся прочитать «нет.txt»: такого файла нет"_s;
        QTest::newRow("check a folder") << QStringList{u"check"_s, u"folder"_s} << 2 << u"это папка, а не файл"_s;
        QTest::newRow("dump missing") << QStringList{u"dump"_s, u"нет.txt"_s} << 2 << u"такого файла нет"_s;
        QTest::newRow("dump") << QStringList{u"dump"_s, u"q.txt"_s} << 0
                              << u"\n# 10\nВопрос: Вопрос 10\nА) Ответ 10.1\nБ) Ответ 10.2\nВ) Ответ 10.3\nГ) Ответ 10.4\nОтвет: Б\n"_s;
        QTest::newRow("dump two files") << QStringList{u"dump"_s, u"q.txt"_s, u"short.txt"_s} << 2 << u"нужен один файл"_s;
        // The name after -o is one that nothing else creates, so the last check of the test can
        // tell whether a failed build left an output file.
        QTest::newRow("build missing") << QStringList{u"build"_s, u"нет.txt"_s, u"-o"_s, u"new.txt"_s} << 2 << u"такого файла нет"_s;
        // The text itself is good here, so the failure comes from the target alone. It has to end
        // with status 2, not with 1 as a text with mistakes does.
        QTest::newRow("build into a folder") << QStringList{u"build"_s, u"in.txt"_s, u"-o"_s, u"folder"_s} << 2
                                             << u"не удаётся записать «folder»: это папка, а не файл"_s;
        QTest::newRow("build without text") << QStringList{u"build"_s} << 2 << u"не указан файл с текстом вопросов"_s;
        QTest::newRow("build, -o without name") << QStringList{u"build"_s, u"in.txt"_s, u"-o"_s} << 2 << u"после «-o» нужно имя файла"_s;
        QTest::newRow("unknown option") << QStringList{u"check"_s, u"-x"_s} << 2 << u"неизвестный ключ «-x»"_s;
        QTest::newRow("no command") << QStringList() << 2 << u"не указана команда"_s;
        QTest::newRow("unknown command") << QStringList{u"make"_s} << 2 << u"неизвестная команда «make»"_s;
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Коды завершения:\n  0  всё сделано"_s;
        QTest::newRow("build help") << QStringList{u"build"_s, u"--help"_s} << 0 << u"Пример:\n  itogtest-qfile build вопросы.txt -o q.txt"_s;
        QTest::newRow("dump help") << QStringList{u"dump"_s, u"-h"_s} << 0 << u"Пример:\n  itogtest-qfile dump q.txt > вопросы.txt"_s;
        QTest::newRow("check help") << QStringList{u"check"_s, u"--help"_s} << 0 << u"1 — есть проблемы; 2 — файл не прочитать"_s;
    }

    void binaryCommandsAndStatuses()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, output);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(u"q.txt"_s), tenNumbered());
        writeFile(dir.filePath(u"short.txt"_s), tenNumbered().left(4559));
        writeFile(dir.filePath(u"empty.txt"_s), {});
        writeFile(dir.filePath(u"in.txt"_s), utf8(numberedLines(u"АБВГАБВГАБ"_s)));
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        const Run run = runQfile(args, dir.path());
        QCOMPARE(run.status, status);
        // On success the text must be on standard output, because a user may redirect or pipe it.
        // On failure either stream will do, as check reports its findings on standard output while
        // errors in the arguments go to standard error.
        QVERIFY2((status == 0 ? run.out : run.out + run.err).contains(output),
                 qPrintable(run.out + run.err));
        // Holds for every row: none of these commands may touch the q.txt that lies in the folder,
        // whether it was read or not involved at all.
        QCOMPARE(readFile(dir.filePath(u"q.txt"_s)), tenNumbered());
        QVERIFY(!QFile::exists(dir.filePath(u"new.txt"_s)));
    }

    void binaryDumpThenBuild()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QList<fixture::Question> questions = fixture::numbered(u"ГГВВББААГБ"_s);
        // The opening phrase has 28 characters with its spaces, and 227 letters bring it to 255.
        // So the question is full and starts with a space, and the variants add leading spaces, a
        // double space inside, a lone control character and a field filled to 50.
        questions[3] = {u" Вопрос с пробелом в начале "_s + QString(u'щ').repeated(227),
                        {u"  А"_s, u"Б  Б"_s, u"\x01"_s, QString(u'Г').repeated(50)},
                        u"В"_s};
        const QByteArray bytes = fixture::file(questions);
        writeFile(dir.filePath(u"q.txt"_s), bytes);
        const Run dumped = runQfile({u"dump"_s}, dir.path());
        QCOMPARE(dumped.status, 0);
        // Writes the output back to a file as a redirect in the shell would. If dump printed
        // anything besides the text form on standard output, build would refuse it here.
        writeFile(dir.filePath(u"back.txt"_s), dumped.out.toUtf8());
        const Run built = runQfile({u"build"_s, u"back.txt"_s, u"-o"_s, u"again.txt"_s}, dir.path());
        QCOMPARE(built.status, 0);
        QCOMPARE(readFile(dir.filePath(u"again.txt"_s)), bytes);
    }

    // sample/q.txt is what itogtest-qfile builds from sample/questions.txt.
    void sampleIsBuiltFromItsText()
    {
        const QDir sample(qEnvironmentVariable("ITOG_SOURCE_DIR") + u"/sample"_s);
        const QByteArray text = readFile(sample.filePath(u"questions.txt"_s));
        const QByteArray committed = readFile(sample.filePath(u"q.txt"_s));
        QVERIFY2(!text.isEmpty(), qPrintable(sample.path()));
        const questions::BuildResult result = questions::build(text);
        QVERIFY2(result.problems.isEmpty(), qPrintable(joined(result.problems)));
        // Compared before the bytes, so a sample of the wrong length gives a short message. It
        // also keeps the index n * 456 + 455 below within the file.
        QCOMPARE(committed.size(), 4560);
        QCOMPARE(result.bytes, committed);
        QVERIFY(questions::check(committed).isEmpty());
        QString letters;
        // Reads the answer letter, the last byte of each record. The cast is needed where char is
        // signed: Cyrillic letters lie above 0x7F and would otherwise turn into negative numbers.
        // The loop after it requires each of the four letters to be the right answer at least
        // once.
        for (int n = 0; n < 10; ++n)
            letters += platform::cp1251::toUnicode(static_cast<unsigned char>(committed[n * 456 + 455]));
        for (const QChar letter : u"АБВГ"_s)
            QVERIFY2(letters.contains(letter), qPrintable(letters));
    }

    // A % in a file name is a character of the name and nothing more: every
    // message shows the name as it is, and the numbers where they belong.
    void percentInFileNames_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("line");  // the start of a line of the output
        // A name with %1 in it breaks a message that is put together by chained arg() calls: the
        // next argument goes into the name and not where it belongs. Here the count of questions
        // could end up inside «q%1.txt».
        QTest::newRow("build") << QStringList{u"build"_s, u"%1.txt"_s, u"-o"_s, u"q%1.txt"_s} << 0
                               << u"Записан «q%1.txt»: 10 вопросов, 4560 байт."_s;
        QTest::newRow("build refused") << QStringList{u"build"_s, u"%2%1.txt"_s, u"-o"_s, u"q%1.txt"_s} << 1
                                       << u"Файл «q%1.txt» не записан и не изменён: 1 ошибка."_s;
        // The text begins with the answer Д, which is no variant, so the mistake is at lineOf(1,
        // 5) = 6. The name holds both %2 and %1, so filling in the name first and the numbers
        // later would be noticed.
        QTest::newRow("build refused, the line") << QStringList{u"build"_s, u"%2%1.txt"_s, u"-o"_s, u"q%1.txt"_s}
                                                 << 1 << u"%2%1.txt, строка 6: буква ответа"_s;
        QTest::newRow("check") << QStringList{u"check"_s, u"q%1%2.txt"_s} << 0
                               << u"q%1%2.txt: в порядке — 10 вопросов, 4560 байт."_s;
        QTest::newRow("check short") << QStringList{u"check"_s, u"%1%2.txt"_s} << 1 << u"%1%2.txt: 3 проблемы:"_s;
        QTest::newRow("check missing") << QStringList{u"check"_s, u"%1нет.txt"_s} << 2
                                       << u"itogtest-qfile: не удаётся прочитать «%1нет.txt»: такого файла нет"_s;
        // Both the folder and the title contain %1. The title appears in the line compared here,
        // the folder in the extra check at the end of the test.
        QTest::newRow("launcher") << QStringList{u"launcher"_s, u"%1 класс"_s, u"%1"_s} << 0
                                  << u"Ярлык «Итоговый тест — %1» записан: "_s;
    }

    void percentInFileNames()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, line);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(u"%1.txt"_s), utf8(numberedLines(u"АБВГАБВГАБ"_s)));
        writeFile(dir.filePath(u"%2%1.txt"_s), utf8(numberedLines(u"ДБВГАБВГАБ"_s)));
        writeFile(dir.filePath(u"q%1%2.txt"_s), tenNumbered());
        writeFile(dir.filePath(u"%1%2.txt"_s), tenNumbered().left(4559));
        QVERIFY(QDir(dir.path()).mkdir(u"%1 класс"_s));
        writeFile(dir.filePath(u"%1 класс/q.txt"_s), tenNumbered());
        QProcessEnvironment env = testEnvironment();
        // The launcher writes into the user's data folder. With HOME in the temporary folder and
        // XDG_DATA_HOME, which would take precedence over it, removed, the run leaves the real
        // menu of the person testing alone.
        env.insert(u"HOME"_s, dir.path());
        env.remove(u"XDG_DATA_HOME"_s);
        const Run run = runQfile(args, dir.path(), env);
        QCOMPARE(run.status, status);
        const QStringList lines = linesOf(run.out + run.err);
        // The line may be on either stream and anywhere in the output, so both are searched. It
        // has to match from its beginning, so that text put in front of the name counts as a
        // failure.
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(line); }),
                 qPrintable(lines.join(u'\n')));
        // The expected text is joined with + and not with arg(), as the path itself contains %1
        // and would be altered.
        if (args.first() == u"launcher"_s)
            QVERIFY2(run.out.contains(u"Он запускает тест в папке «"_s + dir.filePath(u"%1 класс"_s) + u"»."_s),
                     qPrintable(run.out));
    }

    // A line break or a tab in a field is a warning naming question and field,
    // from check and the launcher on a q.txt that holds one and from build
    // on a text that makes one; so is a space at the end of a field, which the
    // record cannot keep. Warnings change neither the status nor the bytes.
    void controlCharacterWarnings_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("warnings");  // each the end of a line of the output, in order
        const QString breakIn3 = u"вопрос 3, вариант «Б»: перенос строки в позиции 4: тест покажет такой "
                                 u"текст не одной строкой, а со сдвигом или обрезанным; замените его пробелом"_s;
        const QString tabIn7 = u"вопрос 7, текст вопроса: знак табуляции в позиции 7"_s;
        QTest::newRow("check") << QStringList{u"check"_s, u"q.txt"_s}
                               << QStringList{u"  внимание: "_s + breakIn3, u"  внимание: "_s + tabIn7};
        QTest::newRow("launcher") << QStringList{u"launcher"_s, u"класс"_s, u"9А"_s}
                                  << QStringList{u"  внимание: "_s + breakIn3, u"  внимание: "_s + tabIn7};
        // {␊} and {␉} are placeholders for line numbers that are known only after the dump has
        // been made. The test fills them in before it compares.
        QTest::newRow("build of its dump")
            << QStringList{u"build"_s, u"dumped.txt"_s, u"-o"_s, u"again.txt"_s}
            << QStringList{u"dumped.txt, строка {␊}: внимание: вариант «Б»: перенос строки в позиции 4"_s,
                           u"dumped.txt, строка {␉}: внимание: текст вопроса: знак табуляции в позиции 7"_s};
        // The space at the end is marked with ␣, since build strips a plain one and would have
        // nothing to warn about. lineOf(2, 1) is 9, the variant А of question 2.
        QTest::newRow("build, a space at the end")
            << QStringList{u"build"_s, u"space.txt"_s, u"-o"_s, u"again.txt"_s}
            << QStringList{u"space.txt, строка %1: внимание: вариант «А»: пробел в конце текста не сохранится: поле "
                           u"дополняется пробелами, и тест его не покажет"_s.arg(lineOf(2, 1))};
    }

    void controlCharacterWarnings()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, warnings);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QList<fixture::Question> questions = fixture::numbered(u"АБВГАБВГАБ"_s);
        // The line feed is the fourth character after "Два", and the tab below is the seventh
        // after "Вопрос". These are the positions 4 and 7 named in the expected warnings.
        questions[2].variants[1] = u"Два\nслова"_s;
        questions[6].tekst = u"Вопрос\t7"_s;
        const QByteArray bytes = fixture::file(questions);
        writeFile(dir.filePath(u"q.txt"_s), bytes);
        QVERIFY(QDir(dir.path()).mkdir(u"класс"_s));
        writeFile(dir.filePath(u"класс/q.txt"_s), bytes);
        QStringList space = numberedLines(u"АБВГАБВГАБ"_s);
        space[lineOf(2, 1) - 1] += u"␣"_s;
        writeFile(dir.filePath(u"space.txt"_s), utf8(space));
        // Runs for each row, although only one of them builds from the dump. Its status of 0 shows
        // as well that such characters do not stop a dump.
        const Run dumped = runQfile({u"dump"_s, u"q.txt"_s}, dir.path());
        QCOMPARE(dumped.status, 0);
        writeFile(dir.filePath(u"dumped.txt"_s), dumped.out.toUtf8());
        // {␊} in a warning stands for the line of the dump that shows the mark.
        const QStringList dumpLines = dumped.out.split(u'\n');
        for (QString &warning : warnings) {
            for (const QString &mark : {u"␊"_s, u"␉"_s}) {
                // Finds the first line of the dump that holds the mark and turns its index into a
                // number counted from 1. If no line held it, the number would lie beyond the end
                // of the dump and the comparison would fail. Rows without placeholders pass
                // through unchanged.
                const auto at = std::find_if(dumpLines.begin(), dumpLines.end(),
                                             [&](const QString &l) { return l.contains(mark); });
                warning.replace(u'{' + mark + u'}', QString::number(at - dumpLines.begin() + 1));
            }
        }

        QProcessEnvironment env = testEnvironment();
        env.insert(u"HOME"_s, dir.path());
        env.remove(u"XDG_DATA_HOME"_s);
        const Run run = runQfile(args, dir.path(), env);
        QCOMPARE(run.status, 0);
        QStringList found;
        // check and launcher print their warnings on one stream and build on the other, so both
        // are searched. Other lines, such as the verdict, are passed over by the filter.
        for (const QString &line : linesOf(run.out + run.err)) {
            if (line.contains(u"внимание: "_s))
                found << line;
        }
        QCOMPARE(found.size(), warnings.size());
        for (qsizetype i = 0; i < warnings.size(); ++i)
            QVERIFY2(found.at(i).startsWith(warnings.at(i)), qPrintable(found.join(u'\n')));
        // The line feed and the tab have to come back as the same bytes, although the dump shows
        // them as marks. The row with the space at the end is not compared, as its text differs
        // from this file.
        if (args.first() == u"build"_s && args.at(1) == u"dumped.txt"_s)
            QCOMPARE(readFile(dir.filePath(u"again.txt"_s)), bytes);
    }

    // Each character the code page lacks has a replacement of its own that
    // the code page holds; the look-alikes it holds need none.
    void codePageReplacements_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("replacement");  // empty: the code page holds the character
        // The second value is what the message advises to write. "корень из " ends in a space so
        // that √9 reads "корень из 9" after the change. An empty value means that the character
        // can be typed as it is, dashes and curly quotes among them.
        const QList<std::pair<QString, QString>> rows = {
            {u"²"_s, u"^2"_s}, {u"³"_s, u"^3"_s}, {u"−"_s, u"-"_s},  {u"×"_s, u"*"_s},
            {u"÷"_s, u":"_s},  {u"≤"_s, u"<="_s}, {u"≥"_s, u">="_s}, {u"≠"_s, u"<>"_s},
            {u"√"_s, u"корень из "_s}, {u"π"_s, u"пи"_s}, {u"—"_s, {}}, {u"–"_s, {}},
            {u"“"_s, {}}, {u"”"_s, {}}, {u"„"_s, {}}, {u"«"_s, {}}, {u"»"_s, {}}, {u"…"_s, {}},
            {u"°"_s, {}}, {u"±"_s, {}}, {u"№"_s, {}},
        };
        for (const auto &[character, replacement] : rows)
            QTest::newRow(qPrintable(character)) << character << replacement;
    }

    void codePageReplacements()
    {
        QFETCH(QString, character);
        QFETCH(QString, replacement);
        const char32_t c = character.toUcs4().first();
        // Ties the two tables together: a character is either in the code page or has a
        // replacement, never both and never neither. Taking at(0) is enough, as all characters in
        // the rows fit in one UTF-16 unit.
        QCOMPARE(platform::cp1251::fromUnicode(character.at(0)).has_value(), replacement.isEmpty());
        QCOMPARE(questions::codePageReplacement(c), replacement);
        // A replacement that the code page could not hold would send the teacher from one refusal
        // to the next. For a character that needs none the loop has nothing to do.
        for (const QChar r : replacement)
            QVERIFY(platform::cp1251::fromUnicode(r).has_value());
    }
};

// The test process gets an application object without a window system. The fit of the texts is
// measured in the program it starts, so the tests run without a display. The include after it is
// needed because the Q_OBJECT class is declared in a .cpp file and its generated code has to be
// compiled along with it.
QTEST_GUILESS_MAIN(TstQfile)
#include "tst_qfile.moc"
