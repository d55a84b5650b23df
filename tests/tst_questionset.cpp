// SPDX-License-Identifier: MIT
// The editor's document without its window: what it reads from damaged
// files, the limits it reports while typing, and the bytes it saves.

#include "editor/document.h"
#include "editor/fieldtrouble.h"
#include "editor/heard.h"
#include "editor/questionset.h"
#include "logic/teststate.h"
#include "platform/runtime/programend.h"
#include "qfixture.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The undamaged starting point of most tests here: ten records, 4560 bytes, built anew on each
// call so that a test may change its copy freely.
QByteArray whole()
{
    return fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
}

// Takes the bytes by value and overwrites one of them, so the length and the offsets of the other
// fields stay as they were. Calls can be nested to damage several places.
QByteArray with(QByteArray bytes, qsizetype at, char byte)
{
    bytes.replace(at, 1, &byte, 1);
    return bytes;
}

// Reads a file of the source tree, found through ITOG_SOURCE_DIR, which must be set when the test
// is run. A file that cannot be opened aborts the whole run, so that empty bytes are not mistaken
// for its content.
QByteArray readSource(const QString &relative)
{
    QFile f(qEnvironmentVariable("ITOG_SOURCE_DIR") + u'/' + relative);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(relative));
    return f.readAll();
}

// Writes a finding as question/field. Questions count from 1, and 0 means the file as a whole;
// fields are 0 for the question text, 1 to 4 for the variants, 5 for the letter and -1 for no
// single field. So 3/5 is the letter of question 3.
QString place(const questions::Finding &f)
{
    return u"%1/%2"_s.arg(f.question).arg(f.field);
}

}  // namespace

// The slots ending in _data fill the table for the slot of the same name, which then runs once for
// each row. Questions are counted from 0 in set[] and in Document, but from 1 in findings, in
// messages and in the quiz.
class TestQuestionSet : public QObject
{
    Q_OBJECT

private slots:
    void damagedFiles_data();
    void damagedFiles();
    void fieldLimits_data();
    void fieldLimits();
    void troubleSaidAsItChanges_data();
    void troubleSaidAsItChanges();
    void heardAsTheStudentHearsIt_data();
    void heardAsTheStudentHearsIt();
    void savesWhatItRead();
    void textForm();
    void refusesWhatCannotBeWritten();
    void missingParts();
    void undoCoversEveryChange();
    void recoveryCopyKeepsEverything();
};

void TestQuestionSet::troubleSaidAsItChanges_data()
{
    // Each row is one edit of one field: the text before and after it, whether the screen cuts
    // either off, and the one sentence that the change should bring.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("cutBefore");  // the quiz's box cuts the text off
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("cutAfter");
    QTest::addColumn<QString>("said");  // ending in «…»: what it starts with

    // Fills a variant exactly: 50 is still allowed, and one more character is the first trouble.
    const QString x50(50, u'x');
    const QString cut = u"не помещается на экране"_s;
    QTest::newRow("a letter within the field") << 1 << u"Дуна"_s << false << u"Дунай"_s << false << QString();
    QTest::newRow("the first byte past the field")
        << 1 << x50 << false << x50 + u'x' << false
        << u"Вариант А: на 1 знак длиннее поля (51 из 50); сохранить нельзя"_s;
    // The field was too long already and stays so; the growing excess is no new trouble, hence the
    // empty sentence.
    QTest::newRow("one more past it") << 1 << x50 + u'x' << false << x50 + u"xx"_s << false << QString();
    QTest::newRow("back into the field")
        << 1 << x50 + u'x' << false << x50 << false << u"Вариант А: снова помещается в поле"_s;
    QTest::newRow("cut off on screen") << 2 << u"Волга"_s << false << u"Волга…"_s << true
                                       << u"Вариант Б: "_s + cut;
    QTest::newRow("still cut off, one more letter") << 2 << u"Волга…"_s << true << u"Волга……"_s << true
                                                   << QString();
    QTest::newRow("whole on screen again") << 2 << u"Волга…"_s << true << u"Волга"_s << false
                                          << u"Вариант Б: на экране теста снова виден целиком"_s;
    // Two troubles that arise together make one sentence: first the length, 50 + 10 = 60 of 50,
    // then the screen, and last, once, that saving is impossible.
    QTest::newRow("a paste past the field and the screen at once")
        << 3 << u"Днепр"_s << false << x50 + u"0123456789"_s << true
        << u"Вариант В: на 10 знаков длиннее поля (60 из 50); "_s + cut + u"; сохранить нельзя"_s;
    // ² has no byte in Windows-1251. Only the start of the sentence is compared, as the advice
    // that follows belongs to fieldLimits.
    QTest::newRow("a character the code page lacks")
        << 0 << u"Сколько будет 2 в квадрате?"_s << false << u"Сколько будет 2²?"_s << false
        << u"Текст вопроса: Знак ² тест показать не может…"_s;
    QTest::newRow("the character replaced")
        << 0 << u"Сколько будет 2²?"_s << false << u"Сколько будет 2^2?"_s << false
        << u"Текст вопроса: тест снова покажет все знаки"_s;
    // The text before is 49 + 1 = 50 characters, so it fits, but ² already blocks saving. The
    // added x brings the length trouble alone; that saving is impossible is not repeated.
    QTest::newRow("past the field of a text a save refuses already")
        << 4 << QString(49, u'x') + u'²' << false << QString(49, u'x') + u"²x"_s << false
        << u"Вариант Г: на 1 знак длиннее поля (51 из 50)"_s;
    // Field 0 has its own limit of 255, so 256 is the first length to be reported there.
    QTest::newRow("the question's field is 255") << 0 << QString(255, u'x') << false << QString(256, u'x') << false
                                                << u"Текст вопроса: на 1 знак длиннее поля (256 из 255); сохранить нельзя"_s;
}

