#include "questiontext.h"

#include "logic/letters.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "logic/questioncheck.h"
#include "logic/wording.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace qfile {
namespace {

constexpr char16_t kSpaceMark = 0x2423;       // ␣
constexpr char16_t kControlPicture = 0x2400;  // ␀ for 0x00, up to ␟ for 0x1F
constexpr char16_t kDeletePicture = 0x2421;   // ␡ for 0x7F
constexpr char16_t kUndefinedMark = 0xFFFD;   // for 0x98, which has no character

constexpr QStringView kQuestionLabel = u"Вопрос:";
constexpr QStringView kAnswerLabel = u"Ответ:";

const QString kAnyLetter = u"вариантов четыре, и их буквы — русские заглавные А, Б, В, Г"_s;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isControl(char16_t u)
{
    return u < 0x20 || u == 0x7F;
}

// The character a mark of the text form stands for; any other stands for itself.
QChar unmark(QChar c)
{
    const char16_t u = c.unicode();
    if (u == kSpaceMark)
        return u' ';
    if (u >= kControlPicture && u < kControlPicture + 0x20)
        return QChar(char16_t(u - kControlPicture));
    if (u == kDeletePicture)
        return QChar(char16_t(0x7F));
    return c;
}

QString variantLabel(int k)
{
    return letters::letter(k) + u')';
}

QString ordinal(int k)
{
    static const std::array<QString, 4> words = {u"первый"_s, u"второй"_s, u"третий"_s,
                                                 u"четвёртый"_s};
    return words.at(std::size_t(k - 1));
}

// A line that is none of the known kinds, and what it probably was meant to be.
QString unknownLine(QStringView rest)
{
    QString message = u"непонятная строка: строки вопроса начинаются с «Вопрос:», «А)», «Б)», "
                      u"«В)», «Г)» или «Ответ:», и каждый текст пишется в одну строку"_s;
    if (rest.size() >= 2 && (rest[1] == u')' || rest[1] == u'.' || rest[1] == u':')) {
        const QString mark = rest.first(1).toString();
        const int k = letters::index(mark);
        if (k != 0)
            message += u"; после буквы варианта ставится скобка: «%1 …»"_s.arg(variantLabel(k));
        else
            message += u"; метка варианта "_s + letterHint(mark);
    } else if (rest.startsWith(u"вопрос", Qt::CaseInsensitive)
               || rest.startsWith(u"ответ", Qt::CaseInsensitive)) {
        message += u"; пишите «Вопрос:» и «Ответ:» с заглавной буквы и с двоеточием"_s;
    }
    return message;
}

qsizetype codePoints(QStringView text)
{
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
    std::array<QByteArray, kFields> bytes;
    std::array<int, kFields> lines{};  // where each field was given; 0 while not
};

class Parser
{
public:
    BuildResult run(QByteArrayView utf8);

private:
    void parseLine(int line, const QString &text);
    void field(int line, int f, const QString &text, qsizetype valueStart);
    void textField(int line, int f, Block &block, const QString &lineText, qsizetype from,
                   qsizetype to);
    void finishBlock();
    void problem(int line, const QString &message) { problems_.append({line, message}); }

