// SPDX-License-Identifier: MIT
#include "heard.h"

#include "logic/letters.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

// How much of a cut text's visible end is quoted.
constexpr qsizetype kQuoted = 20;

}  // namespace

// Builds what a screen reader says of a question as lines of text, the question first and then its
// variants. Notes on cut texts are gathered aside in the same pass, so that they follow as one
// last line.
QString heardByStudent(int number, const QuestionTexts &texts, const std::array<qsizetype, 5> &visible)
{
    QStringList lines{u"Вопрос %1"_s.arg(number), texts.tekst};
    QStringList cut;
    for (int i = 0; i < 5; ++i) {
        const QString &text = texts.text(i);
        const QString what = i == 0 ? u"текст вопроса"_s : u"вариант %1"_s.arg(letters::letter(i));
        if (i > 0) {
            const QString name = u"Вариант "_s + letters::letter(i);
            lines << (text.isEmpty() ? name : name + u": "_s + text);
        }
        const qsizetype shown = visible[std::size_t(i)];
        if (shown < text.size()) {
            // The quote is the last 20 visible characters. With 25 of 40 showing, it is the 6th to
            // the 25th behind an ellipsis; with 12 showing, it is all 12 and no ellipsis.
            const QString end = text.left(shown).right(kQuoted);
            cut << u"%1 виден до «%2%3»"_s.arg(what, shown > kQuoted ? u"…"_s : QString(), end);
        }
    }
    if (!cut.isEmpty())
        lines << u"На экране теста обрезано: "_s + cut.join(u"; "_s);
    return lines.join(u'\n');
}

}  // namespace editor