// What the editor tells while a field is typed: a trouble once, as it
// arises, and once more as it goes; nothing for a key that changes neither.
void TestQuestionSet::troubleSaidAsItChanges()
{
    QFETCH(int, field);
    QFETCH(QString, before);
    QFETCH(bool, cutBefore);
    QFETCH(QString, after);
    QFETCH(bool, cutAfter);
    QFETCH(QString, said);
    // Stands in for the measuring of the text on screen: a list with one finding for this field
    // when it is cut off, an empty list when it fits.
    const auto fit = [field](bool cut) {
        return cut ? QList<questions::Finding>{{1, field, u"не помещается на экране"_s}} : QList<questions::Finding>{};
    };
    // Field 1 is the first variant, so the letter is found at field - 1: field 3 gives index 2, В.
    const QString name = field == 0 ? u"Текст вопроса"_s : u"Вариант "_s + u"АБВГ"_s.at(field - 1);
    // Both states are worked out independently from their text and screen findings; the sentence
    // comes only from the difference between the two.
    const QString got = editor::troubleChange(name, editor::troubleOf(before, field, fit(cutBefore)),
                                              editor::troubleOf(after, field, fit(cutAfter)));
    // The closing … belongs to the table, not to the expected sentence, and is taken off before
    // the starts are compared.
    if (said.endsWith(u'…'))
        QVERIFY2(got.startsWith(said.chopped(1)), qPrintable(got));
    else
        QCOMPARE(got, said);
}

void TestQuestionSet::heardAsTheStudentHearsIt_data()
{
    QTest::addColumn<QStringList>("texts");  // the question, then the variants
    // How many leading characters of each text can be seen, in the order of the texts; a count
    // equal to the length means that nothing is cut.
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<QString>("heard");

    const QStringList river{u"Какая река самая длинная в Европе?"_s, u"Дунай"_s, u"Волга"_s, u"Днепр"_s, u"Урал"_s};
    const QString lines = u"Вопрос 4\nКакая река самая длинная в Европе?\nВариант А: Дунай\nВариант Б: Волга\n"
                          u"Вариант В: Днепр\nВариант Г: Урал"_s;
    QTest::newRow("all shown whole") << river << QList<int>{34, 5, 5, 5, 4} << lines;
    // Three of the five letters of «Волга» are visible, so the note quotes «Вол». The full text is
    // still read out above it.
    QTest::newRow("a variant cut off")
        << river << QList<int>{34, 5, 3, 5, 4} << lines + u"\nНа экране теста обрезано: вариант Б виден до «Вол»"_s;
    // 30 of 34 characters end at «Евр». A long visible part is quoted by its last words only,
    // after an ellipsis, while a short one such as «У» is quoted whole.
    QTest::newRow("the question cut off far in, and the last variant")
        << river << QList<int>{30, 5, 5, 5, 1}
        << lines + u"\nНа экране теста обрезано: текст вопроса виден до «… самая длинная в Евр»; "
                   u"вариант Г виден до «У»"_s;
    // An empty variant is still named, without a colon, and its 0 visible characters out of 0 do
    // not count as cut off.
    QTest::newRow("an empty variant")
        << QStringList{u"Вопрос"_s, u"Да"_s, u"Нет"_s, QString(), QString()} << QList<int>{6, 2, 3, 0, 0}
        << u"Вопрос 4\nВопрос\nВариант А: Да\nВариант Б: Нет\nВариант В\nВариант Г"_s;
}

