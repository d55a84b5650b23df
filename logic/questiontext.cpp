// SPDX-License-Identifier: MIT
#include "questiontext.h"

#include "logic/letters.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "logic/questioncheck.h"
#include "logic/wording.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace questions {
namespace {

constexpr char16_t kSpaceMark = 0x2423;       // ␣
constexpr char16_t kControlPicture = 0x2400;  // ␀ for 0x00, up to ␟ for 0x1F
constexpr char16_t kDeletePicture = 0x2421;   // ␡ for 0x7F
constexpr char16_t kUndefinedMark = 0xFFFD;   // for 0x98, which has no character

// Both labels end in a colon, and mistypedWord relies on it: it drops the last character to get
// the bare word.
constexpr QStringView kQuestionLabel = u"Вопрос:";
constexpr QStringView kAnswerLabel = u"Ответ:";

const QString kAnyLetter = u"вариантов четыре, и их буквы — русские заглавные А, Б, В, Г"_s;

bool isBlank(QChar c)
{
    // A no-break space is not blank here, so it stays part of a text instead of being trimmed from
    // its ends.
    return c == u' ' || c == u'\t';
}

bool isControl(char16_t u)
{
    // A tab counts as control too: field() trims it at either end of a value, but inside the value
    // it is an error.
    return u < 0x20 || u == 0x7F;
}

// The character a mark of the text form stands for; any other stands for itself.
QChar unmark(QChar c)
{
    const char16_t u = c.unicode();
    if (u == kSpaceMark)
        return u' ';
    // The pictures lie in the order of the codes they stand for, so a subtraction is enough:
    // U+240A less 0x2400 is 0x0A, the line feed. The upper bound leaves out U+2420.
    if (u >= kControlPicture && u < kControlPicture + 0x20)
        return QChar(char16_t(u - kControlPicture));
    if (u == kDeletePicture)
        return QChar(char16_t(0x7F));
    return c;
}

QString variantLabel(int k)
{
    // Two UTF-16 units, the letter and the bracket; parseLine skips exactly that many to reach the
    // text.
    return letters::letter(k) + u')';
}

QString ordinal(int k)
{
    static const std::array<QString, 4> words = {u"первый"_s, u"второй"_s, u"третий"_s,
                                                 u"четвёртый"_s};
    // k runs from 1 to 4; at() refuses anything else instead of reading past the array.
    return words.at(std::size_t(k - 1));
}

const QString kUnknownLine = u"непонятная строка: строки вопроса начинаются с «Вопрос:», «А)», «Б)», "
                             u"«В)», «Г)» или «Ответ:», и каждый текст пишется в одну строку"_s;

// A line that starts like a label but is not one, and what it was probably
// meant to be: the field it stands for (0, 1 for any variant, or the letter)
// and why it is wrong.
struct Mistyped
{
    int field;
    QString message;
};

bool isWordEnd(QStringView rest, qsizetype at)
{
    // A digit ends the word as well, so "Вопрос3" still counts as the word with a number after it.
    return at >= rest.size() || !rest[at].isLetter();
}

// "вопрос:", "Вопрос 3.", "ОТВЕТ Б" and the like: the word, any case, not
// followed by a letter; the label as typed runs on over a number and one mark.
std::optional<Mistyped> mistypedWord(QStringView rest, QStringView label, int field,
                                     const QString &example)
{
    // Without its colon the label also matches a line where the colon was forgotten.
    const QStringView word = label.chopped(1);
    if (!rest.startsWith(word, Qt::CaseInsensitive) || !isWordEnd(rest, word.size()))
        return std::nullopt;
    // end closes the part quoted in the message, while at scans ahead and may find nothing worth
    // quoting. For "Вопрос 3. Текст" the word ends at 6, the number moves end to 8 and the full
    // stop to 9, so «Вопрос 3.» is quoted; for "ОТВЕТ Б" end stays at 5.
    qsizetype end = word.size();
    qsizetype at = end;
    while (at < rest.size() && isBlank(rest[at]))
        ++at;
    if (at < rest.size() && rest[at] == u'№')
        ++at;
    const qsizetype digits = at;
    while (at < rest.size() && rest[at].isDigit())
        ++at;
    const bool numbered = at > digits;
    if (numbered)
        end = at;
    while (at < rest.size() && isBlank(rest[at]))
        ++at;
    if (at < rest.size() && QStringView(u":.)-–—").contains(rest[at]))
        end = at + 1;
    // The three arguments go into one arg() call, which fills all places at once: a "%2" typed by
    // the teacher inside the quoted part is not taken for a place to fill.
    QString message = u"«%1» — похоже на метку «%2», но она пишется %3: с заглавной буквы и с "
                      u"двоеточием сразу после слова"_s.arg(rest.left(end), label, example);
    if (numbered)
        message += field == 0 ? u"; номер не нужен, вопросы нумеруются по порядку"_s
                              : u"; номер не нужен"_s;
    return Mistyped{field, message};
}

// "Д) …", "A) …" with a Latin letter, "в) …", "В. …", "2) …".
std::optional<Mistyped> mistypedVariant(QStringView rest)
{
    // A letter or digit alone is not enough, the mark must follow at once; otherwise any stray
    // line of prose would be called a mistyped variant.
    if (rest.size() < 2 || !rest[0].isLetterOrNumber() || rest[0].isSurrogate()
        || !QStringView(u").:").contains(rest[1]))
        return std::nullopt;
    const QString mark = rest.left(1).toString();
    // 0 means the character is no variant letter, and letterHint says why. With a right letter the
    // mark must be wrong, because parseLine has already taken the correct labels, so the list of
    // reasons does not end up empty.
    const int k = letters::index(mark);
    QStringList why;
    if (k == 0)
        why << letterHint(mark);
    if (rest[1] != u')')
        why << (k != 0 ? u"после буквы варианта ставится скобка: «%1 …»"_s.arg(variantLabel(k))
                       : u"после буквы варианта ставится скобка"_s);
    return Mistyped{1, u"метка варианта «%1»: %2"_s.arg(rest.left(2), why.join(u"; "_s))};
}

std::optional<Mistyped> mistypedLabel(QStringView rest)
{
    if (auto m = mistypedWord(rest, kQuestionLabel, 0, u"«Вопрос: текст вопроса»"_s))
        return m;
    if (auto m = mistypedWord(rest, kAnswerLabel, VoprosRec::kLetterField, u"«Ответ: Б»"_s))
        return m;
    return mistypedVariant(rest);
}

qsizetype codePoints(QStringView text)
{
    // Counts characters as an editor shows positions, not UTF-16 units: the second half of a
    // surrogate pair is skipped, while a lone half counts as one.
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++n;
    }
    return n;
}

