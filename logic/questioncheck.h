// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

namespace questions {

// One problem of a q.txt and what the quiz will make of it.
struct Finding
{
    int question = 0;  // 1 to 10; 0 for the file as a whole
    int field = -1;    // 0 to 5 (see fieldLayout); -1 for the whole record
    QString message;
};

// Every problem of q.txt: a length other than ten records, a record or field
// cut off by the end of the file, a letter that can never be scored, an empty
// question or variant, a byte that code page 1251 leaves undefined. Empty for
// a well-formed file.
QList<Finding> check(QByteArrayView bytes);

// The whole q.txt the quiz reads from a file of these bytes: the bytes missing
// from a short file read as spaces, those after the tenth record not at all.
QByteArray asTheQuizReads(QByteArrayView bytes);

// "вопрос 3, вариант «Б»: пусто" and the like.
QString describe(const Finding &finding);

// Notes on one text of a field that the quiz will not show as it was typed,
// each a phrase that names no field (the caller does). controlNote: a control
// character such as a line break or a tab pasted from elsewhere, which the
// quiz draws off its one line. trailingSpaceNote: a space at the end, which
// the record's padding with spaces drops. Empty when there is nothing to say.
QString controlNote(QStringView text);
QString trailingSpaceNote(QStringView text);

// A warning for each text field of a q.txt that holds a control character.
QList<Finding> controlWarnings(QByteArrayView bytes);

// What to type instead of a character that code page 1251 lacks, fitting that
// character: "^2" for "²", "-" for "−", "<=" for "≤"; empty when none is usual.
QString codePageReplacement(char32_t c);
// text with each character that has a usual replacement replaced by it; the
// characters without one stay as they are.
QString withReplacements(QStringView text);
// What a teacher reads about the characters a text holds that the test cannot
// show (code page 1251 lacks them), in her words: "Знак ² тест показать не
// может — напишите ^2"; each one's own replacement where it has one, for the
// rest a general word. No code points: a character she cannot see is called
// an invisible one.
QString unshownNote(const QList<char32_t> &characters);

// The findings of the q.txt shown as name, under a line that counts them, each
// line ending in a line break.
QString listing(const QString &name, const QList<Finding> &findings);

}  // namespace questions