// What the editor reads as the preview: what the quiz says when the question
// is asked, then where the test window cuts a text off.
void TestQuestionSet::heardAsTheStudentHearsIt()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, visible);
    QFETCH(QString, heard);
    QuestionTexts shown;
    std::array<qsizetype, 5> lengths{};
    // Index 0 is the question and 1 to 4 the variants, in both the texts and the visible lengths,
    // so one loop fills the two together.
    for (int i = 0; i < 5; ++i) {
        shown.text(i) = texts[i];
        lengths[std::size_t(i)] = visible[i];
    }
    QCOMPARE(editor::heardByStudent(4, shown, lengths), heard);
}

void TestQuestionSet::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("places");  // question/field of each note, in order

    QTest::newRow("well formed") << whole() << QStringList{};
    // Question 9 starts at 8 × 456 = 3648, which leaves 352 bytes: the question text and variant А
    // take 305, and variant Б gets 47 of its 50. So fields 2 to 5 are noted, and question 10,
    // absent altogether, gets a single note.
    QTest::newRow("short, ends inside question 9")
        << whole().left(4000)
        << QStringList{u"0/-1"_s, u"9/-1"_s, u"9/2"_s, u"9/3"_s, u"9/4"_s, u"9/5"_s, u"10/-1"_s};
    QTest::newRow("longer than ten records") << whole() + "xyz" << QStringList{u"0/-1"_s};
    // Variant Б starts at 255 + 50 = 305, and the damaged byte is the fourth in it. 98 is the one
    // byte that Windows-1251 leaves undefined.
    QTest::newRow("undefined byte in variant Б") << with(whole(), 305 + 3, '\x98') << QStringList{u"1/2"_s};
    // Two records of 456 bytes are skipped, then 455 bytes to the letter of question 3. The Latin
    // B looks like the Cyrillic В but is another byte, so only a note can reveal it.
    QTest::newRow("Latin B as the letter") << with(whole(), 456 * 2 + 455, 'B') << QStringList{u"3/5"_s};
    QTest::newRow("small б as the letter") << with(whole(), 455, '\xE1') << QStringList{u"1/5"_s};
    // The quiz shows them off its one line: noted, with the question and field.
    QTest::newRow("tab and bell in the question") << with(with(whole(), 2, '\t'), 3, '\a')
                                                  << QStringList{u"1/0"_s};
    QTest::newRow("one byte") << QByteArray("A") << QStringList{};  // places not compared
}

// Each problem is one note naming its question and field, and every text is
// what the quiz itself shows for that record.
void TestQuestionSet::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, places);

    // Damage is reported as notes and not as errors: even a file of one byte loads as records,
    // with all ten questions there to be edited.
    const editor::Loaded loaded = editor::load(bytes);
    QCOMPARE(loaded.kind, editor::Kind::Records);
    QVERIFY(loaded.errors.isEmpty());
    QStringList got;
    for (const questions::Finding &f : loaded.notes)
        got << place(f);
    // For the single byte it is enough that something is noted; the list of places is left open.
    if (bytes.size() > 1)
        QCOMPARE(got, places);
    else
        QVERIFY(!got.isEmpty());

    fixture::WorkDir dir;
    dir.writeQ(bytes);
    // The same bytes now go through the quiz's own reading, and its result is the measure for what
    // the editor shows.
    TestState state;
    for (qint16 n = 1; n <= 10; ++n) {
        QuestionTexts quiz;
        // The texts arrive through the callback, which has to run before vopros returns; otherwise
        // quiz would still be empty in the comparisons below.
        state.vopros(n, [&](const QuestionTexts &t) { quiz = t; });
        // The set keeps texts without the padding of the file, so displayTexts must first turn
        // them into what the quiz puts on screen.
        const QuestionTexts shown = editor::displayTexts(loaded.set[std::size_t(n - 1)]);
        QCOMPARE(shown.tekst, quiz.tekst);
        QCOMPARE(shown.variants, quiz.variants);
        QCOMPARE(loaded.set[std::size_t(n - 1)].letter, state.pravOtvet(n));
    }
    QCOMPARE(dir.readQ(), bytes);  // reading never writes
}

