// Menu items as shortcut files (.lnk) in the Start menu's Programs folder,
// in the folder «Итоговый тест» beside the installer's own shortcuts. The
// menu shows a shortcut by its file name, so the file is named by the item's
// Russian name; its id and that name travel inside the shortcut as
// properties (the application id and the title), which is how an item is
// found again.

#include "menushortcut.h"

#include "safefile.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>
#include <objbase.h>
#include <propsys.h>
#include <shlobj.h>
#include <shobjidl.h>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// System.AppUserModel.ID and System.Title.
const PROPERTYKEY kAppIdKey = {{0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};
const PROPERTYKEY kTitleKey = {{0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}}, 2};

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

HRESULT setString(IPropertyStore *store, const PROPERTYKEY &key, const QString &value)
{
    PROPVARIANT v;
    ::PropVariantInit(&v);
    v.vt = VT_LPWSTR;
    const auto bytes = std::size_t(value.size() + 1) * sizeof(wchar_t);
    v.pwszVal = static_cast<PWSTR>(::CoTaskMemAlloc(bytes));
    if (!v.pwszVal)
        return E_OUTOFMEMORY;
    std::memcpy(v.pwszVal, wide(value), bytes);
    const HRESULT hr = store->SetValue(key, v);
    ::PropVariantClear(&v);
    return hr;
}

QString getString(IPropertyStore *store, const PROPERTYKEY &key)
{
    PROPVARIANT v;
    ::PropVariantInit(&v);
    QString value;
    if (SUCCEEDED(store->GetValue(key, &v)) && v.vt == VT_LPWSTR && v.pwszVal)
        value = fromWide(v.pwszVal);
    ::PropVariantClear(&v);
    return value;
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
        s.program = QDir::fromNativeSeparators(fromWide(buffer));
    buffer[0] = 0;
    if (SUCCEEDED(link->GetWorkingDirectory(buffer, int(std::size(buffer)))))
        s.workingFolder = QDir::fromNativeSeparators(fromWide(buffer));
    buffer[0] = 0;
    if (SUCCEEDED(link->GetDescription(buffer, int(std::size(buffer)))))
        s.localComment = fromWide(buffer);
    Com<IPropertyStore> store;
    if (SUCCEEDED(link->QueryInterface(IID_IPropertyStore, store.out()))) {
        s.id = getString(store.p, kAppIdKey);
        s.localName = getString(store.p, kTitleKey);
    }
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

bool mayMakeShortcutsForAllUsers()
{
    // Without elevation the administrators' group is in the token only to
    // deny, and the membership check says no.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!::AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                    &administrators))
        return false;
    BOOL member = FALSE;
    if (!::CheckTokenMembership(nullptr, administrators, &member))
        member = FALSE;
    ::FreeSid(administrators);
    return member != FALSE;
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

    Com<IShellLinkW> link;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out());
    if (SUCCEEDED(hr))
        hr = link->SetPath(native(shortcut.program).c_str());
    if (SUCCEEDED(hr))
        hr = link->SetWorkingDirectory(native(shortcut.workingFolder).c_str());
    if (SUCCEEDED(hr))
        hr = link->SetDescription(wide(shortcut.localComment));
    if (SUCCEEDED(hr))
        hr = link->SetIconLocation(native(shortcut.program).c_str(), 0);
    Com<IPropertyStore> store;
    if (SUCCEEDED(hr))
        hr = link->QueryInterface(IID_IPropertyStore, store.out());
    if (SUCCEEDED(hr))
        hr = setString(store.p, kAppIdKey, shortcut.id);
    if (SUCCEEDED(hr))
        hr = setString(store.p, kTitleKey, shortcut.localName);
    if (SUCCEEDED(hr))
        hr = store->Commit();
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
