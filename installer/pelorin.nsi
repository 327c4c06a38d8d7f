; The Windows installer of the desktop side of the Tarsel Pelorin suite: Pelorin with its help,
; the desktop build of Orvane with its help, and Install with the handheld package files.
;
; Built by the build (target "installer"), which passes:
;   makensis -DVERSION=1.0.3.4 -DFILES=<folder with the files> -DOUTFILE=<setup.exe> pelorin.nsi
;
; It installs for the current user, without administrator rights: the programs into
; %LOCALAPPDATA%\Programs\Tarsel Pelorin, Start-menu shortcuts, and an entry in the user's list
; of installed programs. Pelorin reads and writes Pelorin.INI in its working folder, so its
; shortcut starts it in the user's settings folder %APPDATA%\Tarsel Pelorin; Orvane keeps
; Pelorin.dat in %APPDATA%\Tarsel Pelorin\Orvane. The uninstaller removes the programs, the
; shortcuts and the entry, and leaves the user's settings folders.
;
; "setup.exe /S" installs silently ("/D=path" as the last argument chooses the folder);
; "Uninstall.exe /S" removes silently.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all

!ifndef VERSION
  !error "VERSION is not defined (makensis -DVERSION=x.y.z.w)"
!endif
!ifndef FILES
  !error "FILES is not defined (the folder holding the files to install)"
!endif
!ifndef OUTFILE
  !define OUTFILE "TarselPelorin-${VERSION}-setup.exe"
!endif

!define PRODUCT "Tarsel Pelorin"
!define COMPANY "Tarsel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TarselPelorin"

!include "MUI2.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${COMPANY}"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Pelorin.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Pelorin"
!define MUI_FINISHPAGE_RUN_FUNCTION startPelorin
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function startPelorin
  SetOutPath "$APPDATA\${PRODUCT}"
  Exec '"$INSTDIR\Pelorin.exe"'
FunctionEnd

Section "Programs" programs
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${FILES}\Pelorin.exe"
  File "${FILES}\Pelorin.chm"
  File "${FILES}\Orvane.exe"
  File "${FILES}\Orvane.chm"
  File "${FILES}\Install.exe"
  File "${FILES}\Install.ini"
  File "${FILES}\README.txt"

  ; Each user's own settings folder, where Pelorin reads and writes Pelorin.INI.
  CreateDirectory "$APPDATA\${PRODUCT}"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  ; A shortcut's working folder is the output path at the time it is made.
  SetOutPath "$APPDATA\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Pelorin.lnk" "$INSTDIR\Pelorin.exe" "" \
                 "$INSTDIR\Pelorin.exe" 0 SW_SHOWNORMAL "" "GPS receiver dashboard"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Orvane.lnk" "$INSTDIR\Orvane.exe" "" \
                 "$INSTDIR\Orvane.exe" 0 SW_SHOWNORMAL "" "Tarsel Pelorin CE, desktop build"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Pelorin Help.lnk" "$INSTDIR\Pelorin.chm"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Orvane Help.lnk" "$INSTDIR\Orvane.chm"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Install on a Device.lnk" "$INSTDIR\Install.exe" "" \
                 "$INSTDIR\Install.exe" 0 SW_SHOWNORMAL "" \
                 "Install Tarsel Pelorin CE on the docked device through ActiveSync"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk" "$INSTDIR\Uninstall.exe"

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Pelorin.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\Pelorin.exe"
  Delete "$INSTDIR\Pelorin.chm"
  Delete "$INSTDIR\Orvane.exe"
  Delete "$INSTDIR\Orvane.chm"
  Delete "$INSTDIR\Install.exe"
  Delete "$INSTDIR\Install.ini"
  Delete "$INSTDIR\README.txt"
  ; Earlier versions of Orvane kept their settings record and sources file beside it.
  Delete "$INSTDIR\Pelorin.dat"
  Delete "$INSTDIR\Pelorin sources.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\Pelorin.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Orvane.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Pelorin Help.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Orvane Help.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Install on a Device.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The settings folder $APPDATA\${PRODUCT} is the user's and stays.
SectionEnd
