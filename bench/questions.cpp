#include "questions.h"

#include "logic/questionfile.h"
#include "logic/voprosrec.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>

namespace {

// One record in the file's layout, from texts of typical length.
QByteArray record(int n)
{
    QByteArray rec(VoprosRec::kLength, ' ');
    const auto put = [&](int offset, const QString &text) {
        for (qsizetype i = 0; i < text.size(); ++i)
            rec[offset + i] = static_cast<char>(platform::cp1251::fromUnicode(text[i]).value_or('?'));
    };
    put(0, QStringLiteral("Вопрос %1: какой из этих городов стоит на Волге и был основан раньше остальных?")
               .arg(n));
    for (int k = 0; k < 4; ++k)
        put(VoprosRec::kVariantOffset + k * VoprosRec::kVariantWidth,
            QStringLiteral("Вариант ответа номер %1").arg(k + 1));
    rec[VoprosRec::kBukvaOffset] = static_cast<char>(0xC0 + (n - 1) % 4);
    return rec;
}

}  // namespace

QByteArray benchQuestions()
{
    QFile sample(QStringLiteral(ITOG_SAMPLE_QTXT));
    if (sample.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = sample.readAll();
        if (bytes.size() == 10 * VoprosRec::kLength)
            return bytes;
    }
    QByteArray bytes;
    for (int n = 1; n <= 10; ++n)
        bytes += record(n);
    return bytes;
}

QuestionDir::QuestionDir()
{
    const QByteArray bytes = benchQuestions();
    QFile file(QDir(dir_.path()).filePath(QuestionFile::fileName()));
    if (!dir_.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("bench: cannot write %s", qPrintable(file.fileName()));
    file.close();
    QDir::setCurrent(dir_.path());
}
