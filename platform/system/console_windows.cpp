#include "platform/system/commandline.h"

#include <cstdio>

#include <windows.h>

namespace platform {

namespace {

// A console shows the text as UTF-16, whatever its code page (866 in a
// Russian one); a file or pipe gets UTF-8, as on Linux.
void put(DWORD which, std::FILE *stream, const QString &text)
{
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        const auto *at = reinterpret_cast<const wchar_t *>(text.utf16());
        auto left = DWORD(text.size());
        while (left > 0) {
            DWORD written = 0;
            if (!::WriteConsoleW(handle, at, std::min<DWORD>(left, 8192), &written, nullptr) || written == 0)
                return;
            at += written;
            left -= written;
        }
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stream);
    std::fflush(stream);
}

}  // namespace

void writeOut(const QString &text)
{
    put(STD_OUTPUT_HANDLE, stdout, text);
}

void writeErr(const QString &text)
{
    put(STD_ERROR_HANDLE, stderr, text);
}

void measureWithoutDisplay()
{
}

}  // namespace platform
