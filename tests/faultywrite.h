// SPDX-License-Identifier: MIT
#pragma once

// Stand-ins for the safe write of a whole file that fail as it can fail, each
// leaving the disk as that failure leaves it and reporting it as it does.

#include "platform/system/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <functional>

namespace faults {

enum class Write {
    None,           // the real write
    Fails,          // nothing written: the disk is full before the first byte
    PutBackFails,   // written in place, broken off, and the old bytes not put back
    FolderGoes,     // the folder is removed just before the real write
};

inline std::function<platform::FileWrite(const QString &, const QByteArray &)> writer(Write fault)
{
    return [fault](const QString &path, const QByteArray &bytes) -> platform::FileWrite {
        using namespace Qt::StringLiterals;
        switch (fault) {
        case Write::None:
            return platform::writeWholeFile(path, bytes);
        case Write::Fails:
            return {false, u"на диске нет места"_s, QFileInfo::exists(path), {}, false};
        case Write::PutBackFails: {
            // Half of the new bytes over the old ones, as an in-place write cut short.
            QFile file(path);
            if (file.open(QIODevice::ReadWrite | QIODevice::Truncate))
                file.write(bytes.left(bytes.size() / 2));
            return {false,
                    u"на диске нет места; прежний файл не восстановлен, его копия — «/tmp/q.txt.копия»"_s,
                    false, {}, false};
        }
        case Write::FolderGoes:
            QDir(QFileInfo(path).path()).removeRecursively();
            return platform::writeWholeFile(path, bytes);
        }
        return {};
    };
}

}  // namespace faults
