// SPDX-License-Identifier: MIT
// Menu items as shortcut files (.lnk) in the Start menu's Programs folder,
// in the folder «Итоговый тест» beside the installer's own shortcuts. The
// menu shows a shortcut by its file name, so the file is named by the item's
// Russian name; its id ends the shortcut's comment, in brackets, which is how
// an item is found again (the comment is kept by every shell that reads
// shortcuts, Wine's too, which keeps no property store).

#include "menushortcut.h"

#include "safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

const QString kMenuFolder = u"Итоговый тест"_s;

// A COM pointer released when it goes out of scope.
template <class T>
struct Com
{
    T *p = nullptr;
    Com() = default;
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    ~Com()
    {
        if (p)
            p->Release();
    }
    T *operator->() const { return p; }
    void **out() { return reinterpret_cast<void **>(&p); }
};

// COM for this thread while in scope; a thread that has it already keeps it.
struct ComScope
{
    HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ~ComScope()
    {
        if (SUCCEEDED(hr))
            ::CoUninitialize();
    }
};

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

QString fromWide(const wchar_t *text)
{
    return QString::fromWCharArray(text);
}

QString comReason(HRESULT hr)
{
    if (HRESULT_FACILITY(hr) == FACILITY_WIN32)
        return systemReason(int(HRESULT_CODE(hr)));
    return u"ошибка Windows 0x"_s + QString::number(quint32(hr), 16).toUpper();
}

QString knownFolder(bool allUsers)
{
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(allUsers ? FOLDERID_CommonPrograms : FOLDERID_Programs, KF_FLAG_CREATE,
                                         nullptr, &path)))
        folder = QDir::fromNativeSeparators(fromWide(path));
    ::CoTaskMemFree(path);
    return folder;
}

// The file name a menu name can have: what Windows forbids in names becomes "_".
QString fileNameFor(const QString &name)
{
    QString file;
    for (const QChar c : name)
        file += QStringView(u"\\/:*?\"<>|").contains(c) ? u'_' : c;
    while (file.endsWith(u'.') || file.endsWith(u' '))
        file.chop(1);
    return file.isEmpty() ? u"_"_s : file;
}

// The comment with the id after it: "… для класса 9А [itogtest-9a-0123456789ab]".
QString commentWithId(const MenuShortcut &s)
{
    return s.localComment + u" ["_s + s.id + u']';
}

// A menu name from a file name: its name less ".lnk" and a " (2)" of a second
// item with the same name.
QString nameOfFile(const QString &fileName)
{
    QString name = fileName.chopped(4);
    static const QRegularExpression number(u" \\([0-9]+\\)$"_s);
    name.remove(number);
    return name;
}

// A path as a shortcut may hold it: the shell starts nothing from a shortcut
// whose program or folder is MAX_PATH characters or longer (Windows' own
// buffers stop there), so a longer one is given in its short 8.3 form; empty
// when even that is too long (short names turned off on the disk).
QString shortcutPath(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (shown.size() < MAX_PATH)
        return shown;
    const QString longForm = shown.startsWith(u"\\\\"_s) ? u"\\\\?\\UNC\\"_s + shown.mid(2) : u"\\\\?\\"_s + shown;
    std::wstring buffer(32768, L'\0');
    const DWORD n = ::GetShortPathNameW(native(longForm).c_str(), buffer.data(), DWORD(buffer.size()));
    if (n == 0 || n >= buffer.size())
        return {};
    QString found = QString::fromWCharArray(buffer.data(), int(n));
    if (found.startsWith(u"\\\\?\\UNC\\"_s))
        found = u"\\\\"_s + found.mid(8);
    else if (found.startsWith(u"\\\\?\\"_s))
        found = found.mid(4);
    return found.size() < MAX_PATH ? found : QString();
}

// What shortcutPath made short, long again, as it was given.
QString givenPath(const QString &held)
{
    if (!held.contains(u'~'))
        return held;
    const QString longForm = held.startsWith(u"\\\\"_s) ? u"\\\\?\\UNC\\"_s + held.mid(2) : u"\\\\?\\"_s + held;
    std::wstring buffer(32768, L'\0');
    const DWORD n = ::GetLongPathNameW(native(longForm).c_str(), buffer.data(), DWORD(buffer.size()));
    if (n == 0 || n >= buffer.size())
        return held;
    const QString found = QString::fromWCharArray(buffer.data(), int(n));
    if (found.startsWith(u"\\\\?\\UNC\\"_s))
        return u"\\\\"_s + found.mid(8);
    return found.startsWith(u"\\\\?\\"_s) ? found.mid(4) : found;
}

