; Setup program of one product, per user and without administrator rights. Everything that
; differs between the products comes in as a define (installer/CMakeLists.txt passes them
; from cmake/products.cmake):
;   PRODUCT        program name, also the exe's name and the caption's first word
;   VERSION        as the caption shows it, e.g. 1.0; VERSION_QUAD, e.g. 1.0.0.0
;   DESCRIPTION    one line on what it is
;   PUBLISHER      who makes it
;   SETTINGS_KEY   the program's settings under HKEY_CURRENT_USER
;   RUN_VALUE      the program's value under the current user's Run key
;   CLOSE_REQUEST  the message that makes a running copy save its settings and end
;   STAGE          folder with the files to install: <PRODUCT>.exe, LICENSE.txt, README.txt
;   ICON           the program's icon (.ico), also the setup program's
;   WIZARD_BITMAP  the picture of the first and last pages (164 x 314 BMP)
;   OUTFILE        the setup program to write
;   SIGN_FILE      the script that signs a file in place when a release is signed

Unicode true
SetCompressor /SOLID /FINAL lzma
; No file times in the setup program: the same files make the same bytes.
SetDateSave off
RequestExecutionLevel user
ManifestSupportedOS all
; Pages drawn at the screen's dpi, sharp at 150 %: Windows would otherwise enlarge them as
; a picture. The pages' picture is stretched to its place (the default of its page).
ManifestDPIAware true
; The uninstaller as written into the setup program, then the setup program itself.
!uninstfinalize '"${SIGN_FILE}" "%1"'
!finalize '"${SIGN_FILE}" "%1"'

!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh

!define EXE "${PRODUCT}.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define CONTROL_CLASS "TfrmMain"
!define CLOSE_TIMEOUT_MS 30000
!define SYNCHRONIZE 0x00100000
!define WAIT_OBJECT_0 0
!define TOKEN_QUERY 0x0008
!define TOKEN_ELEVATION 20
!define WTS_CURRENT_SESSION -1
!define WTS_USER_NAME 5

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An upgrade goes where the last install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Setup installs ${PRODUCT} ${VERSION} for you alone, in your own folders: no administrator rights are needed.$\r$\n$\r$\nIf ${PRODUCT} is running, Setup ends it first; its settings are saved and kept.$\r$\n$\r$\nClick Next to continue."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT} now"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; How many running copies the last CloseRunningCopies ended.
Var ClosedCopies

