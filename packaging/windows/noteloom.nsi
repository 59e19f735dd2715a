; Noteloom's Windows installer (NSIS 3), built by scripts/windows.sh:
;
;   makensis -DVERSION_NSH=noteloom_version.nsh -DSTAGE=DIR -DICON=noteloom.ico
;            -DOUTFILE=setup.exe noteloom.nsi
;
; VERSION_NSH, made by the build (cmake/WindowsPackaging.cmake), defines
; VERSION, PUBLISHER and COPYRIGHT. STAGE holds noteloom.exe,
; noteloom-cli.exe, README.txt and LICENSE.txt.
;
; Installs for every user of the machine into "Program Files\Noteloom",
; adds a Start-menu shortcut to the editor and an entry to the list of
; installed programs. A second component, chosen unless the user takes it
; off, registers .vtmidi files for every user: Noteloom's "Open" and icon. Installing over an earlier installation first removes
; that one with its own uninstaller, so one entry is left. The uninstaller
; removes the files named below and nothing else, then the folder when it
; is empty, and the registration of .vtmidi, unless another program has
; taken the extension since. It asks whether to remove the settings of the
; user who runs it as well (HKEY_CURRENT_USER\Software\Noteloom: the recent
; files, the window's place), "No" the default. Both run silently with /S;
; a silent uninstall, also the one that an installation over an earlier one
; runs, keeps the settings.

; A 64-bit installer for a 64-bit program: it starts on 64-bit Windows
; only, and under a Wine without 32-bit support.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "${VERSION_NSH}"
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Noteloom"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Noteloom"
!define SHORTCUT "$SMPROGRAMS\Noteloom.lnk"
; The file type that .vtmidi files are of while Noteloom has them.
!define PROGID "Noteloom.vtmidi"
!define CLASSES "Software\Classes"
; The editor's settings, per user.
!define SETTINGS_KEY "Software\Noteloom"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}; GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; No "Run Noteloom" on the last page: the installer runs as administrator,
; and the editor would too.
!insertmacro MUI_PAGE_WELCOME
; The licence page informs: the GPL asks nobody to accept it in order to
; use the program, so the page goes on with "Next", not "I Agree".
!define MUI_PAGE_HEADER_TEXT "Licence"
!define MUI_PAGE_HEADER_SUBTEXT "${PRODUCT} is free software."
!define MUI_LICENSEPAGE_TEXT_TOP "Press Page Down to read the rest of the licence."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may use ${PRODUCT} for any purpose. This licence lets you share and change it under its terms; nothing needs to be accepted to install it. $_CLICK"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The installed files, the one list both the installer and the uninstaller
; follow.
!macro NOTELOOM_FILES action
  !insertmacro ${action} "noteloom.exe"
  !insertmacro ${action} "noteloom-cli.exe"
  !insertmacro ${action} "README.txt"
  !insertmacro ${action} "LICENSE.txt"
!macroend
!macro INSTALL_FILE name
  File "${STAGE}\${name}"
!macroend
!macro REMOVE_FILE name
  Delete "$INSTDIR\${name}"
!macroend

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Noteloom" SectionProgram
  SectionIn RO
  ; An earlier installation goes first, by its own uninstaller, wherever it
  ; is: its files, shortcut and entry.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !insertmacro NOTELOOM_FILES INSTALL_FILE
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\noteloom.exe" "" "$INSTDIR\noteloom.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\noteloom.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

; Explorer opens .vtmidi files in Noteloom and shows them with its icon.
Section "Open .vtmidi files with Noteloom" SectionFileType
  WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "Vantorel MIDI mapping"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\noteloom.exe,0"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell" "" "open"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\noteloom.exe" "%1"'
  WriteRegStr HKLM "${CLASSES}\.vtmidi" "" "${PROGID}"
  WriteRegStr HKLM "${CLASSES}\.vtmidi\OpenWithProgids" "${PROGID}" ""
  ; Explorer reads the file types afresh.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} "The editor, noteloom-cli, README.txt and the licence."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionFileType} "A double-click on a .vtmidi file opens it in Noteloom, for every user."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  !insertmacro NOTELOOM_FILES REMOVE_FILE
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever the user put there stays, and so does the
  ; folder holding it.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; .vtmidi is left to the program that has taken it since, if any.
  ReadRegStr $0 HKLM "${CLASSES}\.vtmidi" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKLM "${CLASSES}\.vtmidi" ""
  ${EndIf}
  DeleteRegValue HKLM "${CLASSES}\.vtmidi\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "${CLASSES}\.vtmidi\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "${CLASSES}\.vtmidi"
  DeleteRegKey HKLM "${CLASSES}\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; The settings are the user's: removed only when asked to.
  IfSilent keep_settings
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Remove your ${PRODUCT} settings as well (the recent files and the window's place)?" \
    /SD IDNO IDNO keep_settings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
keep_settings:
SectionEnd