struct Block
{
    int line = 0;  // the line of "Вопрос:"
    // A field is filled only once its text has passed the checks, and then to its full width;
    // run() joins the fields only when the whole file has no problem.
    std::array<QByteArray, VoprosRec::kFields> bytes;
    // Set as soon as the label is seen, even if the text after it is faulty, so it also tells a
    // repeated field from a first one and a faulty field from a missing one.
    std::array<int, VoprosRec::kFields> lines{};  // where each field was given; 0 while not
    std::array<QString, VoprosRec::kFields> texts;  // what each field says, unchecked
    // Lines with a mistyped variant or answer label: each has had its error,
    // so a variant or answer it stood for is not reported missing as well.
    int mistypedVariants = 0;
    bool mistypedAnswer = false;
};

// Good for one run, since nothing resets its state. The lines are decoded first, then each is
// sorted by its label into the block opened last; problems gather on the way without stopping the
// reading, so one run reports as many as it can.
class Parser
{
public:
    BuildResult run(QByteArrayView text);

private:
    bool decodeLines(QByteArrayView text);
    void parseLine(int line, const QString &text);
    void mistyped(int line, const Mistyped &label);
    void field(int line, int f, const QString &text, qsizetype valueStart);
    // Takes the whole line with the bounds of the value, not the value alone, so that positions in
    // messages count from the start of the line.
    void textField(int line, int f, Block &block, const QString &lineText, qsizetype from,
                   qsizetype to);
    void finishBlock();
    // The question a problem concerns is worked out from its line at the end.
    void problem(int line, const QString &message) { problems_.append({line, message, -1}); }

    // While open_ is true the last block is the one being filled; the earlier ones are finished
    // but stay, both for the result and for finding the question a line belongs to.
    QList<Block> blocks_;
    bool open_ = false;
    QList<Problem> problems_;
    QList<Problem> warnings_;
    QList<QString> lines_;  // the text's lines, decoded, line ends dropped
    QList<int> unreadable_;  // lines not in the text's encoding
    QString note_;
};

