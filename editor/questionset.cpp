// SPDX-License-Identifier: MIT
#include "questionset.h"

#include "logic/letters.h"
#include "logic/questiontext.h"
#include "logic/voprosrec.h"
#include "logic/wording.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

// A field's room in the teacher's words: every character the test can show
// takes one byte, so a count of bytes is a count of characters.
QString charactersWord(qint64 n)
{
    return questions::wording::plural(n, u"знак"_s, u"знака"_s, u"знаков"_s);
}

// Takes off only plain spaces at the end, which fill up a record's fixed width. Leading spaces and
// other blanks stay, and a field of nothing but spaces becomes empty. Spaces typed at the end of a
// text are thus gone once its q.txt is opened again.
QString dropPadding(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

}  // namespace

int fieldWidth(int field)
{
    return VoprosRec::field(field).width;
}

// Counts whole code points, so a character that takes two UTF-16 units counts once. Each foreign
// character is listed once, in the order of first appearance: a letter followed by the same emoji
// twice gives 3 used and one foreign.
FieldStatus fieldStatus(const QString &text, int field)
{
    FieldStatus status;
    status.width = fieldWidth(field);
    for (const char32_t c : text.toUcs4()) {
        ++status.used;
        // Tested before the cast, which would drop the high bits: U+10041 would become U+0041, a
        // plain A, and pass.
        const bool single = c <= 0xFFFF;
        if ((!single || !platform::cp1251::fromUnicode(QChar(char16_t(c))))
            && !status.foreign.contains(c))
            status.foreign.append(c);
    }
    for (const QString &note : {questions::controlNote(text), questions::trailingSpaceNote(text)})
        if (!note.isEmpty())
            status.notes << note;
    return status;
}

