// SPDX-License-Identifier: MIT
#include "questions.h"

#include "logic/voprosrec.h"

#include <QFile>

// Reads the sample at ITOG_SAMPLE_QTXT and takes it only at exactly qtxt::kLength bytes; a sample
// that is missing, unreadable or of another size falls through silently to the generated
// questions.
QByteArray benchQuestions()
{
    QFile sample(QStringLiteral(ITOG_SAMPLE_QTXT));
    if (sample.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = sample.readAll();
        if (bytes.size() == qtxt::kLength)
            return bytes;
    }
    QList<fixture::Question> questions = fixture::numbered(QStringLiteral("АБВГАБВГАБ"));
    // n counts from 1 because it is printed in the question's text, while the list is indexed from
    // 0: n = 1 fills questions[0].
    for (qsizetype n = 1; n <= questions.size(); ++n) {
        fixture::Question &q = questions[n - 1];
        q.tekst = QStringLiteral("Вопрос %1: какой из этих городов стоит на Волге и был основан раньше остальных?")
                      .arg(n);
        for (int k = 0; k < 4; ++k)
            q.variants[k] = QStringLiteral("Вариант ответа номер %1").arg(k + 1);
    }
    return fixture::file(questions);
}