// The text split into lines without their ends.
QList<QByteArrayView> rawLines(QByteArrayView text)
{
    QList<QByteArrayView> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // The bytes can be split before decoding because neither UTF-8 nor code page 1251 uses
        // 0x0A inside another character. A line end at the very end of the text adds no empty
        // line, and a last line without one is still returned.
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        QByteArrayView raw = text.sliced(pos, end - pos);
        pos = end + 1;
        if (raw.endsWith('\r'))
            raw.chop(1);
        lines.append(raw);
    }
    return lines;
}

bool isAscii(QByteArrayView raw)
{
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
    // as ASCII.
    return std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isUtf8(QByteArrayView raw)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works only when its result is turned into a string, so this has to come before
    // hasError() is asked.
    const QString decoded = decoder(raw);
    return !decoder.hasError();
}

// Reads the lines in UTF-8, or in code page 1251 when no line beyond ASCII
// is UTF-8 and the bytes can be that code page's text (no NUL, no 0x98).
// A file that is neither is one problem, not one a line; false then.
bool Parser::decodeLines(QByteArrayView text)
{
    QList<QByteArrayView> raws = rawLines(text);
    if (!raws.isEmpty() && raws[0].startsWith("\xEF\xBB\xBF"))
        raws[0] = raws[0].sliced(3);
    // Counted from 1, so that 0 can mean that no line failed.
    int firstBad = 0;
    bool someUtf8 = false;
    for (qsizetype i = 0; i < raws.size(); ++i) {
        // An ASCII line reads the same in both encodings and tells nothing about which one the
        // file is in.
        if (isAscii(raws[i]))
            continue;
        if (isUtf8(raws[i]))
            someUtf8 = true;
        else if (firstBad == 0)
            firstBad = int(i + 1);
    }
    const bool cp1251 = firstBad != 0 && !someUtf8 && !text.contains('\0')
        && !text.contains('\x98');
    // The remaining case, bad lines beside good UTF-8 ones, goes on below: the file is taken as
    // UTF-8 and each bad line gets an error of its own.
    if (firstBad != 0 && !someUtf8 && !cp1251) {
        const bool utf16 = text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF");
        const QString why = utf16 ? u"файл сохранён в кодировке UTF-16, а нужна UTF-8: сохраните его в UTF-8"_s
                                  : u"файл не в кодировке UTF-8 и не в Windows-1251 (начиная с этой "
                                    u"строки): сохраните его в UTF-8"_s;
        // Question 0, the file as a whole, is set here because run() returns before it would work
        // out a question.
        problems_.append({firstBad, why, 0});
        return false;
    }
    if (cp1251)
        note_ = u"файл прочитан в кодировке Windows-1251, а не UTF-8"_s;
    for (qsizetype i = 0; i < raws.size(); ++i) {
        if (cp1251) {
            lines_.append(platform::cp1251::decode(raws[i]));
            continue;
        }
        // Any later byte order mark stays, as a character the code page cannot hold.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        lines_.append(decoder(raws[i]));
        if (decoder.hasError()) {
            problem(int(i + 1), u"строка не в кодировке UTF-8: сохраните файл в UTF-8"_s);
            unreadable_.append(int(i + 1));
            // A line with no UTF-8 letter at all was most likely pasted from a
            // text in the code page: read so, its label still counts.
            const QString &read = lines_.last();
            if (std::none_of(read.begin(), read.end(), [](QChar c) {
                    return c.unicode() > 0x7F && c != QChar::ReplacementCharacter;
                }))
                lines_.last() = platform::cp1251::decode(raws[i]);
        }
    }
    return true;
}

