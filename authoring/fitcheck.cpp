#include "fitcheck.h"

#include "logic/questiontext.h"
#include "logic/voprosrec.h"
#include "logic/wording.h"
#include "forms/questionarea.h"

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
    return u"не помещается на экране: видно %1 из %2 %3, обрезано %4; видимая часть кончается "
           u"на «%5»"_s.arg(visible)
        .arg(length)
        .arg(questions::wording::plural(length, u"символа"_s, u"символов"_s, u"символов"_s))
        .arg(length - visible)
        .arg(visibleTail(text, visible));
}

}  // namespace

QList<questions::Finding> fitFindings(int n, const QuestionTexts &texts)
{
    QList<questions::Finding> found;
    const auto visible = visibleLengths(texts);
    for (int i = 0; i < QuestionArea::kTexts; ++i) {
        const QString &text = texts.text(i);
        if (visible[std::size_t(i)] < text.size())
            found.append({n, i, cutMessage(text, visible[std::size_t(i)])});
    }
    return found;
}

QList<questions::Finding> fitFindings(QByteArrayView bytes)
{
    const QByteArray whole = questions::asTheQuizReads(bytes);
    QList<questions::Finding> found;
    for (int n = 1; n <= questions::kQuestions; ++n) {
        const VoprosRec rec = VoprosRec::fromBytes(
            QByteArrayView(whole).sliced(qsizetype(n - 1) * VoprosRec::kLength, VoprosRec::kLength));
        found += fitFindings(n, questionTexts(rec));
    }
    return found;
}

}  // namespace windows
