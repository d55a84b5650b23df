// SPDX-License-Identifier: MIT
#include "qfixture.h"

#include <QFile>

#include <sys/stat.h>

namespace fixture {

bool hasPathPipes()
{
    return true;
}

bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A deleted file's name goes at once.
bool keepsDeletedOpenFiles()
{
    return false;
}

}  // namespace fixture