BuildResult Parser::run(QByteArrayView text)
{
    BuildResult result;
    if (!decodeLines(text)) {
        result.problems = problems_;
        result.unreadable = true;
        return result;
    }
    result.note = note_;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const int at = int(i + 1);
        // The encoding error of a line was added by decodeLines, before this mark, so it survives
        // the removal below.
        const qsizetype before = problems_.size();
        parseLine(at, lines_.at(i));
        // A line in the wrong encoding has had its one error: it stands in
        // its block as what it says, but its text is not judged.
        if (unreadable_.contains(at)) {
            // Only problems of this very line go. If the line starts a new question, parseLine
            // also closes the one before it, and what that one lacks is reported at its own first
            // line and must stay.
            problems_.erase(std::remove_if(problems_.begin() + before, problems_.end(),
                                           [at](const Problem &p) { return p.line == at; }),
                            problems_.end());
        }
    }
    // No further "Вопрос:" follows the last question to close it, so its missing lines would go
    // unreported without this.
    finishBlock();
    const int line = int(lines_.size());
    // A line belongs to the question that started last before it.
    for (Problem &p : problems_) {
        if (p.question < 0)
            p.question = int(std::count_if(blocks_.cbegin(), blocks_.cend(),
                                           [&p](const Block &b) { return b.line <= p.line; }));
    }

    const auto count = blocks_.size();
    if (count > qtxt::kQuestions) {
        problems_.append({blocks_.at(qtxt::kQuestions).line,
                          u"здесь начинается 11-й вопрос, а в тесте их ровно 10 (всего в файле %1)"_s.arg(count), 0});
    } else if (count < qtxt::kQuestions) {
        const QString have = count == 0
            ? u"в файле нет ни одного вопроса"_s
            : u"в файле %1 %2"_s.arg(count).arg(wording::plural(count, u"вопрос"_s, u"вопроса"_s,
                                                                 u"вопросов"_s));
        // An empty text has no lines, yet the problem still needs a line to point to, hence at
        // least 1.
        problems_.append({std::max(line, 1), have + u", а нужно ровно 10"_s, 0});
    }
    // The texts are handed over even when there are problems, unlike the bytes.
    for (const Block &block : std::as_const(blocks_))
        result.read.append({block.line, block.texts});

    // Problems are not found in line order: what a question lacks is known only at its end but
    // belongs to its first line. The stable sort keeps those of one line in the order they were
    // found.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
    result.problems = problems_;
    // No problem means exactly ten blocks with every field given and encoded, which is what makes
    // the bytes a whole q.txt. A mistyped label silences the report of a missing field, but is a
    // problem itself and so also keeps the bytes from being built.
    if (problems_.isEmpty()) {
        result.warnings = warnings_;
        for (const Block &block : std::as_const(blocks_)) {
            result.bytes += VoprosRec::toBytes(block.bytes);
            result.fieldLines.append(block.lines);
        }
        Q_ASSERT(result.bytes.size() == qtxt::kLength);
    }
    return result;
}

void Parser::parseLine(int line, const QString &text)
{
    qsizetype lead = 0;
    while (lead < text.size() && isBlank(text.at(lead)))
        ++lead;
    const QStringView rest = QStringView(text).mid(lead);
    // Only a "#" at the start of a line makes a comment; after a label it is part of the text. The
    // headings and warnings that dump() writes are skipped here when its output is built again.
    if (rest.isEmpty() || rest.startsWith(u'#'))
        return;
    if (rest.startsWith(kQuestionLabel)) {
        // Must come before the new block is added, since finishBlock judges the last one in the
        // list.
        finishBlock();
        Block block;
        block.line = line;
        blocks_.append(block);
        open_ = true;
        field(line, 0, text, lead + kQuestionLabel.size());
        return;
    }
    for (int k = 1; k <= 4; ++k) {
        if (rest.startsWith(variantLabel(k))) {
            field(line, k, text, lead + 2);
            return;
        }
    }
    if (rest.startsWith(kAnswerLabel)) {
        field(line, VoprosRec::kLetterField, text, lead + kAnswerLabel.size());
        return;
    }
    // Comes after the exact labels, because a correct "Вопрос:" would also pass the looser
    // comparison of mistypedWord.
    if (const auto label = mistypedLabel(rest)) {
        mistyped(line, *label);
        return;
    }
    problem(line, kUnknownLine);
}

// One error for the line, and the blocks go on as if it had been the label it
// resembles, so the lines after it are read in their own question.
void Parser::mistyped(int line, const Mistyped &label)
{
    problem(line, label.message);
    if (label.field == 0) {
        finishBlock();
        Block block;
        block.line = line;
        blocks_.append(block);
        open_ = true;
    } else if (open_ && label.field == VoprosRec::kLetterField) {
        blocks_.last().mistypedAnswer = true;
    } else if (open_) {
        // Only counted, since a wrong letter does not tell for certain which variant was meant.
        ++blocks_.last().mistypedVariants;
    }
}

