; SPDX-License-Identifier: MIT
; The Windows installer of itogtest, in Russian. Run as an administrator it
; installs for every account into Program Files, with the questions in
; %ProgramData%\itogtest\q.txt, a folder the other accounts may only read;
; run by anyone else, for that account alone, into
; %LOCALAPPDATA%\Programs\itogtest with the questions in
; Documents\itogtest\q.txt. /S installs silently, /D= chooses the folder.
;
; It never destroys a file it did not put there: it installs only into a new,
; empty or earlier installed folder (into a non-empty one of anything else it
; offers, and /S takes, the subfolder itogtest), never writes over a q.txt,
; and its uninstaller deletes the files of its list, made from the portable
; folder by nsisfiles, and then their folders only when empty.
; makensis -DVERSION=1.0 -DDIST=<portable folder> -DFILES=<nsisfiles output>
;          -DICON=<itogtest.ico> -DOUTFILE=<setup.exe> installer.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel highest

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include "${FILES}"

!define NAME "Итоговый тест"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\itogtest"

; The pages put the name after «Установка», «мастера установки» and the like:
; the genitive.
Name "программы «${NAME}»"
OutFile "${OUTFILE}"
; No InstallDir: $INSTDIR is empty in .onInit unless /D= gave a folder, which
; then wins over every default.
BrandingText "itogtest ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

Var Questions
Var Admin

!define MUI_ABORTWARNING
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; Each page's settings just before it; the few sentences that would put the
; name in another case than the genitive are our own.
!define MUI_LICENSEPAGE_TEXT_TOP "Условия лицензии — на русском языке и в оригинале на английском."
!insertmacro MUI_PAGE_LICENSE "${DIST}\LICENSE.txt"
!define MUI_DIRECTORYPAGE_TEXT_TOP "Программа «${NAME}» будет установлена в эту папку. Папка должна быть новой, пустой или той, куда программа уже установлена; файлы в ней, кроме файлов программы, не меняются. Чтобы выбрать другую папку, нажмите кнопку «Обзор»."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Программа «${NAME}» установлена"
!define MUI_FINISHPAGE_TEXT "Вопросы теста — в файле «$Questions\q.txt».$\r$\n$\r$\nНажмите кнопку «Готово», чтобы закрыть мастер."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Запустить тест"
!define MUI_FINISHPAGE_RUN_FUNCTION StartQuiz
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\teacher-guide.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Открыть руководство учителя"
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Программа «${NAME}» будет удалена из папки ниже. Файл вопросов q.txt и файлы, которые программа не устанавливала, останутся на месте."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка программы «${NAME}»"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "см. LICENSE.txt"

; Every account, or this one: decided by the rights the installer runs with.
!macro ChooseAccounts UN
Function ${UN}ChooseAccounts
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        StrCpy $Admin 1
        SetShellVarContext all
        StrCpy $Questions "$APPDATA\itogtest"
    ${Else}
        StrCpy $Admin 0
        SetShellVarContext current
        StrCpy $Questions "$DOCUMENTS\itogtest"
    ${EndIf}
FunctionEnd
!macroend
!insertmacro ChooseAccounts ""
!insertmacro ChooseAccounts "un."

Function .onInit
    SetRegView 64
    Call ChooseAccounts
    ${If} $INSTDIR == ""
        ; An upgrade goes where the last install went.
        ReadRegStr $1 SHCTX "${KEY}" "InstallLocation"
        ${If} $1 != ""
            StrCpy $INSTDIR $1
        ${ElseIf} $Admin == 1
            StrCpy $INSTDIR "$PROGRAMFILES64\itogtest"
        ${Else}
            StrCpy $INSTDIR "$LOCALAPPDATA\Programs\itogtest"
        ${EndIf}
    ${EndIf}
FunctionEnd

; Push FOLDER, Call FolderKind, Pop KIND: "ours" where this program is
; installed, "new" for a missing or empty folder, "foreign" for anything else
; (a non-empty folder of other files, or a file).
Function FolderKind
    Exch $R0
    Push $R1
    Push $R2
    ${If} ${FileExists} "$R0\uninstall.exe"
    ${AndIf} ${FileExists} "$R0\itogtest.exe"
        StrCpy $R0 ours
    ${ElseIfNot} ${FileExists} "$R0"
        StrCpy $R0 new
    ${ElseIfNot} ${FileExists} "$R0\*.*"
        StrCpy $R0 foreign
    ${Else}
        FindFirst $R1 $R2 "$R0\*"
        StrCpy $R0 new
        ${DoWhile} $R2 != ""
            ${If} $R2 != "."
            ${AndIf} $R2 != ".."
                StrCpy $R0 foreign
                ${Break}
            ${EndIf}
            FindNext $R1 $R2
        ${Loop}
        FindClose $R1
    ${EndIf}
    Pop $R2
    Pop $R1
    Exch $R0
