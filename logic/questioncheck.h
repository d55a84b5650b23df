#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace qfile {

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

// The 4560 bytes the quiz reads from a file of these bytes: the bytes missing
// from a short file read as spaces, those after the tenth record not at all.
QByteArray asTheQuizReads(QByteArrayView bytes);

// "вопрос 3, вариант «Б»: пусто" and the like.
QString describe(const Finding &finding);

// The findings of the q.txt shown as name, under a line that counts them, each
// line ending in a line break.
QString listing(const QString &name, const QList<Finding> &findings);

}  // namespace qfile
