#include "questionfile.h"

#include "platform/programend.h"

#include <QDir>

QuestionFile::QuestionFile()
    : file_(fileName(), VoprosRec::kLength)
{
    if (!file_.open())
        fail();
    if (file_.atEnd()) {
        // Ends the test as before, but says why and exits with a failure status.
        platform::endProgram(1, QStringLiteral("itogtest: файл вопросов пуст: %1")
                                    .arg(QDir::toNativeSeparators(file_.absolutePath())));
    }
}

VoprosRec QuestionFile::read(qint16 n)
{
    const QByteArray bytes = file_.read(n);
    if (bytes.size() != VoprosRec::kLength)
        fail();
    return VoprosRec::fromBytes(bytes);
}

void QuestionFile::close()
{
    file_.close();
}

void QuestionFile::fail()
{
    platform::endProgram(1,
                         QStringLiteral("itogtest: не удалось прочитать файл вопросов %1: %2")
                             .arg(QDir::toNativeSeparators(file_.absolutePath()),
                                  file_.errorString()),
                         true);
}