// A shortcut read back from its file; an empty id when it is none of ours.
MenuShortcut load(const QString &path)
{
    MenuShortcut s;
    Com<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out())))
        return s;
    Com<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.out())) || FAILED(file->Load(wide(path), STGM_READ)))
        return s;
    wchar_t buffer[MAX_PATH * 4] = {};
    if (SUCCEEDED(link->GetPath(buffer, int(std::size(buffer)), nullptr, SLGP_RAWPATH)))
        s.program = QDir::fromNativeSeparators(givenPath(fromWide(buffer)));
    buffer[0] = 0;
    if (SUCCEEDED(link->GetWorkingDirectory(buffer, int(std::size(buffer)))))
        s.workingFolder = QDir::fromNativeSeparators(givenPath(fromWide(buffer)));
    buffer[0] = 0;
    if (SUCCEEDED(link->GetDescription(buffer, int(std::size(buffer))))) {
        const QString comment = fromWide(buffer);
        const qsizetype open = comment.lastIndexOf(u" ["_s);
        if (open >= 0 && comment.endsWith(u']')) {
            s.localComment = comment.first(open);
            s.id = comment.sliced(open + 2).chopped(1);
        } else {
            s.localComment = comment;
        }
    }
    s.localName = nameOfFile(QFileInfo(path).fileName());
    s.path = path;
    return s;
}

// The file of the item id in folder, or empty.
QString findById(const QString &folder, const QString &id)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u"*.lnk"_s}, QDir::Files)) {
        const QString path = dir.filePath(name);
        if (load(path).id == id)
            return path;
    }
    return {};
}

QString itemsFolder(bool allUsers)
{
    const QString programs = knownFolder(allUsers);
    return programs.isEmpty() ? QString() : programs + u'/' + kMenuFolder;
}

}  // namespace

QString shortcutProgramRefusal(const QString &program)
{
    return shortcutTextRefusal(program);
}

QString menuShortcutFolder(bool allUsers)
{
    return itemsFolder(allUsers);
}

QString menuShortcutPath(const QString &id, bool allUsers)
{
    const ComScope com;
    const QString folder = itemsFolder(allUsers);
    const QString found = findById(folder, id);
    return found.isEmpty() ? folder + u'/' + id + u".lnk"_s : found;
}

namespace {

// Whether this account may write the common Start menu: a probe file made
// there and deleted on closing. An administrator's process without
// elevation is refused by the folder's rights like anyone's.
bool mayWriteCommonMenu()
{
    const ComScope com;
    const QString programs = knownFolder(true);
    if (programs.isEmpty())
        return false;
    const QString items = programs + u'/' + kMenuFolder;
    const QString folder = QFileInfo(items).isDir() ? items : programs;
    const std::wstring probe =
        native(folder + u"/~itogtest-probe-"_s + QString::number(::GetCurrentProcessId()) + u".tmp"_s);
    const HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(h);
    return true;
}

}  // namespace

QString allUsersRefusal()
{
    if (mayWriteCommonMenu())
        return {};
    return u"в общее меню «Пуск» эта учётная запись писать не может: запустите командную строку от имени "
           u"администратора или попросите администратора сделать ярлык"_s;
}

bool mayMakeShortcutsForAllUsers()
{
    return allUsersRefusal().isEmpty();
}

QString menuShortcutHelp(ShortcutHelp part)
{
    switch (part) {
    case ShortcutHelp::Where:
        return u"Ярлык пишется в\n"
               u"меню «Пуск» этой учётной записи, в папку «Итоговый тест», и виден только ей;\n"
               u"права администратора не нужны. Повторный запуск для той же папки и того же\n"
               u"класса заменяет ярлык. В названии класса можно всё, кроме управляющих символов.\n"_s;
    case ShortcutHelp::AllUsersOption:
        return u"  --all-users  ярлык в общем меню «Пуск», для всех учётных записей; только\n"
               u"               для учётной записи, которой можно писать в общее меню\n"
               u"               (командная строка, запущенная от имени администратора)\n"_s;
    case ShortcutHelp::Example:
        return u"  itogtest-qfile launcher \"C:\\Users\\Учитель\\Документы\\9А\" 9А\n"_s;
    }
    return {};
}

