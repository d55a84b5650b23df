// SPDX-License-Identifier: MIT
#include "questioncheck.h"

#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "logic/questiontext.h"
#include "logic/wording.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace questions {
namespace {

// Checks the raw bytes of a question file against the fixed record layout and words the findings
// for a person. check and controlWarnings both walk the padded copy made by asTheQuizReads, so a
// record or field can be sliced at its place even when the file is short. describe and listing
// turn their findings into lines. The note and replacement functions work on text instead, and an
// empty string from them means there is nothing to say.
QString bytes(qint64 n)
{
    return u"%1 %2"_s.arg(n).arg(wording::plural(n, u"байт"_s, u"байта"_s, u"байт"_s));
}

}  // namespace

// Findings come in file order: the whole file first, then by question and field. Question 0 stands
// for the whole file, field -1 for a whole record. The padded copy cannot tell a missing byte from
// a real space, so the byte counts taken from the original size decide that.
QList<Finding> check(QByteArrayView data)
{
    QList<Finding> found;
    const qsizetype size = data.size();
    // Without this early return the length finding and one finding for each absent question would
    // repeat the same news.
    if (size == 0) {
        found.append({0, -1, u"файл пуст (0 байт): на первом же вопросе тест скажет, что файл "
                             u"вопросов пуст, и закончится"_s});
        return found;
    }
    if (size < qtxt::kLength) {
        found.append({0, -1, u"длина файла %1, а нужно %2 (%3 вопросов по %4 байт); "
                             u"недостающие байты тест читает как пробелы"_s.arg(bytes(size), QString::number(qtxt::kLength),
                                                                   QString::number(qtxt::kQuestions),
                                                                   QString::number(VoprosRec::kLength))});
    } else if (size > qtxt::kLength) {
        found.append({0, -1, u"длина файла %1, а нужно %2: за десятым вопросом ещё %3, "
                             u"тест их не читает"_s.arg(bytes(size), QString::number(qtxt::kLength),
                                                        bytes(size - qtxt::kLength))});
    }

    const QByteArray whole = asTheQuizReads(data);

    for (int n = 1; n <= qtxt::kQuestions; ++n) {
        const qsizetype have = qtxt::bytesOfRecord(size, n);
        // One finding covers an absent record; going on would add another for each of its fields.
        if (have == 0) {
            found.append({n, -1, u"его нет в файле: тест покажет пустой вопрос с пустыми "
                                 u"вариантами, а буква ответа (пробел) никогда не будет "
                                 u"засчитана"_s});
            continue;
        }
        if (have < VoprosRec::kLength) {
            found.append({n, -1, u"запись обрезана концом файла: в ней %1 из %2, остальное тест "
                                 u"прочтёт как пробелы"_s.arg(bytes(have), QString::number(VoprosRec::kLength))});
        }
        const QByteArrayView rec = qtxt::record(whole, n);
        for (int f = 0; f < VoprosRec::kFields; ++f) {
            const VoprosRec::Field place = VoprosRec::field(f);
            // Bytes of this field really in the file. With 100 bytes of the record present, a
            // field at offset 80 of width 30 has 20; one at offset 120 would give -20, which the
            // clamp makes 0.
            const qsizetype fieldHave = std::clamp<qsizetype>(have - place.offset, 0, place.width);
            const QByteArrayView raw = rec.sliced(place.offset, place.width);
            const QString text = platform::cp1251::decode(raw);

            if (f == VoprosRec::kLetterField) {
                // Comes before the hint, which would otherwise judge the padding space as if it
                // had been typed.
                if (fieldHave == 0) {
                    found.append({n, f, u"её нет, поле за концом файла: тест прочтёт пробел, и "
                                        u"вопрос никогда не будет засчитан"_s});
                    continue;
                }
                const QString hint = letterHint(text);
                if (!hint.isEmpty()) {
                    found.append({n, f, hint + u". Такой ответ никогда не будет засчитан, "
                                               u"и крестика у вопроса не будет"_s});
                }
                continue;
            }

            // A field wholly past the end holds only padding, so it counts as empty here and the
            // cut-off case below sees only partly present fields with something to show.
            const QString shown = platform::trim(text);
            if (shown.isEmpty()) {
                found.append({n, f, fieldHave == 0 ? u"пусто: поле за концом файла"_s
                                                   : u"пусто"_s});
            } else if (fieldHave < place.width) {
                // All three values go into one arg call, so a "%1" inside the question's own text
                // is not taken for a placeholder.
                found.append({n, f, u"поле обрезано концом файла (%1 из %2): тест покажет «%3»"_s
                                        .arg(bytes(fieldHave), bytes(place.width), shown)});
            }
            QStringList positions;
            // Stops at the bytes present, so padding is never examined; positions are reported
            // from 1.
            for (qsizetype i = 0; i < fieldHave; ++i) {
                if (!platform::cp1251::isDefined(static_cast<unsigned char>(raw[i])))
                    positions << QString::number(i + 1);
            }
            if (!positions.isEmpty()) {
                found.append({n, f, u"байт 0x98 (%1 %2 поля) не означает никакого знака, и тест "
                                    u"покажет на его месте непонятный значок"_s
                                        .arg(positions.size() == 1 ? u"позиция"_s : u"позиции"_s,
                                             positions.join(u", "_s))});
            }
        }
    }
    return found;
}

