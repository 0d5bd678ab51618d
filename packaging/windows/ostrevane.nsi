; The Windows installer of Ostrevane. Built by scripts/package-windows, which passes:
;   VERSION  the program version, e.g. 0.1.0
;   PROGRAM  the cross-built ostrevane.exe
;   SAMPLE   the sample class list (examples/student.txt)
;   ICON     the program's icon (resources/ostrevane.ico)
;   OUTFILE  where to write the installer
; UTF-8 with a byte order mark, so makensis reads the Chinese texts right whatever its locale.
;
; The program reads student.txt from the folder it starts in. The install folder under Program Files is not
; writable without administrator rights, so the Start-menu shortcut starts it in Documents\Ostrevane of
; the user who installs, where the sample list is copied unless a list is already there. The shortcut goes
; into that same user's Start menu, so the entry and the folder it reads belong together.

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef VERSION | PROGRAM | SAMPLE | ICON | OUTFILE
    !error "Pass VERSION, PROGRAM, SAMPLE, ICON and OUTFILE with -D (scripts/package-windows does)"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrevane"
!define PUBLISHER "Ostrevane developers"
; "Open with" for class lists: the program opens the file it is given as its list.
!define APP_KEY "Software\Classes\Applications\ostrevane.exe"
!define PROGID "Ostrevane.ClassList"
!define PROGID_KEY "Software\Classes\${PROGID}"
!define OPEN_COMMAND '"$INSTDIR\ostrevane.exe" "%1"'
; Tells Explorer that file types changed (SHCNE_ASSOCCHANGED), so the menu shows the entry at once.
!define NotifyAssociationsChanged "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'"

Name "Ostrevane"
Caption "Ostrevane ${VERSION} 安装"
UninstallCaption "Ostrevane ${VERSION} 卸载"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Ostrevane"
; An update goes where the last install went; /D= still wins.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Ostrevane ${VERSION}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

; Where the Start-menu shortcut starts the program and the teacher keeps the class list.
Var ListFolder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "欢迎安装 Ostrevane 课堂教学工具"
!define MUI_WELCOMEPAGE_TEXT "Ostrevane 是一个倒计时与抽签的课堂小工具。$\r$\n$\r$\n安装程序会把它装到电脑上，在开始菜单里添加“Ostrevane”，并在“文档\Ostrevane”文件夹里放一份示例名单 student.txt。$\r$\n$\r$\n单击“下一步”继续。"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Ostrevane 已安装。$\r$\n$\r$\n抽签名单：$ListFolder\student.txt$\r$\n一行写一个名字，用记事本保存为 UTF-8 或 GBK（ANSI）编码都可以。从开始菜单启动 Ostrevane 时读取这个文件。"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "现在运行 Ostrevane"
!define MUI_FINISHPAGE_RUN_FUNCTION RunFromShortcut
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "打开名单所在的文件夹"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION OpenListFolder
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Ostrevane"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Ostrevane 课堂教学工具安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "Copyright 2026 ${PUBLISHER}, MIT License"

!macro OpenWith EXTENSION
    WriteRegStr HKLM "${APP_KEY}\SupportedTypes" "${EXTENSION}" ""
    WriteRegNone HKLM "Software\Classes\${EXTENSION}\OpenWithProgids" "${PROGID}"
!macroend

!macro NoLongerOpenWith EXTENSION
    DeleteRegValue HKLM "Software\Classes\${EXTENSION}\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKLM "Software\Classes\${EXTENSION}\OpenWithProgids"
!macroend

Section "Ostrevane"
    SectionIn RO
    SetShellVarContext current

    SetOutPath "$INSTDIR"
    File "/oname=ostrevane.exe" "${PROGRAM}"
    ; Started from Explorer the program reads the list beside it: keep one there too, but never replace a
    ; list someone put in its place.
    SetOverwrite off
    File "/oname=student.txt" "${SAMPLE}"
    SetOverwrite on
    WriteUninstaller "$INSTDIR\uninstall.exe"

    StrCpy $ListFolder "$DOCUMENTS\Ostrevane"
    CreateDirectory "$ListFolder"
    ${IfNot} ${FileExists} "$ListFolder\student.txt"
        CopyFiles /SILENT "$INSTDIR\student.txt" "$ListFolder\student.txt"
    ${EndIf}

    ; CreateShortcut takes the output folder as the shortcut's "Start in".
    SetOutPath "$ListFolder"
    CreateShortcut "$SMPROGRAMS\Ostrevane.lnk" "$INSTDIR\ostrevane.exe" "" "$INSTDIR\ostrevane.exe" 0 \
        SW_SHOWNORMAL "" "倒计时与抽签（名单：$ListFolder\student.txt）"
    SetOutPath "$INSTDIR"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Ostrevane 课堂教学工具"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ostrevane.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    ; Another administrator may uninstall: the uninstaller then removes this user's shortcut, not its own.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Shortcut" "$SMPROGRAMS\Ostrevane.lnk"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; Offered, never made the default: Notepad and Excel stay what opens these files.
    WriteRegStr HKLM "${APP_KEY}" "FriendlyAppName" "Ostrevane 课堂教学工具"
    WriteRegStr HKLM "${APP_KEY}\DefaultIcon" "" "$INSTDIR\ostrevane.exe,0"
    WriteRegStr HKLM "${APP_KEY}\shell\open\command" "" '${OPEN_COMMAND}'
    WriteRegStr HKLM "${PROGID_KEY}" "" "班级名单"
    WriteRegStr HKLM "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\ostrevane.exe,0"
    WriteRegStr HKLM "${PROGID_KEY}\shell\open\command" "" '${OPEN_COMMAND}'
    !insertmacro OpenWith .txt
    !insertmacro OpenWith .csv
    !insertmacro OpenWith .xlsx
    !insertmacro OpenWith .xls
    !insertmacro OpenWith .ods
    ${NotifyAssociationsChanged}

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function RunFromShortcut
    ; Through the shortcut, so the program starts in the list's folder.
    ExecShell "" "$SMPROGRAMS\Ostrevane.lnk"
FunctionEnd

Function OpenListFolder
    ExecShell "open" "$ListFolder"
FunctionEnd

Section "Uninstall"
    SetShellVarContext current
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Shortcut"
    ${If} $0 != ""
        Delete "$0"
    ${EndIf}
    Delete "$SMPROGRAMS\Ostrevane.lnk"

    ; Only the files the installer put there: /D= may have pointed at a folder that holds others.
    ; Documents\Ostrevane holds the teacher's own list and stays.
    Delete "$INSTDIR\ostrevane.exe"
    Delete "$INSTDIR\student.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${APP_KEY}"
    DeleteRegKey HKLM "${PROGID_KEY}"
    !insertmacro NoLongerOpenWith .txt
    !insertmacro NoLongerOpenWith .csv
    !insertmacro NoLongerOpenWith .xlsx
    !insertmacro NoLongerOpenWith .xls
    !insertmacro NoLongerOpenWith .ods
    ${NotifyAssociationsChanged}

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