; Setup installs into the folders and settings of the account it runs as. Started as
; another account than the one signed in to this desktop (Run as administrator with an
; administrator's name and password), it would install for that account, where the user
; never sees the program: it says so and ends instead.
Function .onInit
    Push $0
    Push $1
    Push $2
    Push $3
    StrCpy $0 ""
    System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i ${WTS_CURRENT_SESSION}, i ${WTS_USER_NAME}, *p .r1, *i .r2) i .r3'
    ${If} $3 <> 0
        System::Call '*$1(&w${NSIS_MAX_STRLEN} .r0)'
        System::Call 'wtsapi32::WTSFreeMemory(p r1)'
    ${EndIf}
    System::Call 'advapi32::GetUserNameW(w .r1, *i ${NSIS_MAX_STRLEN}) i .r3'
    ; No one signed in (a service's session): nothing to compare with.
    ${If} $0 != ""
    ${AndIf} $3 <> 0
    ${AndIf} $0 != $1
        MessageBox MB_OK|MB_ICONSTOP \
            "Setup is running as $1, but $0 is signed in to this desktop.$\n$\n${PRODUCT} installs for one user, into that user's own folders and settings, and needs no administrator rights: run Setup again as $0, without $\"Run as administrator$\"." \
            /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    ; A copy installed for every user of this computer (either registry view): a second one
    ; for this user alone would start twice at log-in and show twice in Apps and features.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
    ${If} $0 == ""
        SetRegView 64
        ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
        SetRegView default
    ${EndIf}
    ${If} $0 != ""
        MessageBox MB_OK|MB_ICONSTOP \
            "${PRODUCT} is already installed for all users of this computer.$\n$\nUse that copy, or remove it first (Settings, Apps), then run Setup again to install ${PRODUCT} for you alone." \
            /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Starts the installed program with the user's normal rights. A setup run as administrator
; passes the start to the desktop's shell, which starts programs as the user, as a double
; click there does; a copy with administrator rights would neither see nor be reached by
; what runs with normal rights. Without a shell (or not elevated) Setup starts it itself.
Function StartProgram
    Push $0
    Push $1
    Push $2
    StrCpy $2 0
    System::Call 'advapi32::OpenProcessToken(p -1, i ${TOKEN_QUERY}, *p .r0) i .r1'
    ${If} $1 <> 0
        System::Call 'advapi32::GetTokenInformation(p r0, i ${TOKEN_ELEVATION}, *i .r2, i 4, *i .r1) i .r1'
        ${If} $1 = 0
            StrCpy $2 0
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r0) i'
    ${EndIf}
    System::Call 'user32::GetShellWindow() p .r0'
    ${If} $2 <> 0
    ${AndIf} $0 P<> 0
        Exec '"$WINDIR\explorer.exe" "$INSTDIR\${EXE}"'
    ${Else}
        Exec '"$INSTDIR\${EXE}"'
    ${EndIf}
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Ends every running copy of this product the way the program itself offers: the close
; request to its control window (class TfrmMain, caption "<PRODUCT> <version>"), on which
; it saves its settings and exits with code 0. Waits for each process to end, since its
; exe cannot be replaced or removed before. A copy that does not end is left running and
; the user may retry; a silent run gives up with an error instead.
!macro CLOSE_RUNNING_COPIES UN
Function ${UN}CloseRunningCopies
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    StrCpy $ClosedCopies 0
    StrCpy $0 0
    next:
        FindWindow $0 "${CONTROL_CLASS}" "" 0 $0
        StrCmp $0 0 done
        System::Call 'user32::GetWindowTextW(p r0, w .r1, i ${NSIS_MAX_STRLEN}) i'
        StrLen $2 "${PRODUCT} "
        StrCpy $1 $1 $2
        ; The other product's control window has the same class: only the caption tells.
        StrCmpS $1 "${PRODUCT} " 0 next
        DetailPrint "Closing the running ${PRODUCT}"
        System::Call 'user32::GetWindowThreadProcessId(p r0, *i 0 r2) i'
        System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r2) p .r3'
        System::Call 'user32::PostMessageW(p r0, i ${CLOSE_REQUEST}, p 0, p 0) i'
        ${If} $3 P<> 0
            System::Call 'kernel32::WaitForSingleObject(p r3, i ${CLOSE_TIMEOUT_MS}) i .r4'
            System::Call 'kernel32::CloseHandle(p r3) i'
        ${Else}
            ; No handle to wait on: wait for the window to go instead.
            StrCpy $4 1
            ${For} $2 1 120
                Sleep 250
                System::Call 'user32::IsWindow(p r0) i .r1'
                ${If} $1 = 0
                    StrCpy $4 ${WAIT_OBJECT_0}
                    ${Break}
                ${EndIf}
            ${Next}
        ${EndIf}
        ${If} $4 <> ${WAIT_OBJECT_0}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
                "${PRODUCT} is still running and did not end when asked.$\n$\nEnd it from its menu (Exit), then choose Retry." \
                /SD IDCANCEL IDRETRY retry
            Abort "${PRODUCT} is still running."
            retry:
        ${Else}
            IntOp $ClosedCopies $ClosedCopies + 1
        ${EndIf}
        ; The window list has changed: search again from the top.
        StrCpy $0 0
        Goto next
    done:
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_COPIES ""
!insertmacro CLOSE_RUNNING_COPIES "un."