void TestQuestionSet::fieldLimits_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");

    QTest::newRow("variant, short") << 1 << u"Дунай"_s << u"осталось 45 знаков из 50"_s;
    // A full field is no trouble: zero characters left is still accepted by the save.
    QTest::newRow("variant, full") << 2 << QString(50, u'ж') << u"осталось 0 знаков из 50"_s;
    QTest::newRow("variant, one over") << 3 << QString(51, u'ж')
                                       << u"на 1 знак длиннее поля (51 из 50)"_s;
    // Seven characters leave 255 - 7 = 248. In UTF-8 each of them takes two or three bytes, so
    // counting those would give less.
    QTest::newRow("question, ёЁ№«»—… are one byte each")
        << 0 << u"ёЁ№«»—…"_s << u"осталось 248 знаков из 255"_s;
    QTest::newRow("question, three over") << 0 << QString(258, u'a')
                                          << u"на 3 знака длиннее поля (258 из 255)"_s;
    // ² occurs twice but is named once, while both count towards the length: 7 characters, 43
    // left.
    QTest::newRow("square named once")
        << 1 << u"x² + y²"_s
        << u"Знак ² тест показать не может — напишите ^2; осталось 43 знака из 50"_s;
    // The emoji takes two UTF-16 units but counts as one character: √, the space and the emoji
    // make 3, and 50 - 3 = 47. A sign with a known replacement gets its own advice, the others
    // share the general one.
    QTest::newRow("two foreign, emoji counts once")
        << 4 << u"√ 😀"_s
        << u"Знаки √, 😀 тест показать не может — напишите «корень из » вместо √, а остальное замените обычными "
           u"буквами, цифрами или знаками; осталось 47 знаков из 50"_s;
    // U+0098 is what the undefined byte 98 becomes in a loaded text. It has no visible form to
    // quote, so the message describes it instead.
    QTest::newRow("undefined byte of a damaged file")
        << 1 << u"Ка\u0098"_s
        << u"Невидимый знак тест показать не может — замените его обычными буквами, цифрами или знаками; "
           u"осталось 47 знаков из 50"_s;
}

void TestQuestionSet::fieldLimits()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, said);
    const editor::FieldStatus status = editor::fieldStatus(text, field);
    QCOMPARE(editor::describeStatus(status), said);
    // Saving agrees with the limit: it refuses exactly what is flagged.
    editor::QuestionSet set = editor::load(whole()).set;
    // The other nine questions and the remaining fields are good, so a refusal can only come from
    // this text.
    set[4].texts[field] = text;
    QCOMPARE(editor::encode(set).bytes.isEmpty(), !status.ok());
}

void TestQuestionSet::savesWhatItRead()
{
    // One file comes from the fixture and one from the samples; both must survive loading and
    // encoding byte for byte.
    for (const QByteArray &bytes : {whole(), readSource(u"sample/q.txt"_s)}) {
        const editor::Encoded out = editor::encode(editor::load(bytes).set);
        QVERIFY(out.problems.isEmpty());
        QCOMPARE(out.bytes, bytes);
    }
    // A short file saves whole, its missing bytes written as the spaces the quiz reads.
    const QByteArray shortFile = whole().left(1000);
    // 1000 bytes end inside question 3, so 3560 spaces are added. The letters of questions 3 to 10
    // become blanks, and a blank letter does not stop the save.
    QByteArray padded = shortFile;
    padded.append(4560 - padded.size(), ' ');
    QCOMPARE(editor::encode(editor::load(shortFile).set).bytes, padded);
}

void TestQuestionSet::textForm()
{
    const QByteArray text = readSource(u"sample/questions.txt"_s);
    QVERIFY(editor::looksLikeText(text));
    const editor::Loaded loaded = editor::load(text);
    QCOMPARE(loaded.kind, editor::Kind::Text);
    // The text form and the record form of the sample hold the same questions, so building one
    // must give exactly the bytes of the other.
    QCOMPARE(editor::encode(loaded.set).bytes, readSource(u"sample/q.txt"_s));

    // A text that does not build is read as far as it goes, its problems
    // the notes, each with its line; the letter is wrong in three questions.
    QByteArray broken = text;
    // Replaces every occurrence, and the sample has three questions whose answer is Б, which is
    // where the 3 below comes from.
    broken.replace("Ответ: Б", "Ответ: Q");
    const editor::Loaded partial = editor::load(broken);
    // A faulty text still opens: errors stays empty, withProblems is set and the faults are listed
    // in notes.
    QVERIFY(partial.errors.isEmpty());
    QVERIFY(partial.withProblems);
    QCOMPARE(partial.troubled, 3);
    // The unusable letter is kept as typed, so that it can be seen and corrected in the editor.
    QCOMPARE(partial.set[0].letter, u"Q"_s);
    QCOMPARE(partial.set[1], loaded.set[1]);
    QCOMPARE(partial.notes.size(), 3);
    QVERIFY2(partial.notes.first().message.startsWith(u"строка 14: буква ответа: "_s),
             qPrintable(partial.notes.first().message));

    QVERIFY(!editor::looksLikeText(readSource(u"sample/q.txt"_s)));

    // A q.txt whose question begins with the word of the text form stays a
    // q.txt, whole or damaged; it has no lines.
    QList<fixture::Question> questions = fixture::numbered(u"АБВГАБВГАБ"_s);
    questions[0].tekst = u"Вопрос: какая река самая длинная?"_s;
    const QByteArray records = fixture::file(questions);
    // 3000 bytes end inside question 7, so the first question is whole in both cases. Its text
    // comes back without the padding of its record.
    for (const QByteArray &bytes : {records, records.left(3000)}) {
        const editor::Loaded read = editor::load(bytes);
        QCOMPARE(read.kind, editor::Kind::Records);
        QCOMPARE(read.set[0].texts[0], questions[0].tekst);
    }
}

