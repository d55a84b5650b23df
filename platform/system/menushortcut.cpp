// SPDX-License-Identifier: MIT
#include "menushortcut.h"

#include "platform/text/text.h"

using namespace Qt::StringLiterals;

namespace platform {

QString shortcutTextRefusal(const QString &text)
{
    // Control characters and line breaks would end a line of the entry early.
    for (const QChar c : text) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return u"в нём "_s + invisibleName(c.unicode());
    }
    // A wrongly encoded argument comes in with replacement characters.
    if (!text.isValidUtf16() || text.contains(QChar::ReplacementCharacter))
        return u"он не в кодировке UTF-8"_s;
    return {};
}

}  // namespace platform
