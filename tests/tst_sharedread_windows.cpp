// SPDX-License-Identifier: MIT
// Whether every account of a Windows computer can read a class's q.txt,
// judged from the ACLs of its folder and of the file for the groups of every
// account. Wine makes every file's ACL from its Unix mode and keeps none that
// is set: the ACLs a real Windows keeps are played from their SDDL text,
// parsed by Windows' own call, and one case reads the real ones.

#include "platform/system/sharedread.h"
#include "platform/system/sharedread_windows_p.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

using namespace Qt::StringLiterals;

namespace {

// Gives path the DACL of the SDDL text, not inheriting from above; false
// with a message when Windows does not take it.
bool setAcl(const QString &path, const QString &sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<const wchar_t *>(sddl.utf16()),
                                                                SDDL_REVISION_1, &descriptor, nullptr)) {
        qWarning("SDDL %s: error %lu", qPrintable(sddl), ::GetLastError());
        return false;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD error = ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                                nullptr, nullptr, dacl, nullptr);
    ::LocalFree(descriptor);
    if (error != ERROR_SUCCESS)
        qWarning("SetNamedSecurityInfoW %s: error %lu", qPrintable(path), error);
    return error == ERROR_SUCCESS;
}

// The played ACLs by path; a path not here is asked of Windows.
QHash<QString, QString> played;

DWORD playedSecurityInfo(const wchar_t *path, PSID *owner, PACL *dacl, PSECURITY_DESCRIPTOR *descriptor)
{
    const QString sddl = played.value(QString::fromWCharArray(path));
    if (sddl.isEmpty())
        return ::GetNamedSecurityInfoW(const_cast<wchar_t *>(path), SE_FILE_OBJECT,
                                       DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, owner, nullptr, dacl,
                                       nullptr, descriptor);
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<const wchar_t *>(sddl.utf16()),
                                                                SDDL_REVISION_1, descriptor, nullptr))
        return ::GetLastError();
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    ::GetSecurityDescriptorOwner(*descriptor, owner, &defaulted);
    ::GetSecurityDescriptorDacl(*descriptor, &present, dacl, &defaulted);
    return 0;
}

// The administrators and the system, as on every folder a teacher makes.
const QString kAdmins = u"(A;;FA;;;BA)(A;;FA;;;SY)"_s;
// Read and execute, read: what Windows gives Users on a folder and a file.
const QString kReadExecute = u"0x1200a9"_s;
const QString kRead = u"0x120089"_s;

}  // namespace

class TestSharedReadWindows : public QObject
{
    Q_OBJECT

private slots:
    void judgesTheAcls_data();
    void judgesTheAcls();
    void readsTheAclsWindowsKeeps_data();
    void readsTheAclsWindowsKeeps();
    void missingFileIsSaid();
};

void TestSharedReadWindows::judgesTheAcls_data()
{
    // The ACLs, in SDDL, of the folder above the class's (empty: as it is), of
    // the class's folder and of q.txt; the owner is the teacher's own.
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    // The words the refusal must hold, with %F for the folder and %Q for q.txt; empty: no refusal.
    QTest::addColumn<QStringList>("said");
    const QString usersFolder = kAdmins + u"(A;;"_s + kReadExecute + u";;;BU)"_s;
    const QString usersFile = kAdmins + u"(A;;"_s + kRead + u";;;BU)"_s;
    QTest::newRow("Users may read") << QString() << u"D:P"_s + usersFolder << u"D:P"_s + usersFile
                                    << QStringList();
    QTest::newRow("Authenticated Users and Everyone may read")
        << QString() << u"D:P"_s + kAdmins + u"(A;;"_s + kReadExecute + u";;;AU)"_s
        << u"D:P"_s + kAdmins + u"(A;;FR;;;WD)"_s << QStringList();
    QTest::newRow("the folder above closed, the class's folder open")
        << u"D:P"_s + kAdmins << u"D:P"_s + usersFolder << u"D:P"_s + usersFile << QStringList();
    // Writing the data and adding to it; a denied FW would withhold reading
    // the ACL and waiting on the file too, which every open for reading needs.
    QTest::newRow("a denied right they do not need")
        << QString() << u"D:P(D;;0x6;;;BU)"_s + usersFolder << u"D:P(D;;0x6;;;WD)"_s + usersFile << QStringList();
    QTest::newRow("a denied right they need: FW withholds SYNCHRONIZE")
        << QString() << u"D:P"_s + usersFolder << u"D:P(D;;FW;;;WD)"_s + usersFile
        << QStringList{u"» не могут прочитать файл «%Q» (ACL)"_s};
    QTest::newRow("folder for the administrators only")
        << QString() << u"D:P"_s + kAdmins << u"D:P"_s + usersFile
        << QStringList{u"другие учётные записи не могут открыть папку «%F»"_s,
                       u"icacls «%F» /grant *S-1-5-32-545:(OI)(CI)RX"_s};
    QTest::newRow("folder to list, not to enter")
        << QString() << u"D:P"_s + kAdmins + u"(A;;"_s + kRead + u";;;BU)"_s << u"D:P"_s + usersFile
        << QStringList{u"другие учётные записи не могут открыть папку «%F»"_s};
    QTest::newRow("folder's right only for what it will hold")
        << QString() << u"D:P"_s + kAdmins + u"(A;OICIIO;"_s + kReadExecute + u";;;BU)"_s << u"D:P"_s + usersFile
        << QStringList{u"другие учётные записи не могут открыть папку «%F»"_s};
    QTest::newRow("file for the administrators only")
        << QString() << u"D:P"_s + usersFolder << u"D:P"_s + kAdmins
        << QStringList{u"другие учётные записи не могут прочитать файл «%Q»"_s,
                       u"icacls «%Q» /grant *S-1-5-32-545:R"_s};
    QTest::newRow("file denied to Users before Everyone may read")
        << QString() << u"D:P"_s + usersFolder << u"D:P(D;;FR;;;BU)"_s + kAdmins + u"(A;;FR;;;WD)"_s
        << QStringList{u"» не могут прочитать файл «%Q» (ACL): уберите этот запрет командой icacls «%Q» "
                       u"/remove:d *S-1-5-32-545"_s};
    QTest::newRow("both closed")
        << QString() << u"D:P"_s + kAdmins << u"D:P"_s + kAdmins
        << QStringList{u"не могут открыть папку «%F»"_s, u"\nдругие учётные записи не могут прочитать файл «%Q»"_s};
}

