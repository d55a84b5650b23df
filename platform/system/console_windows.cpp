// SPDX-License-Identifier: MIT
#include "platform/system/commandline.h"

#include <cstdio>

#include <windows.h>

using namespace Qt::StringLiterals;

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

void limitLibraryFolders()
{
    // The program's folder is where its Qt and runtime DLLs are; the system
    // folders have Windows' own.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Before Windows 8 (without its update KB2533623) the call is missing, but
    // taking the current folder out of the search still works.
    ::SetDllDirectoryW(L"");
}

QString installedQuestionsHelp()
{
    return u"Установленный для всех тест читает вопросы из %ProgramData%\\itogtest\\q.txt,\n"
           u"установленный для одной учётной записи — из Документы\\itogtest\\q.txt.\n"_s;
}

void measureWithoutDisplay()
{
}

}  // namespace platform