// The result is exactly qtxt::kLength bytes for input of any size: the excess is dropped, or
// spaces fill the end. Empty input gives spaces throughout.
QByteArray asTheQuizReads(QByteArrayView bytes)
{
    QByteArray whole = bytes.first(std::min<qsizetype>(bytes.size(), qtxt::kLength)).toByteArray();
    whole.append(qtxt::kLength - whole.size(), ' ');
    return whole;
}

QString describe(const Finding &finding)
{
    if (finding.question == 0)
        return finding.message;
    QString where = u"вопрос %1"_s.arg(finding.question);
    // Field 0 is a real field, so only a negative number leaves the name out.
    if (finding.field >= 0)
        where += u", "_s + fieldName(finding.field);
    return where + u": "_s + finding.message;
}


namespace {


}  // namespace

QString controlNote(QStringView text)
{
    QStringList found;
    qsizetype column = 0;
    // Going by code points makes a surrogate pair count as one position. A tab between two letters
    // is reported at position 2.
    for (const char32_t c : text.toUcs4()) {
        ++column;
        if (c < 0x20 || c == 0x7F)
            found << platform::invisibleName(c) + u" в позиции "_s + QString::number(column);
    }
    if (found.isEmpty())
        return {};
    return found.join(u", "_s) + u": тест покажет такой текст не одной строкой, а со сдвигом или "_s
         + u"обрезанным; замените "_s + (found.size() == 1 ? u"его пробелом"_s : u"их пробелами"_s);
}

QString trailingSpaceNote(QStringView text)
{
    // Text that is blank throughout gets no note here; check reports such a field as empty.
    if (!text.endsWith(u' ') || platform::trim(text.toString()).isEmpty())
        return {};
    return u"пробел в конце текста не сохранится: поле дополняется пробелами, и тест его не покажет"_s;
}

// Padding cannot cause a warning, as a space is not below 0x20, so a short or empty file needs no
// length test here.
QList<Finding> controlWarnings(QByteArrayView data)
{
    QList<Finding> found;
    const QByteArray whole = asTheQuizReads(data);
    for (int n = 1; n <= qtxt::kQuestions; ++n) {
        for (int f = 0; f < VoprosRec::kFields; ++f) {
            // The letter field is left to check, which judges it with letterHint.
            if (f == VoprosRec::kLetterField)
                continue;
            const VoprosRec::Field place = VoprosRec::field(f);
            const QString text = platform::cp1251::decode(
                qtxt::record(whole, n).sliced(place.offset, place.width));
            if (const QString note = controlNote(text); !note.isEmpty())
                found.append({n, f, note});
        }
    }
    return found;
}

