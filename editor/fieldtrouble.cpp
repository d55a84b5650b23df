// SPDX-License-Identifier: MIT
#include "fieldtrouble.h"

#include "editor/questionset.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace editor {

// Turns the state of one field's text into notes, and tells of an edit by comparing two such
// states. troubleOf takes the cut note from the findings passed in and works out the other two
// from fieldStatus; the results from before and after an edit then go to troubleChange. That looks
// only at whether each note is empty, so a text going from one character too long to two is no
// news.
FieldTrouble troubleOf(const QString &text, int field, const QList<questions::Finding> &fit)
{
    FieldTrouble trouble;
    for (const questions::Finding &finding : fit)
        if (finding.field == field)
            trouble.cut = finding.message;
    const FieldStatus status = fieldStatus(text, field);
    if (!status.fits())
        trouble.tooLong = describeCount(status);
    trouble.foreign = describeForeign(status);
    return trouble;
}

QString troubleChange(const QString &name, const FieldTrouble &before, const FieldTrouble &after)
{
    QStringList said;
    const auto arose = [&](const QString FieldTrouble::*kind) {
        if ((before.*kind).isEmpty() && !(after.*kind).isEmpty())
            said << after.*kind;
    };
    arose(&FieldTrouble::tooLong);
    arose(&FieldTrouble::foreign);
    arose(&FieldTrouble::cut);
    // Said only when the edit takes the field from savable to not. A text that was already too
    // long and now gains a foreign character adds that note without repeating this one, and a cut
    // alone does not count.
    const bool refused = said.size() > 0 && (before.tooLong.isEmpty() && before.foreign.isEmpty())
                      && !(after.tooLong.isEmpty() && after.foreign.isEmpty());
    if (refused)
        said << u"сохранить нельзя"_s;
    const auto went = [&](const QString FieldTrouble::*kind, const QString &now) {
        if (!(before.*kind).isEmpty() && (after.*kind).isEmpty())
            said << now;
    };
    went(&FieldTrouble::tooLong, u"снова помещается в поле"_s);
    went(&FieldTrouble::foreign, u"тест снова покажет все знаки"_s);
    went(&FieldTrouble::cut, u"на экране теста снова виден целиком"_s);
    return said.isEmpty() ? QString() : name + u": "_s + said.join(u"; "_s);
}

}  // namespace editor