; An upgrade into another folder than the last install's: the copy there goes (its files,
; and the folder when nothing else is left in it), and a Run value naming it names the new
; one instead, so that nothing orphaned starts at log-in and "Load on startup" stays as the
; user chose. The shortcut is made again for the new folder.
Function RemoveCopyElsewhere
    Push $0
    Push $1
    Push $2
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
        StrCpy $1 $0
        System::Call 'kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i'
        StrCpy $2 "$INSTDIR"
        System::Call 'kernel32::GetLongPathNameW(w "$INSTDIR", w .r2, i ${NSIS_MAX_STRLEN}) i'
        ${If} $1 != $2
        ${AndIf} ${FileExists} "$0\${EXE}"
            DetailPrint "Removing the copy in $0"
            Push "$0\${EXE}"
            Call RunValueNames
            Pop $1
            ${If} $1 = 1
                WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\${EXE}"'
            ${EndIf}
            Delete "$0\${EXE}"
            Delete "$0\LICENSE.txt"
            Delete "$0\README.txt"
            Delete "$0\${UNINSTALLER}"
            RMDir "$0"
        ${EndIf}
    ${EndIf}
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Whether the product's Run value names the exe whose path is on the stack, quoted or
; not: pushes 1 or 0. Both are taken as long names, so "PROGRA~1" and the like compare
; equal; case does not matter.
!macro RUN_VALUE_NAMES UN
Function ${UN}RunValueNames
    Exch $2
    Push $0
    Push $1
    Push $3
    Push $4
    StrCpy $4 0
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    StrCpy $1 $0 1
    ${If} $1 == '"'
        StrCpy $0 $0 "" 1
        StrCpy $1 $0 1 -1
        ${If} $1 == '"'
            StrCpy $0 $0 -1
        ${EndIf}
    ${EndIf}
    ${If} $0 != ""
        System::Call 'kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r3'
        ${If} $3 <> 0
            StrCpy $0 $1
        ${EndIf}
        System::Call 'kernel32::GetLongPathNameW(w r2, w .r1, i ${NSIS_MAX_STRLEN}) i .r3'
        ${If} $3 <> 0
            StrCpy $2 $1
        ${EndIf}
        ${If} $0 == $2
            StrCpy $4 1
        ${EndIf}
    ${EndIf}
    StrCpy $2 $4
    Pop $4
    Pop $3
    Pop $1
    Pop $0
    Exch $2
FunctionEnd
!macroend
!insertmacro RUN_VALUE_NAMES ""
!insertmacro RUN_VALUE_NAMES "un."

Section "${PRODUCT}"
    SetShellVarContext current
    Call CloseRunningCopies
    Call RemoveCopyElsewhere

    SetOutPath "$INSTDIR"
    File "${STAGE}/${EXE}"
    File "${STAGE}/LICENSE.txt"
    File "${STAGE}/README.txt"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"

    ; The entry in Apps and features.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Comments" "${DESCRIPTION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

    ; A silent upgrade starts again what it ended; the finish page offers it otherwise.
    ${If} ${Silent}
    ${AndIf} $ClosedCopies > 0
        Call StartProgram
    ${EndIf}
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Call un.CloseRunningCopies

    MessageBox MB_YESNO|MB_ICONQUESTION \
        "Keep your ${PRODUCT} settings for a later install?$\n$\nThey are kept in the registry under HKEY_CURRENT_USER\${SETTINGS_KEY}." \
        /SD IDYES IDYES keep_settings
        DeleteRegKey HKCU "${SETTINGS_KEY}"
    keep_settings:

    ; "Load on startup" of this installation goes; one of a copy elsewhere stays.
    Push "$INSTDIR\${EXE}"
    Call un.RunValueNames
    Pop $0
    ${If} $0 = 1
        DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}

    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\${EXE}"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only when empty: files the user put there stay.
    RMDir "$INSTDIR"

    ; Last, so that the entry stays while anything above is not done.
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
