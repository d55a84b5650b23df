/*
 * Answers the help and version options on standard output. A value from answerInfoOption is the
 * exit status to end with; nullopt tells the caller to start as usual.
 */
#include "platform/commandline.h"

#include <cstring>

namespace platform {

QString programVersion()
{
    return QStringLiteral(ITOG_VERSION);
}

std::optional<int> answerInfoOption(int argc, const char *const argv[], const QString &name,
                                    const QString &help)
{
    // The option must stand alone: with a further argument even --help is left to the caller.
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

}  // namespace platform