void Parser::field(int line, int f, const QString &text, qsizetype valueStart)
{
    const QString label = f == 0 ? kQuestionLabel.toString()
        : f == VoprosRec::kLetterField      ? kAnswerLabel.toString()
                                 : variantLabel(f);
    if (!open_) {
        problem(line, u"«%1» стоит до первой строки «Вопрос:»"_s.arg(label));
        return;
    }
    Block &block = blocks_.last();
    if (block.lines[f] != 0) {
        const QString what = f == VoprosRec::kLetterField ? u"второй «Ответ:» у одного вопроса"_s
                                               : u"вариант «%1» повторяется"_s.arg(label);
        // The first one given stays in force; the second is neither read nor checked.
        problem(line, u"%1: он уже есть в строке %2"_s.arg(what).arg(block.lines[f]));
        return;
    }
    block.lines[f] = line;

    // Blanks around the value are dropped, so a space meant to stand at either end has to be typed
    // as the mark ␣, which is not blank and becomes a space only in textField.
    qsizetype from = valueStart;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    if (f == VoprosRec::kLetterField) {
        const QString value = text.mid(from, to - from);
        block.texts[f] = value;
        const QString hint = letterHint(value);
        // An empty hint means the value is one of the variant letters, so it fits the single byte
        // and the result of encodeField can be used unchecked.
        if (hint.isEmpty())
            block.bytes[f] = *encodeField(value, 1);
        else
            problem(line, u"буква ответа: "_s + hint);
        return;
    }
    textField(line, f, block, text, from, to);
}

void Parser::textField(int line, int f, Block &block, const QString &lineText, qsizetype from,
                       qsizetype to)
{
    const int width = VoprosRec::field(f).width;
    const QString name = fieldName(f);
    QString decoded;
    QStringList unholdable;
    QList<char32_t> foreign;
    QStringList controls;
    // Counted from 1 and with the label: in "Вопрос: x²+y²" the x stands at 9 and the two ² at 10
    // and 13.
    qsizetype column = codePoints(QStringView(lineText).left(from)) + 1;
    qsizetype length = 0;
    for (qsizetype i = from; i < to; ++i, ++column, ++length) {
        const QChar c = lineText.at(i);
        if (c.isHighSurrogate() && i + 1 < to && lineText.at(i + 1).isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, lineText.at(i + 1));
            unholdable << QString::number(column);
            // Each character is listed once but each of its positions is kept, so "x²+y²" gives
            // one piece of advice with two positions.
            if (!foreign.contains(u))
                foreign << u;
            decoded += c;
            decoded += lineText.at(++i);
            continue;
        }
        // Looks at the character as typed, before unmark: a raw control character is an error,
        // while its picture, such as ␊, is taken as intended and at most draws a warning further
        // down.
        if (isControl(c.unicode())) {
            controls << platform::invisibleName(c.unicode()) + u" в позиции %1"_s.arg(column);
            decoded += c;
            continue;
        }
        const QChar plain = unmark(c);
        if (!platform::cp1251::fromUnicode(plain)) {
            unholdable << QString::number(column);
            if (!foreign.contains(c.unicode()))
                foreign << c.unicode();
        }
        decoded += plain;
    }

    block.texts[f] = decoded;
    // The checks do not stop at the first failure, so a text that is too long and also holds a
    // foreign character gets both messages at once.
    bool ok = true;
    if (!controls.isEmpty()) {
        problem(line, u"%1: %2 — замените пробелом или уберите"_s.arg(name, controls.join(u", "_s)));
        ok = false;
    }
    if (!unholdable.isEmpty()) {
        QString note = unshownNote(foreign);
        note[0] = note[0].toLower();
        problem(line, u"%1: %2 (%3 %4)"_s.arg(name, note,
                                               unholdable.size() == 1 ? u"позиция"_s : u"позиции"_s,
                                               unholdable.join(u", "_s)));
        ok = false;
    }
    // length counts a surrogate pair as one character, as the teacher does. In a field of 40, a
    // text of 43 characters is told to lose 3.
    if (length > width) {
        problem(line, u"%1 не помещается в поле: %2 %3, а в поле %4 (уберите %5)"_s.arg(name)
                          .arg(length)
                          .arg(wording::plural(length, u"знак"_s, u"знака"_s, u"знаков"_s))
                          .arg(width)
                          .arg(length - width));
        ok = false;
    }
    // A value made of ␣ marks alone has become plain spaces by now and counts as empty too. Asked
    // only if nothing else was wrong.
    if (ok && platform::trim(decoded).isEmpty()) {
        problem(line, u"%1: пусто — тест показал бы пустое место"_s.arg(name));
        ok = false;
    }
    if (!ok)
        return;
    // Cannot come back empty: each character was found in the code page and the length fits. No
    // surrogate pair is left either, so the size in UTF-16 units equals length.
    block.bytes[f] = *encodeField(decoded, width);
    for (const QString &note : {controlNote(decoded), trailingSpaceNote(decoded)}) {
        if (!note.isEmpty())
            warnings_.append({line, name + u": "_s + note});
    }
}

