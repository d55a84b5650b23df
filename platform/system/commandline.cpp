// SPDX-License-Identifier: MIT
#include "platform/system/commandline.h"

#include <QtGlobal>

#include <cstring>

namespace platform {

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt says this at every start where the session set no runtime folder (su,
// sudo, a plain console), or one it cannot use (su without "-" keeps root's),
// and then uses one of its own; nothing is wrong, and a teacher cannot act on it.
bool isRuntimeFolderNote(const QString &message)
{
    return message.startsWith(u"QStandardPaths: ")
        && (message.contains(u"XDG_RUNTIME_DIR not set") || message.contains(u"runtime directory"));
}

void dropRuntimeFolderNote(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A folder Qt fails to make comes as a critical message (with the system's reason).
    if ((type == QtWarningMsg || type == QtCriticalMsg) && isRuntimeFolderNote(message))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        writeErr(qFormatLogMessage(type, context, message) + u'\n');
}

}  // namespace

QString programVersion()
{
    return QStringLiteral(ITOG_VERSION);
}

std::optional<int> answerInfoOption(int argc, const char *const argv[], const QString &name,
                                    const QString &help)
{
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(dropRuntimeFolderNote);
        return true;
    }();
    Q_UNUSED(installed);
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
