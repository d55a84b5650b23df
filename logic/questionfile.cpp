// SPDX-License-Identifier: MIT
#include "questionfile.h"

#include "platform/runtime/programend.h"

#include <QDir>

QuestionFile::QuestionFile()
    : file_(fileName(), VoprosRec::kLength)
{
    if (!file_.open())
        fail();
    if (file_.atEnd()) {
        // No question to show: the student is told where the file should be
        // and whom to ask, in a box and on standard error, and the test ends.
        const QString path = QDir::toNativeSeparators(file_.absolutePath());
        const QString what = file_.created()
                                 ? QStringLiteral("нет файла вопросов «%1» (на его месте теперь пустой файл)")
                                 : QStringLiteral("файл вопросов «%1» пуст");
        platform::endProgram(1,
                             QStringLiteral("itogtest: %1. Попросите учителя положить в эту папку файл %2 "
                                            "с вопросами теста.")
                                 .arg(what.arg(path), fileName()),
                             true);
    }
    // While a test runs, a teacher saving this file is told so.
    file_.markInUse();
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
                         QStringLiteral("itogtest: не удалось прочитать файл вопросов %1: %2. Позовите учителя.")
                             .arg(QDir::toNativeSeparators(file_.absolutePath()),
                                  file_.errorString()),
                         true);
}