void Parser::finishBlock()
{
    if (!open_)
        return;
    open_ = false;
    const Block &block = blocks_.last();
    const auto number = blocks_.size();
    QStringList missing;
    for (int k = 1; k <= 4; ++k) {
        if (block.lines[k] == 0)
            missing << u"«%1»"_s.arg(variantLabel(k));
    }
    // Compares numbers, not letters: with one variant mistyped and two not found, at least one is
    // truly absent, and the message names both because it cannot tell which.
    if (missing.size() > block.mistypedVariants) {
        problem(block.line, u"у вопроса %1 нет %2 %3"_s.arg(number)
                                .arg(missing.size() == 1 ? u"варианта"_s : u"вариантов"_s,
                                     missing.join(u", "_s)));
    }
    if (block.lines[VoprosRec::kLetterField] == 0 && !block.mistypedAnswer)
        problem(block.line, u"у вопроса %1 нет строки «Ответ: …» с буквой правильного варианта"_s
                                .arg(number));
}

}  // namespace

// The reverse of what field() and unmark do on reading: whatever would be trimmed, break the line
// or be invisible is written as a mark.
QString fieldText(QStringView field)
{
    qsizetype end = field.size();
    while (end > 0 && field[end - 1] == u' ')
        --end;
    QString out;
    out.reserve(end);
    // Only leading spaces need the mark, as reading would trim them; inner ones stay plain, so "
    // x y" becomes "␣␣x y". Trailing ones were cut off above as the padding of the record.
    bool leading = true;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = field[i];
        const char16_t u = c.unicode();
        if (u != u' ')
            leading = false;
        if (u == u' ' && leading)
            out += QChar(kSpaceMark);
        else if (u < 0x20)
            out += QChar(char16_t(kControlPicture + u));
        else if (u == 0x7F)
            out += QChar(kDeletePicture);
        else if (!platform::cp1251::fromUnicode(c))
            out += QChar(kUndefinedMark);
        else
            out += c;
    }
    return out;
}

namespace {

QString labelled(QStringView label, const QString &text)
{
    // An empty text leaves no space after the label, so the line does not end in an invisible
    // blank.
    return text.isEmpty() ? label.toString() + u'\n' : label.toString() + u' ' + text + u'\n';
}

}  // namespace

QString fieldName(int field)
{
    if (field == 0)
        return u"текст вопроса"_s;
    if (field == VoprosRec::kLetterField)
        return u"буква ответа"_s;
    return u"вариант «%1»"_s.arg(letters::letter(field));
}

std::optional<QByteArray> encodeField(QStringView text, int width)
{
    if (text.size() > width)
        return std::nullopt;
    // The spaces are the padding: a shorter text keeps them to its right, and an empty one gives a
    // field of spaces.
    QByteArray bytes(width, ' ');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = platform::cp1251::fromUnicode(text.at(i));
        if (!byte)
            return std::nullopt;
        bytes.data()[i] = static_cast<char>(*byte);
    }
    return bytes;
}