    QList<Block> blocks_;
    bool open_ = false;
    QList<Problem> problems_;
};

BuildResult Parser::run(QByteArrayView utf8)
{
    int line = 0;
    qsizetype pos = 0;
    while (pos < utf8.size()) {
        qsizetype end = utf8.indexOf('\n', pos);
        if (end < 0)
            end = utf8.size();
        QByteArrayView raw = utf8.sliced(pos, end - pos);
        pos = end + 1;
        ++line;
        if (line == 1 && raw.startsWith("\xEF\xBB\xBF"))
            raw = raw.sliced(3);
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Any later byte order mark stays, as a character the code page cannot hold.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QString decoded = decoder(raw);
        if (decoder.hasError()) {
            problem(line, u"строка не в кодировке UTF-8: сохраните файл в UTF-8"_s);
            continue;
        }
        parseLine(line, decoded);
    }
    finishBlock();

    const auto count = blocks_.size();
    if (count > kQuestions) {
        problem(blocks_.at(kQuestions).line,
                u"здесь начинается 11-й вопрос, а в тесте их ровно 10 (всего в файле %1)"_s.arg(count));
    } else if (count < kQuestions) {
        const QString have = count == 0
            ? u"в файле нет ни одного вопроса"_s
            : u"в файле %1 %2"_s.arg(count).arg(wording::plural(count, u"вопрос"_s, u"вопроса"_s,
                                                                 u"вопросов"_s));
        problem(std::max(line, 1), have + u", а нужно ровно 10"_s);
    }

    BuildResult result;
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
    result.problems = problems_;
    if (problems_.isEmpty()) {
        for (const Block &block : std::as_const(blocks_)) {
            for (const QByteArray &bytes : block.bytes)
                result.bytes += bytes;
        }
        Q_ASSERT(result.bytes.size() == kFileLength);
    }
    return result;
}

void Parser::parseLine(int line, const QString &text)
{
    qsizetype lead = 0;
    while (lead < text.size() && isBlank(text[lead]))
        ++lead;
    const QStringView rest = QStringView(text).sliced(lead);
    if (rest.isEmpty() || rest.startsWith(u'#'))
        return;
    if (rest.startsWith(kQuestionLabel)) {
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
        field(line, kLetterField, text, lead + kAnswerLabel.size());
        return;
    }
    problem(line, unknownLine(rest));
}

void Parser::field(int line, int f, const QString &text, qsizetype valueStart)
{
    const QString label = f == 0 ? kQuestionLabel.toString()
        : f == kLetterField      ? kAnswerLabel.toString()
                                 : variantLabel(f);
    if (!open_) {
        problem(line, u"«%1» стоит до первой строки «Вопрос:»"_s.arg(label));
        return;
    }
    Block &block = blocks_.last();
    if (block.lines[f] != 0) {
        const QString what = f == kLetterField ? u"второй «Ответ:» у одного вопроса"_s
                                               : u"вариант «%1» повторяется"_s.arg(label);
        problem(line, u"%1: он уже есть в строке %2"_s.arg(what).arg(block.lines[f]));
        return;
    }
    block.lines[f] = line;

    qsizetype from = valueStart;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    if (f == kLetterField) {
        const QString value = text.mid(from, to - from);
        const QString hint = letterHint(value);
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
    const int width = fieldLayout(f).width;
    const QString name = fieldName(f);
    QString decoded;
    QStringList unholdable;
    QStringList controls;
    qsizetype column = codePoints(QStringView(lineText).first(from)) + 1;
    qsizetype length = 0;
    for (qsizetype i = from; i < to; ++i, ++column, ++length) {
        const QChar c = lineText[i];
        if (c.isHighSurrogate() && i + 1 < to && lineText[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, lineText[i + 1]);
            unholdable << u"%1 в позиции %2"_s.arg(wording::character(u)).arg(column);
            ++i;
            continue;
        }
        if (isControl(c.unicode())) {
            controls << (c == u'\t' ? u"знак табуляции в позиции %1"_s.arg(column)
                                    : u"управляющий символ %1 в позиции %2"_s
                                          .arg(wording::codePoint(c.unicode()))
                                          .arg(column));
            continue;
        }
        const QChar plain = unmark(c);
        if (!platform::cp1251::fromUnicode(plain))
            unholdable << u"%1 в позиции %2"_s.arg(wording::character(c.unicode())).arg(column);
        decoded += plain;
    }

    bool ok = true;
    if (!controls.isEmpty()) {
        problem(line, u"%1: %2 — замените пробелом или уберите"_s.arg(name, controls.join(u", "_s)));
        ok = false;
    }
    if (!unholdable.isEmpty()) {
        const bool one = unholdable.size() == 1;
        problem(line, u"%1: %2 — %3 нет в кодовой странице 1251; замените %4 обычными буквами, "
                      u"цифрами или знаками (например, «x^2» вместо «x²»)"_s
                          .arg(name, unholdable.join(u", "_s),
                               one ? u"такого символа"_s : u"таких символов"_s,
                               one ? u"его"_s : u"их"_s));
        ok = false;
    }
    if (length > width) {
        problem(line, u"%1 не помещается в поле: %2 %3, а в поле %4 (уберите %5)"_s.arg(name)
                          .arg(length)
                          .arg(wording::plural(length, u"символ"_s, u"символа"_s, u"символов"_s))
                          .arg(width)
                          .arg(length - width));
        ok = false;
    }
    if (ok && platform::trim(decoded).isEmpty()) {
        problem(line, u"%1: пусто — тест показал бы пустое место"_s.arg(name));
        ok = false;
    }
    if (ok)
        block.bytes[f] = *encodeField(decoded, width);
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
    if (!missing.isEmpty()) {
        problem(block.line, u"у вопроса %1 нет %2 %3"_s.arg(number)
                                .arg(missing.size() == 1 ? u"варианта"_s : u"вариантов"_s,
                                     missing.join(u", "_s)));
    }
    if (block.lines[kLetterField] == 0)
        problem(block.line, u"у вопроса %1 нет строки «Ответ: …» с буквой правильного варианта"_s
                                .arg(number));
}

// One field of a record as it stands in the text form: the padding dropped,
// leading spaces and control bytes marked.
QString fieldText(QStringView field)
{
    qsizetype end = field.size();
    while (end > 0 && field[end - 1] == u' ')
        --end;
    QString out;
    out.reserve(end);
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

QString labelled(QStringView label, const QString &text)
{
    return text.isEmpty() ? label.toString() + u'\n' : label.toString() + u' ' + text + u'\n';
}

}  // namespace

FieldLayout fieldLayout(int field)
{
    if (field == 0)
        return {0, VoprosRec::kTekstWidth};
    if (field == kLetterField)
        return {VoprosRec::kBukvaOffset, 1};
    return {VoprosRec::kVariantOffset + (field - 1) * VoprosRec::kVariantWidth,
            VoprosRec::kVariantWidth};
}

QString fieldName(int field)
{
    if (field == 0)
        return u"текст вопроса"_s;
    if (field == kLetterField)
        return u"буква ответа"_s;
    return u"вариант «%1»"_s.arg(letters::letter(field));
}

std::optional<QByteArray> encodeField(QStringView text, int width)
{
    if (text.size() > width)
        return std::nullopt;
    QByteArray bytes(width, ' ');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = platform::cp1251::fromUnicode(text[i]);
        if (!byte)
            return std::nullopt;
        bytes[i] = static_cast<char>(*byte);
    }
    return bytes;
}

QString letterHint(QStringView text)
{
    if (letters::index(text.toString()) != 0)
        return {};
    if (text.isEmpty())
        return u"не указана; "_s + kAnyLetter;
    const bool single = text.size() == 1
        || (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate());
    if (!single) {
        const int k = letters::index(text.first(1).toString());
        if (k != 0)
            return u"после «%1» лишнее: «%2»; ответ — одна буква"_s.arg(letters::letter(k),
                                                                         text.sliced(1));
        return u"«%1» — не одна буква; "_s.arg(text) + kAnyLetter;
    }
    const char32_t u = text.size() == 2 ? QChar::surrogateToUcs4(text[0], text[1])
                                        : char32_t(text[0].unicode());
    const QString shown = wording::character(u);
    if (u == u' ')
        return u"пробел; "_s + kAnyLetter;
    if (u < 0x20 || (u >= 0x7F && u < 0xA0))
        return u"управляющий символ %1; "_s.arg(wording::codePoint(u)) + kAnyLetter;
    // A Latin letter: A to D by their place in the alphabet, or a look-alike.
    if (u < 0x80 && QChar::isLetter(u)) {
        const QString latin = QChar::isLower(u) ? u"латинская строчная буква"_s
                                                : u"латинская буква"_s;
        const int place = int(QChar::toUpper(u) - u'A') + 1;
        if (place == 1)
            return u"%1 — %2; нужна русская заглавная «А»"_s.arg(shown, latin);
        if (place == 2)
            return u"%1 — %2; если это второй вариант, нужна русская «Б», если третий — русская "
                   u"«В»"_s.arg(shown, latin);
        if (place <= 4)
            return u"%1 — %2; %3 вариант по-русски — «%4»"_s.arg(shown, latin, ordinal(place),
                                                                  letters::letter(place));
        static const QString lookAlikes = u"CEHKMOPTXceopxy"_s;
        static const QString twins = u"СЕНКМОРТХсеорху"_s;
        const qsizetype twin = lookAlikes.indexOf(QChar(char16_t(u)));
        if (twin >= 0)
            return u"%1 — %2, похожая на русскую «%3»; "_s.arg(shown, latin, twins.at(twin))
                + kAnyLetter;
        return u"%1 — %2; "_s.arg(shown, latin) + kAnyLetter;
    }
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

BuildResult build(QByteArrayView utf8)
{
    return Parser().run(utf8);
}

QString dump(QByteArrayView bytes)
{
    QString out = u"# Вопросы итогового теста в тексте для itogtest-qfile.\n"
                  u"# Собрать из него q.txt: itogtest-qfile build ЭТОТ_ФАЙЛ -o q.txt\n"_s;
    const QList<Finding> findings = check(bytes);
    const auto warn = [&](int question) {
        for (const Finding &finding : findings) {
            if (finding.question == question)
                out += u"# внимание: "_s + describe(finding) + u'\n';
        }
    };
    warn(0);
    if (bytes.isEmpty())
        return out;

    // The quiz reads the bytes missing from a short file as spaces.
    QByteArray whole = bytes.first(std::min<qsizetype>(bytes.size(), kFileLength)).toByteArray();
    whole.append(kFileLength - whole.size(), ' ');
    for (int n = 1; n <= kQuestions; ++n) {
        const VoprosRec rec = VoprosRec::fromBytes(
            QByteArrayView(whole).sliced(qsizetype(n - 1) * VoprosRec::kLength, VoprosRec::kLength));
        out += u"\n# %1\n"_s.arg(n);
        warn(n);
        out += labelled(kQuestionLabel, fieldText(rec.tekst));
        for (int k = 1; k <= 4; ++k)
            out += labelled(variantLabel(k), fieldText(rec.variant(k)));
        out += labelled(kAnswerLabel, fieldText(rec.pravBukva));
    }
    return out;
}

}  // namespace qfile