// An empty result means no replacement is known. Callers rely on this, so no table entry may map
// to an empty string.
QString codePageReplacement(char32_t c)
{
    struct Replacement
    {
        char32_t c;
        const char16_t *with;
    };
    // Only characters the code page lacks: «», —, –, “”„, …, °, ±, № are in it.
    static constexpr Replacement kReplacements[] = {
        {U'¹', u"^1"},   {U'²', u"^2"},   {U'³', u"^3"},  {U'⁴', u"^4"},    {U'⁰', u"^0"},
        {U'₀', u"0"},    {U'₁', u"1"},    {U'₂', u"2"},   {U'₃', u"3"},     {U'₄', u"4"},
        {U'−', u"-"},    {U'‒', u"-"},    {U'―', u"-"},   {U'‐', u"-"},     {U'‑', u"-"},
        {U'×', u"*"},    {U'⋅', u"*"},    {U'∙', u"*"},   {U'÷', u":"},     {U'∶', u":"},
        {U'≤', u"<="},   {U'≥', u">="},   {U'≠', u"<>"},  {U'≈', u"~"},     {U'∞', u"бесконечность"},
        {U'√', u"корень из "}, {U'π', u"пи"}, {U'α', u"альфа"}, {U'β', u"бета"}, {U'γ', u"гамма"},
        {U'Δ', u"дельта"}, {U'λ', u"лямбда"}, {U'Ω', u"Ом"}, {U'∠', u"угол "}, {U'½', u"1/2"},
        {U'¼', u"1/4"},  {U'¾', u"3/4"},  {U'→', u"->"},  {U'←', u"<-"},    {U'‘', u"'"},
        {U'’', u"'"},    {U'′', u"'"},    {U'″', u"\""},  {U'‹', u"<"},     {U'›', u">"},
        {U'\u00A0', u" "}, {U'\u2009', u" "}, {U'\u202F', u" "},
    };
    for (const Replacement &r : kReplacements) {
        if (r.c == c)
            return QString::fromUtf16(r.with);
    }
    return {};
}

// "x²≤4" becomes "x^2<=4". A character with no entry is kept, so the result can still hold some
// the code page lacks.
QString withReplacements(QStringView text)
{
    QString out;
    // Only a first guess at the size, since one character may become a whole word.
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const QString with = codePageReplacement(c);
        out += with.isEmpty() ? QString::fromUcs4(&c, 1) : with;
    }
    return out;
}

// Expects at least one character. Repeats are not merged: a character listed twice is named twice.
QString unshownNote(const QList<char32_t> &characters)
{
    // Both tests are needed: isPrint turns away control characters, isSpace the blanks that would
    // leave a gap in the sentence.
    const auto visible = [](char32_t c) { return QChar::isPrint(c) && !QChar::isSpace(c); };
    const auto shown = [&](char32_t c) { return visible(c) ? QString::fromUcs4(&c, 1) : u"невидимый знак"_s; };
    // A replacement with a space in it is quoted, so its spaces show.
    const auto typed = [](const QString &with) {
        return with == u" "_s ? u"обычный пробел"_s : with.contains(u' ') ? u"«"_s + with + u'»' : with;
    };
    QStringList names;
    QStringList replaced;
    // Set once some character has no replacement; the note then ends with general advice for
    // those.
    bool rest = false;
    for (const char32_t c : characters) {
        names << shown(c);
        const QString with = codePageReplacement(c);
        // A lone character needs no "instead of": "²" gives just "^2", while among several it
        // gives "^2 вместо ²".
        if (with.isEmpty())
            rest = true;
        else
            replaced << (characters.size() == 1 ? typed(with) : typed(with) + u" вместо "_s + shown(c));
    }
    const bool one = characters.size() == 1;
    QString note = one ? (visible(characters.first()) ? u"Знак "_s + names.first() : u"Невидимый знак"_s)
                       : u"Знаки "_s + names.join(u", "_s);
    note += u" тест показать не может — "_s;
    if (!replaced.isEmpty())
        note += u"напишите "_s + replaced.join(u", "_s);
    // This part either follows the replacements as "the rest" or, when there are none, is the
    // whole advice.
    if (rest)
        note += (replaced.isEmpty() ? u"замените "_s + (one ? u"его"_s : u"их"_s) : u", а остальное замените"_s)
              + u" обычными буквами, цифрами или знаками"_s;
    return note;
}

// Each finding gets its own indented line ending in a newline. An empty list still yields the
// heading, with a count of 0.
QString listing(const QString &name, const QList<Finding> &findings)
{
    const auto n = findings.size();
    QString text = name + u": "_s + QString::number(n) + u' '
                 + wording::plural(n, u"проблема"_s, u"проблемы"_s, u"проблем"_s) + u":\n"_s;
    for (const Finding &finding : findings)
        text += u"  "_s + describe(finding) + u'\n';
    return text;
}

}  // namespace questions
