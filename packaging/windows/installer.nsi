; The Windows installer of itogtest, in Russian. Run as an administrator it
; installs for every account into Program Files, with the questions in
; %ProgramData%\itogtest\q.txt; run by anyone else, for that account alone,
; into %LOCALAPPDATA%\Programs\itogtest with the questions in
; Documents\itogtest\q.txt. /S installs silently. The questions are the
; teacher's: an upgrade or an uninstall leaves q.txt where it is.
; makensis -DVERSION=1.0 -DDIST=<portable folder> -DICON=<itogtest.ico> -DOUTFILE=<setup.exe> installer.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel highest

!include MUI2.nsh
!include LogicLib.nsh

!define NAME "Итоговый тест"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\itogtest"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\itogtest"
BrandingText "itogtest ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

Var Questions

!define MUI_ABORTWARNING
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\itogtest.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить тест"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\teacher-guide.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Открыть руководство учителя"
!insertmacro MUI_PAGE_LICENSE "${DIST}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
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
        SetShellVarContext all
        StrCpy $Questions "$APPDATA\itogtest"
    ${Else}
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
    ${If} $0 == "Admin"
        StrCpy $INSTDIR "$PROGRAMFILES64\itogtest"
    ${EndIf}
    ; An upgrade goes where the last install went.
    ReadRegStr $1 SHCTX "${KEY}" "InstallLocation"
    ${If} $1 != ""
        StrCpy $INSTDIR $1
    ${EndIf}
FunctionEnd

Section "install"
    SetOutPath "$INSTDIR"
    File /r "${DIST}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The questions in use: a copy of the sample the first time only.
    CreateDirectory "$Questions"
    ${IfNot} ${FileExists} "$Questions\q.txt"
        CopyFiles /SILENT "$INSTDIR\q.txt" "$Questions\q.txt"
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
    ; Only what the installer put here; the teacher's q.txt in $Questions stays.
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\imageformats"
    RMDir /r "$INSTDIR\licenses"
    RMDir /r "$INSTDIR\images"
    RMDir /r "$INSTDIR\translations"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\itogtest.exe"
    Delete "$INSTDIR\itogtest-editor.exe"
    Delete "$INSTDIR\itogtest-qfile.exe"
    Delete "$INSTDIR\q.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\qt.conf"
    Delete "$INSTDIR\teacher-guide.html"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${KEY}"
SectionEnd
