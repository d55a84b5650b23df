// SPDX-License-Identifier: MIT
#include "platform/system/commandline.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

void put(std::FILE *stream, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The length is the count of UTF-8 bytes, not of QString's units: "9А" with a Cyrillic А has
    // size 2 but goes out as 3 bytes.
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stream);
    // Into a pipe or file stdout is usually buffered, so unflushed text could land after later
    // stderr output.
    std::fflush(stream);
}

}  // namespace

void writeOut(const QString &text)
{
    put(stdout, text);
}

void writeErr(const QString &text)
{
    put(stderr, text);
}

void limitLibraryFolders()
{
}

QString installedQuestionsHelp()
{
    return u"Установленный тест читает вопросы из /etc/itogtest/q.txt; образец и его текст —\n"
           u"в /usr/share/doc/itogtest/examples.\n"_s;
}

void measureWithoutDisplay()
{
    // A variable set but empty counts as no choice and is overwritten.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace platform