QString letterHint(QStringView text)
{
    // An empty result is the sign that the letter is right; both field() and mistypedVariant build
    // on it.
    if (letters::index(text.toString()) != 0)
        return {};
    if (text.isEmpty())
        return u"не указана; "_s + kAnyLetter;
    const bool single = text.size() == 1
        || (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate());
    if (!single) {
        // A right letter with something after it gets a closer hint: for "Б)" only the bracket is
        // named as too much.
        const int k = letters::index(text.left(1).toString());
        if (k != 0)
            return u"после «%1» лишнее: «%2»; ответ — одна буква"_s.arg(letters::letter(k),
                                                                         text.mid(1));
        return u"«%1» — не одна буква; "_s.arg(text) + kAnyLetter;
    }
    const char32_t u = text.size() == 2 ? QChar::surrogateToUcs4(text[0], text[1])
                                        : char32_t(text[0].unicode());
    const QString shown = wording::character(u);
    if (u == u' ')
        return u"пробел; "_s + kAnyLetter;
    if (u < 0x20 || (u >= 0x7F && u < 0xA0))
        return platform::invisibleName(u) + u"; "_s + kAnyLetter;
    // A Latin letter: A to D by their place in the alphabet, or a look-alike.
    if (u < 0x80 && QChar::isLetter(u)) {
        const QString latin = QChar::isLower(u) ? u"латинская строчная буква"_s
                                                : u"латинская буква"_s;
        const int place = int(QChar::toUpper(u) - u'A') + 1;
        if (place == 1)
            return u"%1 — %2; нужна русская заглавная «А»"_s.arg(shown, latin);
        // Latin B is ambiguous: by its place it is the second variant, by its look the Russian
        // «В», the third. So both are offered.
        if (place == 2)
            return u"%1 — %2; если это второй вариант, нужна русская «Б», если третий — русская "
                   u"«В»"_s.arg(shown, latin);
        if (place <= 4)
            return u"%1 — %2; %3 вариант по-русски — «%4»"_s.arg(shown, latin, ordinal(place),
                                                                  letters::letter(place));
        // The two strings are paired by position and must stay equally long: Latin H, at index 2
        // of the first, finds the Russian Н at index 2 of the second.
        static const QString lookAlikes = u"CEHKMOPTXceopxy"_s;
        static const QString twins = u"СЕНКМОРТХсеорху"_s;
        const qsizetype twin = lookAlikes.indexOf(QChar(char16_t(u)));
        if (twin >= 0)
            return u"%1 — %2, похожая на русскую «%3»; "_s.arg(shown, latin, twins.at(twin))
                + kAnyLetter;
        return u"%1 — %2; "_s.arg(shown, latin) + kAnyLetter;
    }
    // The lower-case letters а to г follow one another in Unicode: в is U+0432, which gives 3 and
    // the capital «В».
    if (u >= 0x0430 && u <= 0x0433)
        return u"%1 — строчная буква; нужна заглавная «%2»"_s.arg(
            shown, letters::letter(int(u - 0x0430) + 1));
    if (u >= u'1' && u <= u'4') {
        const int k = int(u - u'0');
        return u"%1 — цифра; %2 вариант обозначается буквой «%3»"_s.arg(shown, ordinal(k),
                                                                          letters::letter(k));
    }
    return u"%1 — не буква варианта; "_s.arg(shown) + kAnyLetter;
}

BuildResult build(QByteArrayView text)
{
    // A new parser for each text, so nothing of an earlier one remains.
    return Parser().run(text);
}

QString dump(QByteArrayView bytes, const QList<Finding> &more)
{
    QString out = u"# Вопросы итогового теста в тексте для itogtest-qfile.\n"
                  u"# Собрать из него q.txt: itogtest-qfile build ЭТОТ_ФАЙЛ -o q.txt\n"_s;
    // Checks the bytes as given, not the padded copy made below, which would hide that a file is
    // too short.
    const QList<Finding> findings = check(bytes) + more;
    // Each finding is written as a "#" line, so the text can be built again without removing the
    // warnings first.
    const auto warn = [&](int question) {
        for (const Finding &finding : findings) {
            if (finding.question == question)
                out += u"# внимание: "_s + describe(finding) + u'\n';
        }
    };
    warn(0);
    // An empty file gets its heading and warnings but not ten questions made of nothing but
    // padding.
    if (bytes.isEmpty())
        return out;

    // Now at full length, so each of the ten records can be cut out whole even when the file ended
    // early.
    const QByteArray whole = asTheQuizReads(bytes);
    for (int n = 1; n <= qtxt::kQuestions; ++n) {
        const VoprosRec rec = VoprosRec::fromBytes(
            qtxt::record(whole, n));
        out += u"\n# %1\n"_s.arg(n);
        warn(n);
        out += labelled(kQuestionLabel, fieldText(rec.tekst));
        for (int k = 1; k <= 4; ++k)
            out += labelled(variantLabel(k), fieldText(rec.variant(k)));
        out += labelled(kAnswerLabel, fieldText(rec.pravBukva));
    }
    return out;
}

}  // namespace questions
