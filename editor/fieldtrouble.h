// SPDX-License-Identifier: MIT
#pragma once

#include "logic/questioncheck.h"

#include <QList>
#include <QString>

namespace editor {

// What a field's text runs into that a teacher typing it must hear of: each
// the note that says it, empty when it does not apply.
struct FieldTrouble
{
    QString cut;      // the quiz's box cuts the text off
    QString tooLong;  // longer than its field of q.txt: a save is refused
    QString foreign;  // characters code page 1251 lacks: a save is refused

    bool operator==(const FieldTrouble &) const = default;
};

// The trouble of text as field (0 the question, 1 to 4 the variants), given
// what the fit measure found for its question.
FieldTrouble troubleOf(const QString &text, int field, const QList<questions::Finding> &fit);

// What to tell after an edit took the field named name from before to after:
// each trouble that arose, with its note, then each that went; empty when
// neither happened, so a key that only changes a count says nothing.
QString troubleChange(const QString &name, const FieldTrouble &before, const FieldTrouble &after);

}  // namespace editor