void TestSharedReadWindows::judgesTheAcls()
{
    QFETCH(QString, above);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString teacher = dir.filePath(u"Учитель"_s);
    const QString classFolder = teacher + u"/8А класс"_s;
    QVERIFY(QDir().mkpath(classFolder));
    const QString q = classFolder + u"/q.txt"_s;
    QFile out(q);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.close();
    played.clear();
    const QString owner = u"O:BA"_s;
    for (const auto &[path, acl] : {std::pair{q, file}, std::pair{classFolder, folder}, std::pair{teacher, above}}) {
        if (!acl.isEmpty())
            played.insert(QDir::toNativeSeparators(path), owner + acl);
    }
    const platform::detail::SecurityInfoFunction real = platform::detail::securityInfo;
    platform::detail::securityInfo = playedSecurityInfo;
    const QString why = platform::othersReadRefusal(q);
    platform::detail::securityInfo = real;

    if (said.isEmpty())
        QVERIFY2(why.isEmpty(), why.toUtf8().constData());
    for (QString words : said) {
        words.replace(u"%F"_s, QDir::toNativeSeparators(classFolder)).replace(u"%Q"_s, QDir::toNativeSeparators(q));
        QVERIFY2(why.contains(words), (why + u"\n lacks: "_s + words).toUtf8().constData());
    }
}

// The ACLs Windows keeps, set through its own call and read back through
// the check's own. Wine keeps no ACL as it is set: it turns the entries for
// Everyone into the Unix mode's bits for others and makes the ACL it shows
// from the mode (a folder's only: a file's mode stays), so these cases are
// those that say the same on Windows and under Wine.
void TestSharedReadWindows::readsTheAclsWindowsKeeps_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("said");  // %F the folder, %Q q.txt; empty: no refusal
    const QString folderOpen = u"D:P"_s + kAdmins + u"(A;OICI;FA;;;OW)(A;OICI;"_s + kReadExecute + u";;;WD)"_s;
    const QString fileOpen = u"D:P"_s + kAdmins + u"(A;;FA;;;OW)(A;;"_s + kRead + u";;;WD)"_s;
    QTest::newRow("Everyone may read") << folderOpen << fileOpen << QString();
    QTest::newRow("the folder for its owner and the administrators")
        << u"D:P"_s + kAdmins + u"(A;OICI;FA;;;OW)"_s << fileOpen
        << u"другие учётные записи не могут открыть папку «%F»"_s;
}

void TestSharedReadWindows::readsTheAclsWindowsKeeps()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString classFolder = dir.filePath(u"8А класс"_s);
    QVERIFY(QDir().mkpath(classFolder));
    const QString q = classFolder + u"/q.txt"_s;
    QFile out(q);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.close();
    QVERIFY(setAcl(q, file));
    QVERIFY(setAcl(classFolder, folder));
    const QString why = platform::othersReadRefusal(q);
    // Opened again for the temporary folder's removal.
    setAcl(classFolder, u"D:P"_s + kAdmins + u"(A;OICI;FA;;;WD)"_s);
    setAcl(q, u"D:P"_s + kAdmins + u"(A;;FA;;;WD)"_s);
    if (said.isEmpty()) {
        QVERIFY2(why.isEmpty(), why.toUtf8().constData());
    } else {
        said.replace(u"%F"_s, QDir::toNativeSeparators(classFolder)).replace(u"%Q"_s, QDir::toNativeSeparators(q));
        QVERIFY2(why.contains(said), (why + u"\n lacks: "_s + said).toUtf8().constData());
    }
}

void TestSharedReadWindows::missingFileIsSaid()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString q = dir.filePath(u"8А/q.txt"_s);
    QCOMPARE(platform::othersReadRefusal(q), u"нет файла «"_s + QDir::toNativeSeparators(q) + u"»"_s);
}

QTEST_GUILESS_MAIN(TestSharedReadWindows)
#include "tst_sharedread_windows.moc"