QString oneLine(const QString &text)
{
    QString line = text;
    // Replaced first, so that a Windows line end becomes one space and not two. Two bare line
    // feeds in a row still give two.
    line.replace(u"\r\n"_s, u" "_s);
    for (QChar &c : line) {
        // Control characters of both ranges, tabs among them, and the two Unicode separators: each
        // becomes one space, so the length does not change in this step.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}

std::array<bool, kTexts> emptyFields(const Question &q)
{
    std::array<bool, kTexts> empty{};
    bool any = false;
    for (int f = 0; f < kTexts; ++f) {
        empty[std::size_t(f)] = platform::trim(q.texts[f]).isEmpty();
        any = any || !empty[std::size_t(f)];
    }
    // In a question with some text the blank fields are gaps worth showing; one blank throughout
    // is simply not written yet, and none of its fields is reported.
    return any ? empty : std::array<bool, kTexts>{};
}

QString describeForeign(const FieldStatus &status)
{
    if (status.foreign.isEmpty())
        return {};
    return questions::unshownNote(status.foreign);
}

// With a width of 10, 12 used gives «на 2 знака длиннее поля (12 из 10)» and 7 used gives
// «осталось 3 знака из 10». The result is never empty, which encode() relies on.
QString describeCount(const FieldStatus &status)
{
    if (!status.fits()) {
        const int over = status.used - status.width;
        return u"на %1 %2 длиннее поля (%3 из %4)"_s.arg(over).arg(charactersWord(over)).arg(status.used).arg(status.width);
    }
    const int left = status.width - status.used;
    return u"осталось %1 %2 из %3"_s.arg(left).arg(charactersWord(left)).arg(status.width);
}

QString describeStatus(const FieldStatus &status)
{
    const QString foreign = describeForeign(status);
    return foreign.isEmpty() ? describeCount(status) : foreign + u"; "_s + describeCount(status);
}

// Trimmed at both ends for showing and measuring only; the question itself keeps its spaces, and
// they count towards the field's width.
QuestionTexts displayTexts(const Question &q)
{
    QuestionTexts shown;
    for (int i = 0; i < kTexts; ++i)
        shown.text(i) = platform::trim(q.texts[std::size_t(i)]);
    return shown;
}

QList<questions::Finding> fileNotes(QByteArrayView bytes)
{
    return questions::check(bytes) + questions::controlWarnings(bytes);
}

// Sets no errors, whatever the bytes: what is wrong goes into the notes. Those are made from the
// bytes as given, while the questions come from what asTheQuizReads makes of them.
Loaded fromRecords(QByteArrayView bytes)
{
    Loaded loaded;
    loaded.kind = Kind::Records;
    loaded.notes = fileNotes(bytes);
    const QByteArray whole = questions::asTheQuizReads(bytes);
    for (int n = 0; n < kQuestions; ++n) {
        const VoprosRec read = VoprosRec::fromBytes(
            qtxt::record(whole, n + 1));
        Question &q = loaded.set[std::size_t(n)];
        q.texts = {dropPadding(read.tekst), dropPadding(read.variant1), dropPadding(read.variant2),
                   dropPadding(read.variant3), dropPadding(read.variant4)};
        // Not stripped like the texts: a space here means that no answer is chosen.
        q.letter = read.pravBukva;
    }
    return loaded;
}

// A text that builds goes through its records, so it opens just as the q.txt made from it would.
// One with problems is taken as far as it was read, with the problems as notes, and one with no
// question to take gives only errors.
Loaded fromText(QByteArrayView bytes)
{
    const questions::BuildResult built = questions::build(bytes);
    if (built.problems.isEmpty()) {
        Loaded loaded = fromRecords(built.bytes);
        // fromRecords has set Records. Left so, FileSession::take would make the text file the one
        // edited in place, and a save would write records over it.
        loaded.kind = Kind::Text;
        return loaded;
    }
    Loaded loaded;
    loaded.kind = Kind::Text;
    if (built.unreadable || built.read.isEmpty()) {
        // There is a first problem to quote, since a build without any has returned above.
        loaded.errors << (built.unreadable
                              ? u"строка %1: %2"_s.arg(built.problems.first().line).arg(built.problems.first().message)
                              : u"в нём нет ни одного вопроса: каждый вопрос начинается строкой «Вопрос: …»"_s);
        return loaded;
    }
    loaded.withProblems = true;
    // With fewer than ten questions read, the rest of the set stays as it was constructed.
    const auto taken = std::min<qsizetype>(built.read.size(), kQuestions);
    for (qsizetype n = 0; n < taken; ++n) {
        const auto &texts = built.read.at(n).texts;
        Question &q = loaded.set[std::size_t(n)];
        for (int f = 0; f < kTexts; ++f)
            q.texts[f] = texts[std::size_t(f)];
        // A letter field holds one character: anything else is no answer
        // chosen, and the problem says what was written.
        const QString &letter = texts[VoprosRec::kLetterField];
        q.letter = letter.size() == 1 && platform::cp1251::fromUnicode(letter.front()) ? letter : u" "_s;
    }
    // Counts questions, not problems: two problems in question 3 and one in question 7 give three
    // notes but a count of 2. A problem with question number 0 is noted and not counted.
    QList<int> troubled;
    for (const questions::Problem &p : built.problems) {
        if (p.question > kQuestions)
            continue;  // a question not taken
        loaded.notes.append({0, -1, u"строка %1: %2"_s.arg(p.line).arg(p.message)});
        if (p.question > 0 && !troubled.contains(p.question))
            troubled << p.question;
    }
    // Index 10 is the eleventh question, the first one left out, so its line is where the rest
    // begins.
    if (built.read.size() > kQuestions)
        loaded.notes.append({0, -1, u"в редактор взяты первые 10 вопросов; остальные (со строки %1) "
                                    u"остались только в тексте"_s.arg(built.read.at(kQuestions).line)});
    loaded.troubled = int(troubled.size());
    return loaded;
}

namespace {

// A "Вопрос:" line in UTF-8 or code page 1251, at the start of a line.
bool hasQuestionLine(QByteArrayView bytes)
{
    static const QByteArray utf8 = u"Вопрос:"_s.toUtf8();
    static const QByteArray cp1251 = "\xC2\xEE\xEF\xF0\xEE\xF1:";
    for (const QByteArray &marker : {utf8, cp1251}) {
        // Goes on past a match inside a line, since a later one may still begin its line.
        for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
            qsizetype before = at;
            while (before > 0 && (bytes[before - 1] == ' ' || bytes[before - 1] == '\t'))
                --before;
            // Spaces and tabs before the word are allowed. What precedes them must be the start of
            // the bytes, a line feed, or a UTF-8 byte order mark, which fills exactly the first
            // three bytes.
            if (before == 0 || bytes[before - 1] == '\n'
                || (before == 3 && bytes.startsWith("\xEF\xBB\xBF")))
                return true;
        }
    }
    return false;
}

}  // namespace

bool looksLikeText(QByteArrayView bytes)
{
    // A text form has lines; a q.txt has none, though a question may well
    // begin with the word "Вопрос:". A whole q.txt stays one unless it builds.
    if (!bytes.contains('\n') || !hasQuestionLine(bytes))
        return false;
    // The build runs only for a file of exactly a q.txt's length. At other lengths the two signs
    // above are enough, so a text with mistakes is still read as text and its problems can be
    // told.
    return bytes.size() != qtxt::kLength || questions::build(bytes).problems.isEmpty();
}

Loaded load(QByteArrayView bytes)
{
    // Records are the fallback: whatever does not look like text is read as a q.txt.
    return looksLikeText(bytes) ? fromText(bytes) : fromRecords(bytes);
}

QString placeName(int question, int field)
{
    return u"вопрос %1, %2"_s.arg(question).arg(questions::fieldName(field));
}

// All or nothing: the bytes are set only when every field of every question can be written. A
// problem does not end the loop, so the teacher hears of all of them at once.
Encoded encode(const QuestionSet &set)
{
    Encoded out;
    QByteArray bytes;
    bytes.reserve(qtxt::kLength);
    for (int n = 0; n < kQuestions; ++n) {
        const Question &q = set[std::size_t(n)];
        std::array<QByteArray, VoprosRec::kFields> fields;
        for (int f = 0; f < kTexts; ++f) {
            const FieldStatus status = fieldStatus(q.texts[f], f);
            if (!status.ok()) {
                QString said = describeStatus(status);
                // Taking the first character needs a text that is not empty; describeStatus ends
                // with a count in either case.
                said[0] = said[0].toLower();  // after the place, not a sentence's start
                out.problems << placeName(n + 1, f) + u": "_s + said;
                continue;
            }
            // Dereferenced without a test, relying on ok() above to mean that the text can be
            // encoded at this width.
            fields[std::size_t(f)] = *questions::encodeField(q.texts[f], status.width);
        }
        // An empty letter is written as a space, no answer chosen, and does not stop the save;
        // missing() is what names an absent answer.
        const auto letter = questions::encodeField(q.letter, 1);
        if (letter)
            fields[VoprosRec::kLetterField] = *letter;
        else if (q.letter.isEmpty())
            fields[VoprosRec::kLetterField] = " ";
        else
            out.problems << placeName(n + 1, VoprosRec::kLetterField) + u": "_s
                    + describeStatus(fieldStatus(q.letter, VoprosRec::kLetterField));
        // After a first problem some fields may be unfilled and the bytes will not be used, so no
        // more records are added.
        if (out.problems.isEmpty())
            bytes += VoprosRec::toBytes(fields);
    }
    if (out.problems.isEmpty())
        out.bytes = bytes;
    return out;
}

// Lists gaps, which do not stop encode(). Unlike emptyFields it names a wholly blank question too.
// The words are in the genitive to follow «нет», as in «вопрос 4: нет текста вопроса, правильного
// ответа».
QStringList missing(const QuestionSet &set)
{
    QStringList lines;
    for (int n = 0; n < kQuestions; ++n) {
        const Question &q = set[std::size_t(n)];
        QStringList what;
        if (platform::trim(q.texts[0]).isEmpty())
            what << u"текста вопроса"_s;
        for (int k = 1; k <= 4; ++k) {
            if (platform::trim(q.texts[k]).isEmpty())
                what << u"варианта «%1»"_s.arg(letters::letter(k));
        }
        if (letters::index(q.letter) == 0)
            what << u"правильного ответа"_s;
        if (!what.isEmpty())
            lines << u"вопрос %1: нет %2"_s.arg(n + 1).arg(what.join(u", "_s));
    }
    return lines;
}

// Keeps the texts as typed, so a set that encode() refuses, with a text too long or a foreign
// character, still comes through whole.
QJsonObject toJson(const QuestionSet &set)
{
    QJsonArray questions;
    for (const Question &q : set) {
        QJsonArray texts;
        for (const QString &t : q.texts)
            texts.append(t);
        questions.append(QJsonObject{{u"texts"_s, texts}, {u"letter"_s, q.letter}});
    }
    return QJsonObject{{u"questions"_s, questions}};
}

// Takes the set whole or not at all. A value of the wrong type turns into an empty array or
// object, which the counts and the string tests then reject. Lengths, characters and the letter's
// value are not checked, so encode() may still refuse the result.
std::optional<QuestionSet> fromJson(const QJsonObject &json)
{
    const QJsonArray questions = json.value(u"questions").toArray();
    if (questions.size() != kQuestions)
        return std::nullopt;
    QuestionSet set;
    for (int n = 0; n < kQuestions; ++n) {
        const QJsonObject q = questions.at(n).toObject();
        const QJsonArray texts = q.value(u"texts").toArray();
        if (texts.size() != kTexts || !q.value(u"letter").isString())
            return std::nullopt;
        for (int f = 0; f < kTexts; ++f) {
            if (!texts.at(f).isString())
                return std::nullopt;
            set[std::size_t(n)].texts[f] = texts.at(f).toString();
        }
        set[std::size_t(n)].letter = q.value(u"letter").toString();
    }
    return set;
}

}  // namespace editor