void TestQuestionSet::refusesWhatCannotBeWritten()
{
    editor::QuestionSet set = editor::load(whole()).set;
    set[2].texts[3] = u"π"_s;
    set[6].letter = u"Ж"_s;
    const editor::Encoded out = editor::encode(set);
    // One character that cannot be written empties the whole result, so a caller does not get a
    // file with a part left out.
    QVERIFY(out.bytes.isEmpty());
    QCOMPARE(out.problems,
             (QStringList{u"вопрос 3, вариант «В»: знак π тест показать не может — напишите пи; "
                          u"осталось 49 знаков из 50"_s}));
    // Ж is a code page letter: it is written, and only missing() objects to it.
    QCOMPARE(editor::missing(set), QStringList{u"вопрос 7: нет правильного ответа"_s});
}

void TestQuestionSet::missingParts()
{
    // A new set has ten empty questions; only the first is filled in completely below.
    editor::QuestionSet set;
    set[0] = editor::load(whole()).set[0];
    // A text of spaces alone counts as missing, the same as an empty one.
    set[1].texts[0] = u"   "_s;
    set[1].texts[2] = u"Волга"_s;
    set[1].letter = u"Б"_s;
    const QStringList lines = editor::missing(set);
    // Questions 2 to 10 get one line each, which lists everything they lack; the complete question
    // 1 gets none.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.at(0), u"вопрос 2: нет текста вопроса, варианта «А», варианта «В», варианта «Г»"_s);
    QCOMPARE(lines.at(1), u"вопрос 3: нет текста вопроса, варианта «А», варианта «Б», варианта «В», "
                          u"варианта «Г», правильного ответа"_s);
}

void TestQuestionSet::undoCoversEveryChange()
{
    editor::Document doc;
    // reset makes the given set the clean state, to which isModified compares later.
    doc.reset(editor::load(whole()).set);
    QVERIFY(!doc.isModified());
    doc.setText(0, 0, u"В"_s);
    doc.setText(0, 0, u"Во"_s);  // typing on in one field is one step
    doc.setText(0, 1, u"Да"_s);
    doc.setLetter(3, u"В"_s);
    QVERIFY(doc.isModified());
    // Four calls, three steps: the two edits of field 0 are merged, while another field or the
    // letter starts a new step.
    QCOMPARE(doc.undoStack()->count(), 3);
    doc.undoStack()->undo();
    QCOMPARE(doc.question(3).letter, u"Г"_s);
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    // Undoing all three steps leads back to the loaded set, and the document then counts as
    // unmodified again.
    QCOMPARE(doc.set(), editor::load(whole()).set);
    QVERIFY(!doc.isModified());
    doc.undoStack()->redo();
    // Redoing the merged step brings the last text typed, not the «В» in between.
    QCOMPARE(doc.question(0).texts[0], u"Во"_s);
}

void TestQuestionSet::recoveryCopyKeepsEverything()
{
    editor::QuestionSet set = editor::load(whole()).set;
    // Outer spaces and characters that encode would refuse must come through, since a recovery
    // copy holds work that is not ready to be saved.
    set[9].texts[0] = u"  с пробелами и √ и 😀  "_s;
    set[9].letter = u"B"_s;
    QCOMPARE(editor::fromJson(editor::toJson(set)), std::optional(set));
    QJsonObject cut = editor::toJson(set);
    // Without its questions the object gives no set at all, so that an empty set is not offered as
    // recovered work.
    cut.remove(u"questions"_s);
    QVERIFY(!editor::fromJson(cut));
}

QTEST_GUILESS_MAIN(TestQuestionSet)
#include "tst_questionset.moc"