FunctionEnd

; Leaving the folder page: a foreign folder is not installed into; its
; subfolder itogtest is offered instead, when that one may be used.
Function DirectoryLeave
    Push $INSTDIR
    Call FolderKind
    Pop $0
    ${If} $0 != foreign
        Return
    ${EndIf}
    Push "$INSTDIR\itogtest"
    Call FolderKind
    Pop $1
    ${If} $1 == foreign
        MessageBox MB_OK|MB_ICONSTOP "В папке «$INSTDIR» уже есть другие файлы, и в её папке «itogtest» тоже. Выберите новую или пустую папку."
        Abort
    ${EndIf}
    MessageBox MB_YESNO|MB_ICONQUESTION "В папке «$INSTDIR» уже есть другие файлы, а программа «${NAME}» в ней не установлена.$\r$\n$\r$\nУстановить программу в папку «$INSTDIR\itogtest»?" IDYES sub
    Abort
sub:
    StrCpy $INSTDIR "$INSTDIR\itogtest"
FunctionEnd

; The quiz in the folder of the questions, as the Start menu starts it.
Function StartQuiz
    SetOutPath "$Questions"
    Exec '"$INSTDIR\itogtest.exe"'
    SetOutPath "$INSTDIR"
FunctionEnd

Section "install"
    ; The folder page has settled the folder; /S has no page, so the same
    ; rule is applied here: the subfolder, or nothing at all.
    Push $INSTDIR
    Call FolderKind
    Pop $0
    ${If} $0 == foreign
        Push "$INSTDIR\itogtest"
        Call FolderKind
        Pop $1
        ${If} $1 == foreign
            MessageBox MB_OK|MB_ICONSTOP "В папке «$INSTDIR» уже есть другие файлы, и в её папке «itogtest» тоже; программа не установлена." /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
        StrCpy $INSTDIR "$INSTDIR\itogtest"
    ${EndIf}

    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The folder of the questions for every account lets the others read and
    ; run, nothing more: no student can make a q.txt there and own it.
    CreateDirectory "$Questions"
    ${If} $Admin == 1
        nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$Questions" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX'
        Pop $0
        ${If} $0 != 0
            DetailPrint "Права на папку «$Questions» не установлены (icacls: $0)."
            MessageBox MB_OK|MB_ICONEXCLAMATION "Не удалось закрыть папку «$Questions» от записи учениками (icacls: $0)." /SD IDOK
        ${EndIf}
    ${EndIf}
    ; The questions in use: a copy of the sample the first time only.
    ${IfNot} ${FileExists} "$Questions\q.txt"
        SetOutPath "$Questions"
        File "${DIST}\q.txt"
        SetOutPath "$INSTDIR"
    ${EndIf}

    ; A shortcut starts its program in the folder its output path names.
    CreateDirectory "$SMPROGRAMS\${NAME}"
    SetOutPath "$Questions"
    CreateShortCut "$SMPROGRAMS\${NAME}\${NAME}.lnk" "$INSTDIR\itogtest.exe" "" "$INSTDIR\itogtest.exe" 0 \
        SW_SHOWNORMAL "" "Итоговый тест из десяти вопросов"
    CreateShortCut "$SMPROGRAMS\${NAME}\Редактор вопросов.lnk" "$INSTDIR\itogtest-editor.exe" \
        '"$Questions\q.txt"' "$INSTDIR\itogtest-editor.exe" 0 SW_SHOWNORMAL "" "Редактор вопросов итогового теста"
    CreateShortCut "$SMPROGRAMS\${NAME}\Руководство учителя.lnk" "$INSTDIR\teacher-guide.html"
    SetOutPath "$INSTDIR"

    WriteRegStr SHCTX "${KEY}" "DisplayName" "${NAME}"
    WriteRegStr SHCTX "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${KEY}" "Publisher" "itogtest"
    WriteRegStr SHCTX "${KEY}" "DisplayIcon" "$INSTDIR\itogtest.exe"
    WriteRegStr SHCTX "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
    SetRegView 64
    Call un.ChooseAccounts
FunctionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${NAME}\${NAME}.lnk"
    Delete "$SMPROGRAMS\${NAME}\Редактор вопросов.lnk"
    Delete "$SMPROGRAMS\${NAME}\Руководство учителя.lnk"
    RMDir "$SMPROGRAMS\${NAME}"
    ; The files of the list and nothing else; a folder goes only when empty,
    ; so whatever the teacher put beside them stays, and so does $Questions.
    !insertmacro UninstallFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${KEY}"
SectionEnd
