#include "platform/commandline.h"

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

void put(std::FILE *stream, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stream);
    std::fflush(stream);
}

}  // namespace

QString programVersion()
{
    return QStringLiteral(ITOG_VERSION);
}

std::optional<int> answerInfoOption(int argc, const char *const argv[], const QString &name,
                                    const QString &help)
{
    if (argc != 2)
        return std::nullopt;
    const char *arg = argv[1];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
        writeOut(help);
        return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
        writeOut(name + u' ' + programVersion() + u'\n');
        return 0;
    }
    return std::nullopt;
}

void writeOut(const QString &text)
{
    put(stdout, text);
}

void writeErr(const QString &text)
{
    put(stderr, text);
}

}  // namespace platform
