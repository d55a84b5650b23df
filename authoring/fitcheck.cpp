// SPDX-License-Identifier: MIT
#include "fitcheck.h"

#include "logic/questiontext.h"
#include "logic/voprosrec.h"
#include "logic/wording.h"

using namespace Qt::StringLiterals;

namespace windows {
namespace {

// How many characters of the visible part a warning quotes.
constexpr qsizetype kQuotedTail = 20;

// The last characters the student still sees, marked as the text form marks
// them, so that no control byte reaches the terminal raw.
QString visibleTail(const QString &text, qsizetype visible)
{
    QStringView part = QStringView(text).left(visible);
    // Decided before leading spaces are dropped, so the ellipsis stands for text left out, not for
    // spaces. With 50 characters visible, the last 20 are quoted after it.
    const bool shortened = part.size() > kQuotedTail;
    if (shortened)
        part = part.right(kQuotedTail);
    while (part.startsWith(u' '))
        part = part.mid(1);
    return (shortened ? u"…"_s : QString()) + questions::fieldText(part);
}

QString cutMessage(const QString &text, qsizetype visible)
{
    const qsizetype length = text.size();
    // The quoted text goes in last: arg fills the lowest marker left, so a "%1" typed in a
    // question would be taken by a later arg. For 60 characters with 45 visible, 15 are reported
    // cut.
    return u"не помещается на экране: видно %1 из %2 %3, обрезано %4; видимая часть кончается "
           u"на «%5»"_s.arg(visible)
        .arg(length)
        .arg(questions::wording::plural(length, u"символа"_s, u"символов"_s, u"символов"_s))
        .arg(length - visible)
        .arg(visibleTail(text, visible));
}

}  // namespace

QList<questions::Finding> fitFindings(int n, const QuestionTexts &texts, const TextRooms &rooms)
{
    QList<questions::Finding> found;
    // One index serves text, room and finding alike, so rooms must be in the order of the texts,
    // the question first.
    for (int i = 0; i < VoprosRec::kTexts; ++i)
        if (const auto cut = fitFinding(n, i, texts.text(i), rooms[std::size_t(i)]))
            found.append(*cut);
    return found;
}

std::optional<questions::Finding> fitFinding(int n, int field, const QString &text, const TextRoom &room)
{
    const qsizetype visible = fittingStart(text, room);
    // A count reaching the text's length means nothing is cut.
    if (visible >= text.size())
        return std::nullopt;
    return questions::Finding{n, field, cutMessage(text, visible)};
}

QList<questions::Finding> fitFindings(QByteArrayView bytes, const TextRooms &rooms)
{
    // Converted once, before the records are taken out, so each text is measured as the quiz would
    // have it. Findings come by question, then field.
    const QByteArray whole = questions::asTheQuizReads(bytes);
    QList<questions::Finding> found;
    for (int n = 1; n <= qtxt::kQuestions; ++n) {
        const VoprosRec rec = VoprosRec::fromBytes(
            qtxt::record(whole, n));
        found += fitFindings(n, questionTexts(rec), rooms);
    }
    return found;
}

}  // namespace windows
