/*
 * Trims by moving two indices inward from the ends, then copying the span between them.
 */
#include "text.h"

namespace platform {

QString trim(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

}  // namespace platform
