; The Windows installer of "MD5 Hashwerte berechnen": installs the packed
; program for the current user, without administrator rights, with a Start
; menu entry, a "Senden an" entry and an entry in the list of installed
; programs; the finish page offers to put the program's folder on the user's
; PATH, so the command line program hashwerte.exe runs in any console. Its
; uninstaller takes all of that away again and leaves the user's settings
; (HKCU\Software\Morvelan) alone.
;
; Built by windows/installer.sh, which passes
;   VERSION       the program's version (1.0)
;   VERSION_QUAD  the same as four numbers, for the setup's file properties
;   ICON          the program's .ico
;   WIZARD_BITMAP the picture beside the welcome and finish pages (.bmp)
;   LICENSE_FILE  the licence shown before installing
;   FILES         an include file that copies the packed program
;   UNFILES       an include file that deletes exactly those files again
;   OUTFILE       where the setup goes

; A 64-bit setup for the 64-bit program: it runs where the program does, and
; under a Wine without 32-bit support.
Target amd64-unicode
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include StrFunc.nsh
${StrStr}
${UnStrRep}

!define PROGRAM_NAME "MD5 Hashwerte berechnen"
!define PUBLISHER "Morvelan"
!define EXE "md5hashwerte.exe"
!define UNINSTALLER "uninstall.exe"
!define LINK_NAME "${PROGRAM_NAME}.lnk"
; The entry in "Apps & Features"; under HKCU it belongs to this user alone.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\md5hashwerte"

Name "${PROGRAM_NAME}"
OutFile "${OUTFILE}"
; Everything goes to the user's own folders and registry: no UAC prompt.
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\MD5 Hashwerte"
; An upgrade goes where the installed version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
BrandingText "${PUBLISHER}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1031 "ProductName" "${PROGRAM_NAME}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "FileDescription" "Installation von ${PROGRAM_NAME} ${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "© 2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "${PROGRAM_NAME} jetzt starten"
; Not ticked: a PATH is the user's own, changed only when asked.
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Kommandozeile: hashwerte.exe in den PATH aufnehmen"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION AddToPath

!define MUI_WELCOMEPAGE_TEXT "Dieser Assistent installiert ${PROGRAM_NAME} ${VERSION} für Sie allein; Administratorrechte sind nicht nötig.$\r$\n$\r$\nDanach finden Sie das Programm im Startmenü, und im Explorer schicken Sie Dateien und Ordner mit $\"Senden an$\" hin. Entfernen lässt es sich unter $\"Apps && Features$\"; Ihre Einstellungen bleiben dabei erhalten.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "German"

Section "Programm"
    ; The installed version leaves first, wherever it was put, so no file it
    ; had and this version lacks stays behind. Its uninstaller runs in place
    ; (_?=) to be waited for, and so cannot delete itself: that is done here.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\${UNINSTALLER}"
        DetailPrint "Entferne die installierte Version aus $0"
        ExecWait '"$0\${UNINSTALLER}" /S _?=$0'
        Delete "$0\${UNINSTALLER}"
        RMDir "$0"
    ${EndIf}

    !include "${FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    ; Started from the shortcuts, the program's working folder is its own.
    CreateShortCut "$SMPROGRAMS\${LINK_NAME}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 \
        SW_SHOWNORMAL "" "Berechnet die MD5 Hashwerte von Dateien"
    ; Explorer hands the files and folders chosen for "Senden an" to the
    ; target as its arguments.
    CreateShortCut "$SENDTO\${LINK_NAME}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 \
        SW_SHOWNORMAL "" "Berechnet die MD5 Hashwerte der gewählten Dateien und Ordner"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PROGRAM_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; The size shown in the list, in KiB.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The user's PATH gains the program's folder, once; the uninstaller takes it
; out again only when this put it there.
Function AddToPath
    ReadRegStr $0 HKCU "Environment" "Path"
    ${StrStr} $1 "$0" "$INSTDIR"
    ${If} $1 != ""
        Return
    ${EndIf}
    ${If} $0 == ""
        WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
    ${Else}
        WriteRegExpandStr HKCU "Environment" "Path" "$0;$INSTDIR"
    ${EndIf}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "OnPath" 1
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

Section "Uninstall"
    ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "OnPath"
    ${If} $0 == 1
        ReadRegStr $1 HKCU "Environment" "Path"
        ${UnStrRep} $1 "$1" ";$INSTDIR" ""
        ${UnStrRep} $1 "$1" "$INSTDIR;" ""
        ${UnStrRep} $1 "$1" "$INSTDIR" ""
        WriteRegExpandStr HKCU "Environment" "Path" "$1"
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}

    ; Only the files the installer put there: whatever the user added to the
    ; folder stays, and the folder with it.
    !include "${UNFILES}"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\${LINK_NAME}"
    Delete "$SENDTO\${LINK_NAME}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; HKCU\Software\Morvelan holds the user's settings: they outlive the program.
SectionEnd
