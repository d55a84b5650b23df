// SPDX-License-Identifier: MIT
// The ACLs of the class's folder and of the file, read for the groups every
// account of the computer is in.

#include "sharedread.h"

#include "safefile.h"
#include "safefile_windows_p.h"
#include "sharedread_windows_p.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace detail {

SecurityInfoFunction securityInfo = [](const wchar_t *path, PSID *owner, PACL *dacl,
                                       PSECURITY_DESCRIPTOR *descriptor) {
    std::wstring name(path);
    return ::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION,
                                   owner, nullptr, dacl, nullptr, descriptor);
};

}  // namespace detail

namespace {

// The groups in the token of any account that logs on at this computer, a
// student's among them. Rights given to named accounts or other groups do
// not count: they are not every student's.
constexpr WELL_KNOWN_SID_TYPE kEveryAccount[] = {WinWorldSid, WinLocalSid, WinInteractiveSid,
                                                 WinAuthenticatedUserSid, WinBuiltinUsersSid};

struct Sid
{
    BYTE bytes[SECURITY_MAX_SID_SIZE] = {};
    PSID get() { return bytes; }
};

QList<Sid> everyAccount()
{
    QList<Sid> sids;
    for (const WELL_KNOWN_SID_TYPE type : kEveryAccount) {
        Sid sid;
        DWORD size = sizeof sid.bytes;
        if (::CreateWellKnownSid(type, nullptr, sid.get(), &size))
            sids << sid;
    }
    return sids;
}

QString sidText(PSID sid)
{
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text))
        return {};
    const QString result = QString::fromWCharArray(text);
    ::LocalFree(text);
    return result;
}

// The account's or group's name as this computer's Windows spells it (in
// Russian on a Russian Windows), or its SID.
QString accountName(PSID sid)
{
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use;
    if (sid && ::LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
        return QString::fromWCharArray(name, int(nameSize));
    return sid ? sidText(sid) : u"?"_s;
}

struct Access
{
    enum Result { Allowed, NotGranted, Denied } result = NotGranted;
    PSID deniedTo = nullptr;  // Denied: the group of the entry that withholds it
    bool inherited = false;   // Denied: that entry came from a folder above
};

// As Windows checks access: the entries in their order, the first that
// withholds a right not yet granted refusing it, until every right needed is
// granted. Entries that only pass down to what the folder holds do not count.
Access accessFor(PACL dacl, DWORD need, QList<Sid> &groups)
{
    if (!dacl)
        return {Access::Allowed};  // no ACL at all lets everyone in
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    DWORD granted = 0;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void *entry = nullptr;
        if (!::GetAce(dacl, i, &entry))
            continue;
        const auto *header = static_cast<const ACE_HEADER *>(entry);
        if ((header->AceFlags & INHERIT_ONLY_ACE)
            || (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE))
            continue;
        // Both kinds of entry have the same layout.
        auto *ace = static_cast<ACCESS_ALLOWED_ACE *>(entry);
        PSID sid = &ace->SidStart;
        bool ours = false;
        for (Sid &group : groups)
            ours = ours || ::EqualSid(sid, group.get());
        if (!ours)
            continue;
        DWORD mask = ace->Mask;
        ::MapGenericMask(&mask, &mapping);
        if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
            if (mask & need & ~granted)
                return {Access::Denied, sid, (header->AceFlags & INHERITED_ACE) != 0};
        } else {
            granted |= mask & need;
            if (granted == need)
                return {Access::Allowed};
        }
    }
    return {};
}

// What keeps every account from opening the folder or reading the file at
// step; empty when nothing does.
QString refusal(const QString &step, bool isFile, QList<Sid> &groups)
{
    const QString what = isFile ? u"прочитать файл «"_s : u"открыть папку «"_s;
    const QString shown = QDir::toNativeSeparators(step) + u"»"_s;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = detail::securityInfo(detail::nativePath(step).c_str(), &owner, &dacl, &descriptor);
    if (error != ERROR_SUCCESS)
        return u"не удаётся узнать, кто может "_s + what + shown + u": "_s + systemReason(int(error));
    // A folder must let them in and list it, the file let them read.
    const DWORD need = isFile ? FILE_GENERIC_READ : FILE_GENERIC_READ | FILE_TRAVERSE;
    const Access access = accessFor(dacl, need, groups);
    QString said;
    // BUILTIN\Users, the group of every account the computer made, by its
    // SID, which is the same on every Windows whatever its language.
    const QString users = u"*S-1-5-32-545"_s;
    if (access.result == Access::NotGranted) {
        said = u"другие учётные записи не могут "_s + what + shown + u" (владелец «"_s + accountName(owner)
             + u"»)"_s
             + (isFile ? u": дайте всем право чтения командой icacls «"_s + shown + u" /grant "_s + users + u":R"_s
                       : u": откройте её всем командой icacls «"_s + shown + u" /grant "_s + users
                             + u":(OI)(CI)RX"_s);
    } else if (access.result == Access::Denied) {
        said = u"участники группы «"_s + accountName(access.deniedTo) + u"» не могут "_s + what + shown
             + (access.inherited
                    ? u" (ACL, запрет унаследован от папки выше): уберите его там, откуда он унаследован"_s
                    : u" (ACL): уберите этот запрет командой icacls «"_s + shown + u" /remove:d *"_s
                          + sidText(access.deniedTo));
    }
    ::LocalFree(descriptor);
    return said;
}

}  // namespace

// Windows lets every account pass through folders it may not open (the right
// to bypass traverse checking, which it gives to Everyone), so only the
// class's folder, where the quiz starts, and the file count, unlike on POSIX.
QString othersReadRefusal(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return u"нет файла «"_s + QDir::toNativeSeparators(path) + u"»"_s;
    QList<Sid> groups = everyAccount();
    if (groups.size() != int(std::size(kEveryAccount)))
        return u"не удаётся узнать, кто может прочитать файл «"_s + QDir::toNativeSeparators(real) + u"»"_s;
    QStringList said;
    for (const auto &[step, isFile] : {std::pair{QFileInfo(real).absolutePath(), false}, std::pair{real, true}}) {
        if (const QString why = refusal(step, isFile, groups); !why.isEmpty())
            said << why;
    }
    return said.join(u'\n');
}

}  // namespace platform