QByteArray menuShortcutText(const MenuShortcut &shortcut)
{
    // What the shortcut holds, as text: the bytes of a .lnk are the shell's.
    return (shortcut.localName + u'\n' + QDir::toNativeSeparators(shortcut.program) + u'\n'
            + QDir::toNativeSeparators(shortcut.workingFolder) + u'\n')
        .toUtf8();
}

ShortcutChange writeMenuShortcut(const MenuShortcut &shortcut, bool allUsers)
{
    const ComScope com;
    ShortcutChange result;
    const QString folder = itemsFolder(allUsers);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        result.reason = u"не удаётся создать папку меню «"_s + QDir::toNativeSeparators(folder) + u"»"_s;
        return result;
    }
    // The same item keeps its file; a new one takes its name, or the name
    // with a number when another item (the same class of another folder) has it.
    result.path = findById(folder, shortcut.id);
    result.replaced = !result.path.isEmpty();
    if (result.path.isEmpty()) {
        const QString base = fileNameFor(shortcut.localName);
        result.path = folder + u'/' + base + u".lnk"_s;
        for (int n = 2; QFileInfo::exists(result.path); ++n)
            result.path = folder + u'/' + base + u" ("_s + QString::number(n) + u").lnk"_s;
    }

    const QString program = shortcutPath(shortcut.program);
    const QString workingFolder = shortcutPath(shortcut.workingFolder);
    if (program.isEmpty() || workingFolder.isEmpty()) {
        result.reason = u"путь к "_s + (program.isEmpty() ? u"программе"_s : u"папке"_s) + u" длиннее "_s
                      + QString::number(MAX_PATH - 1)
                      + u" символов, а короткого имени у него нет: ярлык с таким путём Windows не запустит"_s;
        return result;
    }
    Com<IShellLinkW> link;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out());
    if (SUCCEEDED(hr))
        hr = link->SetPath(wide(program));
    if (SUCCEEDED(hr))
        hr = link->SetWorkingDirectory(wide(workingFolder));
    if (SUCCEEDED(hr))
        hr = link->SetDescription(wide(commentWithId(shortcut)));
    if (SUCCEEDED(hr))
        hr = link->SetIconLocation(wide(program), 0);
    // Saved beside and moved over, so the item is whole or not there.
    const QString temporary = folder + u"/~"_s + shortcut.id + u".lnk"_s;
    Com<IPersistFile> file;
    if (SUCCEEDED(hr))
        hr = link->QueryInterface(IID_IPersistFile, file.out());
    if (SUCCEEDED(hr))
        hr = file->Save(wide(temporary), TRUE);
    if (SUCCEEDED(hr)
        && !::MoveFileExW(native(temporary).c_str(), native(result.path).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        hr = HRESULT_FROM_WIN32(::GetLastError());
    if (FAILED(hr)) {
        ::DeleteFileW(native(temporary).c_str());
        result.reason = comReason(hr);
        return result;
    }
    result.ok = true;
    return result;
}

ShortcutChange removeMenuShortcut(const QString &id, bool allUsers)
{
    const ComScope com;
    ShortcutChange result;
    const QString folder = itemsFolder(allUsers);
    result.path = findById(folder, id);
    if (result.path.isEmpty()) {
        result.path = folder + u'/' + id + u".lnk"_s;
        result.ok = true;
        return result;
    }
    if (!::DeleteFileW(native(result.path).c_str())) {
        result.reason = ::GetLastError() == ERROR_ACCESS_DENIED
                          ? u"нет прав на запись в папку «"_s + QDir::toNativeSeparators(folder) + u"»"_s
                          : systemReason(int(::GetLastError()));
        return result;
    }
    result.ok = result.replaced = true;
    // The menu's folder goes with its last item, unless the installer's
    // shortcuts are still in it.
    ::RemoveDirectoryW(native(folder).c_str());
    return result;
}

MenuShortcut menuShortcutAt(const QString &path)
{
    const ComScope com;
    return load(path);
}

QList<MenuShortcut> menuShortcuts(const QString &idPrefix, bool allUsers)
{
    const ComScope com;
    QList<MenuShortcut> found;
    const QDir dir(itemsFolder(allUsers));
    for (const QString &name : dir.entryList({u"*.lnk"_s}, QDir::Files, QDir::Name)) {
        MenuShortcut s = load(dir.filePath(name));
        if (!s.id.isEmpty() && s.id.startsWith(idPrefix))
            found << s;
    }
    return found;
}

}  // namespace platform
