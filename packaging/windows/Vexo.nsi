; Vexo's installer for one user: no administrator rights, the program in
; %LOCALAPPDATA%\Programs\Vexo, a Start-menu shortcut with a shortcut key, and
; an entry under the user's installed apps. Built by make-installer.sh:
;   makensis -DVEXO_VERSION=1.0.0 -DVEXO_STAGE=DIR -DVEXO_ICON=vexo.ico
;            -DVEXO_OUTFILE=Vexo-1.0.0-setup.exe [-DVEXO_SIGN=sign.sh] Vexo.nsi
; VEXO_STAGE holds Vexo.exe, vexo-query.exe, vexo-mklst.exe, the sample
; Vexo.lst, README.md, LICENSE and the pages' side picture wizard.bmp; with
; VEXO_SIGN, makensis signs the uninstaller before it goes in, and the
; installer at the end.

!ifndef VEXO_VERSION | VEXO_STAGE | VEXO_ICON | VEXO_OUTFILE
  !error "VEXO_VERSION, VEXO_STAGE, VEXO_ICON and VEXO_OUTFILE must be defined"
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vexo"
!define PUBLISHER "Vexo"
; The shortcut key of the Start-menu shortcut (docs/windows-installer.md says why this one).
!define HOTKEY "CONTROL|ALT|B"
!define HOTKEY_TEXT "Ctrl+Alt+B"
; The class of Vexo's window, by which a running Vexo is found.
!define VEXO_WINDOW_CLASS "VexoForm1"

Name "Vexo"
OutFile "${VEXO_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vexo"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Vexo ${VEXO_VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

!ifdef VEXO_SIGN
  !uninstfinalize '"${VEXO_SIGN}" "%1"' = 0
  !finalize '"${VEXO_SIGN}" "%1"' = 0
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include StrFunc.nsh
!include WinMessages.nsh
${StrStr}
${UnStrStr}

; --- Pages --------------------------------------------------------------------

!define MUI_ICON "${VEXO_ICON}"
!define MUI_UNICON "${VEXO_ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${VEXO_STAGE}\wizard.bmp"

!define MUI_WELCOMEPAGE_TEXT "$(VexoWelcome)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(VexoFinished)"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN "$INSTDIR\Vexo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(VexoStartNow)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
; The box to tick for the user's own list; shown only when there is one.
!define MUI_PAGE_CUSTOMFUNCTION_PRE un.SkipWithoutUserList
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.HideSpaceRequired
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_PAGE_HEADER_TEXT "$(VexoUnListHeader)"
!define MUI_PAGE_HEADER_SUBTEXT "$(VexoUnListSubheader)"
!define MUI_COMPONENTSPAGE_TEXT_TOP "$(VexoUnListTop)"
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "$(VexoUnListLabel)"
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; Dutch first: a user whose Windows speaks none of the three gets it. French
; and German users get theirs, chosen from Windows' display language.
!insertmacro MUI_LANGUAGE "Dutch"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "German"

LangString VexoWelcome ${LANG_DUTCH} "Met Vexo zoekt u Belgische postnummers en gemeenten op en typt u ze in het programma waarin u werkte.$\r$\n$\r$\nVexo wordt alleen voor u geïnstalleerd; daarvoor zijn geen beheerdersrechten nodig. Een eerdere versie wordt bijgewerkt: uw eigen postnummerlijst blijft bewaard.$\r$\n$\r$\n$_CLICK"
LangString VexoFinished ${LANG_DUTCH} "Vexo staat nu in het Startmenu.$\r$\n$\r$\nDruk in elk programma op ${HOTKEY_TEXT} om Vexo op te roepen; de gekozen regel wordt getypt in het programma waar u was. U kunt de toets wijzigen in de eigenschappen van de snelkoppeling."
LangString VexoStartNow ${LANG_DUTCH} "Vexo nu starten"
LangString VexoShortcutDescription ${LANG_DUTCH} "Belgische postnummers opzoeken en in een ander programma typen (${HOTKEY_TEXT})"
LangString VexoClosing ${LANG_DUTCH} "Vexo wordt gesloten..."
LangString VexoStillRunning ${LANG_DUTCH} "Vexo is nog geopend en sluit niet. Sluit Vexo en kies Opnieuw, of kies Annuleren om te stoppen."
LangString VexoKeptList ${LANG_DUTCH} "Uw eigen postnummerlijst blijft staan: $INSTDIR\Vexo.lst"
LangString VexoUnListSection ${LANG_DUTCH} "Ook mijn eigen postnummerlijst verwijderen"
LangString VexoUnListHeader ${LANG_DUTCH} "Uw postnummerlijst"
LangString VexoUnListSubheader ${LANG_DUTCH} "Kies of uw eigen postnummerlijst mee verwijderd wordt."
LangString VexoUnListTop ${LANG_DUTCH} "Vexo wordt verwijderd. De postnummerlijst die u zelf hebt geladen, blijft staan, tenzij u het vakje hieronder aanvinkt."
LangString VexoUnListLabel ${LANG_DUTCH} "Aanvinken om te verwijderen:"

LangString VexoWelcome ${LANG_FRENCH} "Avec Vexo, vous recherchez les codes postaux et localités belges et vous les tapez dans le programme où vous travailliez.$\r$\n$\r$\nVexo est installé pour vous seul ; il ne faut pas de droits d'administrateur. Une version précédente est mise à jour : votre propre liste de codes postaux est conservée.$\r$\n$\r$\n$_CLICK"
LangString VexoFinished ${LANG_FRENCH} "Vexo est maintenant dans le menu Démarrer.$\r$\n$\r$\nDans n'importe quel programme, appuyez sur ${HOTKEY_TEXT} pour appeler Vexo ; la ligne choisie est tapée dans le programme où vous étiez. Vous pouvez changer la touche dans les propriétés du raccourci."
LangString VexoStartNow ${LANG_FRENCH} "Démarrer Vexo maintenant"
LangString VexoShortcutDescription ${LANG_FRENCH} "Rechercher des codes postaux belges et les taper dans un autre programme (${HOTKEY_TEXT})"
LangString VexoClosing ${LANG_FRENCH} "Fermeture de Vexo..."
LangString VexoStillRunning ${LANG_FRENCH} "Vexo est encore ouvert et ne se ferme pas. Fermez Vexo et choisissez Recommencer, ou choisissez Annuler pour arrêter."
LangString VexoKeptList ${LANG_FRENCH} "Votre propre liste de codes postaux reste en place : $INSTDIR\Vexo.lst"
LangString VexoUnListSection ${LANG_FRENCH} "Supprimer aussi ma propre liste de codes postaux"
LangString VexoUnListHeader ${LANG_FRENCH} "Votre liste de codes postaux"
LangString VexoUnListSubheader ${LANG_FRENCH} "Choisissez si votre propre liste de codes postaux est supprimée aussi."
LangString VexoUnListTop ${LANG_FRENCH} "Vexo va être supprimé. La liste de codes postaux que vous avez chargée vous-même reste en place, sauf si vous cochez la case ci-dessous."
LangString VexoUnListLabel ${LANG_FRENCH} "Cocher pour supprimer :"

LangString VexoWelcome ${LANG_GERMAN} "Mit Vexo schlagen Sie belgische Postleitzahlen und Ortschaften nach und tippen sie in das Programm, in dem Sie gearbeitet haben.$\r$\n$\r$\nVexo wird nur für Sie installiert; dafür sind keine Administratorrechte nötig. Eine frühere Version wird aktualisiert: Ihre eigene Postleitzahlenliste bleibt erhalten.$\r$\n$\r$\n$_CLICK"
LangString VexoFinished ${LANG_GERMAN} "Vexo steht jetzt im Startmenü.$\r$\n$\r$\nDrücken Sie in jedem Programm ${HOTKEY_TEXT}, um Vexo aufzurufen; die gewählte Zeile wird in das Programm getippt, in dem Sie waren. Sie können die Taste in den Eigenschaften der Verknüpfung ändern."
LangString VexoStartNow ${LANG_GERMAN} "Vexo jetzt starten"
LangString VexoShortcutDescription ${LANG_GERMAN} "Belgische Postleitzahlen nachschlagen und in ein anderes Programm tippen (${HOTKEY_TEXT})"
LangString VexoClosing ${LANG_GERMAN} "Vexo wird geschlossen..."
LangString VexoStillRunning ${LANG_GERMAN} "Vexo ist noch geöffnet und schließt sich nicht. Schließen Sie Vexo und wählen Sie Wiederholen, oder wählen Sie Abbrechen, um aufzuhören."
LangString VexoKeptList ${LANG_GERMAN} "Ihre eigene Postleitzahlenliste bleibt erhalten: $INSTDIR\Vexo.lst"
LangString VexoUnListSection ${LANG_GERMAN} "Auch meine eigene Postleitzahlenliste entfernen"
LangString VexoUnListHeader ${LANG_GERMAN} "Ihre Postleitzahlenliste"
LangString VexoUnListSubheader ${LANG_GERMAN} "Wählen Sie, ob Ihre eigene Postleitzahlenliste mit entfernt wird."
LangString VexoUnListTop ${LANG_GERMAN} "Vexo wird entfernt. Die Postleitzahlenliste, die Sie selbst geladen haben, bleibt erhalten, es sei denn, Sie kreuzen das Kästchen unten an."
LangString VexoUnListLabel ${LANG_GERMAN} "Zum Entfernen ankreuzen:"

VIProductVersion "${VEXO_VERSION}.0"
VIFileVersion "${VEXO_VERSION}.0"
VIAddVersionKey /LANG=${LANG_DUTCH} "ProductName" "Vexo"
VIAddVersionKey /LANG=${LANG_DUTCH} "ProductVersion" "${VEXO_VERSION}"
VIAddVersionKey /LANG=${LANG_DUTCH} "FileVersion" "${VEXO_VERSION}"
VIAddVersionKey /LANG=${LANG_DUTCH} "FileDescription" "Vexo ${VEXO_VERSION} installeren"
VIAddVersionKey /LANG=${LANG_DUTCH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_DUTCH} "LegalCopyright" "© 2026 The Vexo developers (MIT)"

; --- Shared by installer and uninstaller ---------------------------------------

; Ends every Vexo that runs from $INSTDIR, as the user would (WM_CLOSE to its
; window), and waits for its process, so that no file of it is in use. One
; that does not end within 5 s: the user may close it and retry; a silent
; run gives up (exit status 2) rather than leave a half-replaced program.
!macro CLOSE_RUNNING_VEXO un
Function ${un}CloseRunningVexo
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  retry:
  StrCpy $0 0
  next_window:
  FindWindow $0 "${VEXO_WINDOW_CLASS}" "" 0 $0
  ${If} $0 == 0
    Goto done
  ${EndIf}
  System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
  ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION
  System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i r1) p .r2'
  ${If} $2 P= 0
    Goto next_window
  ${EndIf}
  StrCpy $3 ${NSIS_MAX_STRLEN}
  System::Call 'kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r4, *i r3) i'
  ${If} $4 != "$INSTDIR\Vexo.exe"
    System::Call 'kernel32::CloseHandle(p r2)'
    Goto next_window
  ${EndIf}
  DetailPrint "$(VexoClosing)"
  SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
  System::Call 'kernel32::WaitForSingleObject(p r2, i 5000) i .r3'
  System::Call 'kernel32::CloseHandle(p r2)'
  ${If} $3 != 0
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(VexoStillRunning)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
  ${EndIf}
  ; Its window is gone; look again from the first window.
  Goto retry
  done:
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_VEXO ""
!insertmacro CLOSE_RUNNING_VEXO "un."

; StrFunc's StrStr under the name each side of the installer knows it by.
!macro VEXO_STRSTR un out haystack needle
  !if "${un}" == ""
    ${StrStr} ${out} "${haystack}" "${needle}"
  !else
    ${UnStrStr} ${out} "${haystack}" "${needle}"
  !endif
!macroend

; Leaves 1 on the stack when $INSTDIR\Vexo.lst is the sample that ships, as
; the installed vexo-mklst.exe --check tells it ("Vexo.lst: voorbeeldlijst"),
; else 0: a complete list, one the check rejects, or none at all.
!macro IS_SAMPLE_LIST un
Function ${un}IsSampleList
  Push $0
  Push $1
  Push $2
  StrCpy $2 0
  ${If} ${FileExists} "$INSTDIR\Vexo.lst"
    SetOutPath "$INSTDIR"
    nsExec::ExecToStack '"$INSTDIR\vexo-mklst.exe" --check Vexo.lst'
    Pop $0  ; the exit status, or "error" when it did not run
    Pop $1  ; what it wrote
    ; The line may end in LF or CR LF, or be the last without either.
    StrCpy $1 "$1$\n"
    !insertmacro VEXO_STRSTR "${un}" $0 $1 ": voorbeeldlijst$\n"
    ${If} $0 == ""
      !insertmacro VEXO_STRSTR "${un}" $0 $1 ": voorbeeldlijst$\r$\n"
    ${EndIf}
    ${If} $0 != ""
      StrCpy $2 1
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
  Exch $2
FunctionEnd
!macroend
!insertmacro IS_SAMPLE_LIST ""
!insertmacro IS_SAMPLE_LIST "un."

; The shortcut key of an existing Start-menu shortcut, which the user may have
; changed or removed: read before the shortcut is written again and put back
; after, so that an upgrade keeps it (IShellLinkW through COM).
!define CLSID_ShellLink "{00021401-0000-0000-C000-000000000046}"
!define IID_IShellLinkW "{000214F9-0000-0000-C000-000000000046}"
!define IID_IPersistFile "{0000010B-0000-0000-C000-000000000046}"
Var ShortcutKey  ; the key as IShellLink holds it (a WORD), empty when none was read

; Opens the shortcut $0 (STGM mode $1): $2 the IShellLinkW, $3 its
; IPersistFile, both 0 when it could not be opened.
Function OpenShortcut
  StrCpy $2 0
  StrCpy $3 0
  System::Call 'ole32::CoInitializeEx(p 0, i 2) i'
  System::Call 'ole32::CoCreateInstance(g "${CLSID_ShellLink}", p 0, i 1, g "${IID_IShellLinkW}", *p .r2) i .r4'
  ${If} $4 <> 0
    StrCpy $2 0
    Return
  ${EndIf}
  System::Call '$2->0(g "${IID_IPersistFile}", *p .r3) i .r4'  ; QueryInterface
  ${If} $4 = 0
    System::Call '$3->5(w r0, i r1) i .r4'  ; IPersistFile::Load
  ${EndIf}
  ${If} $4 <> 0
    Call CloseShortcut
  ${EndIf}
FunctionEnd

Function CloseShortcut
  ${If} $3 P<> 0
    System::Call '$3->2()'  ; Release
  ${EndIf}
  ${If} $2 P<> 0
    System::Call '$2->2()'
  ${EndIf}
  StrCpy $2 0
  StrCpy $3 0
FunctionEnd

Function ReadShortcutKey
  StrCpy $ShortcutKey ""
  ${IfNot} ${FileExists} "$SMPROGRAMS\Vexo.lnk"
    Return
  ${EndIf}
  StrCpy $0 "$SMPROGRAMS\Vexo.lnk"
  StrCpy $1 0  ; STGM_READ
  Call OpenShortcut
  ${If} $2 P<> 0
    ; GetHotkey writes a WORD: into an int that starts at 0 (the System
    ; plugin's 16-bit out parameter crashes in its 64-bit build).
    System::Call '$2->12(*i 0 r5) i .r4'  ; IShellLinkW::GetHotkey
    ${If} $4 = 0
      IntOp $ShortcutKey $5 & 0xFFFF
    ${EndIf}
  ${EndIf}
  Call CloseShortcut
FunctionEnd

Function RestoreShortcutKey
  ${If} $ShortcutKey == ""
    Return
  ${EndIf}
  StrCpy $0 "$SMPROGRAMS\Vexo.lnk"
  StrCpy $1 2  ; STGM_READWRITE
  Call OpenShortcut
  ${If} $2 P<> 0
    System::Call '$2->13(i $ShortcutKey) i .r4'  ; IShellLinkW::SetHotkey
    ${If} $4 = 0
      System::Call '$3->6(w r0, i 1) i'  ; IPersistFile::Save, as the file it came from
    ${EndIf}
  ${EndIf}
  Call CloseShortcut
FunctionEnd

; --- Install ------------------------------------------------------------------

Section "Vexo" SecVexo
  SectionIn RO
  Call CloseRunningVexo

  SetOutPath "$INSTDIR"
  File "${VEXO_STAGE}\Vexo.exe"
  File "${VEXO_STAGE}\vexo-query.exe"
  File "${VEXO_STAGE}\vexo-mklst.exe"
  File "/oname=README.md" "${VEXO_STAGE}\README.md"
  File "/oname=LICENSE.txt" "${VEXO_STAGE}\LICENSE"

  ; The sample goes where no list is yet, or over an older sample; a list the
  ; user loaded stays.
  Call IsSampleList
  Pop $0
  ${If} $0 == 1
  ${OrIfNot} ${FileExists} "$INSTDIR\Vexo.lst"
    File "${VEXO_STAGE}\Vexo.lst"
  ${Else}
    DetailPrint "$(VexoKeptList)"
  ${EndIf}

  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The working folder is $OUTDIR, the program's. A key the user chose for an
  ; earlier version's shortcut (or none) stays.
  Call ReadShortcutKey
  CreateShortcut "$SMPROGRAMS\Vexo.lnk" "$INSTDIR\Vexo.exe" "" "$INSTDIR\Vexo.exe" 0 \
      SW_SHOWNORMAL "${HOTKEY}" "$(VexoShortcutDescription)"
  Call RestoreShortcutKey

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vexo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VEXO_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vexo.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; --- Uninstall ----------------------------------------------------------------

Var UserListBeside  ; 1: $INSTDIR\Vexo.lst is a list of the user's, not the sample
Var UserListOwn     ; 1: %LOCALAPPDATA%\Vexo\Vexo.lst exists

Function un.onInit
  Call un.IsSampleList
  Pop $0
  StrCpy $UserListBeside 0
  ${If} $0 == 0
  ${AndIf} ${FileExists} "$INSTDIR\Vexo.lst"
    StrCpy $UserListBeside 1
  ${EndIf}
  StrCpy $UserListOwn 0
  ${If} ${FileExists} "$LOCALAPPDATA\Vexo\Vexo.lst"
    StrCpy $UserListOwn 1
  ${EndIf}
FunctionEnd

Function un.SkipWithoutUserList
  ${If} $UserListBeside == 0
  ${AndIf} $UserListOwn == 0
    Abort
  ${EndIf}
FunctionEnd

; Removing frees space; "required space: 0.0 KB" would only puzzle.
Function un.HideSpaceRequired
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $0 1023  ; the space text of the components page
  ShowWindow $0 ${SW_HIDE}
FunctionEnd

Section "-un.Vexo"
  Call un.CloseRunningVexo
  ${If} $UserListBeside == 0
    Delete "$INSTDIR\Vexo.lst"
  ${EndIf}
  Delete "$INSTDIR\Vexo.exe"
  Delete "$INSTDIR\vexo-query.exe"
  Delete "$INSTDIR\vexo-mklst.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  ; The uninstaller that started this copy of itself from %TEMP% may still be
  ; ending, its file in use: tried again for up to 3 s.
  ${For} $0 1 30
    ${IfNot} ${FileExists} "$INSTDIR\Uninstall.exe"
      ${Break}
    ${EndIf}
    Sleep 100
    Delete "$INSTDIR\Uninstall.exe"
  ${Next}
  Delete "$SMPROGRAMS\Vexo.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Out of the folder, so that it can go when it is empty.
  SetOutPath "$TEMP"
  RMDir "$INSTDIR"
SectionEnd

; Not ticked by default, nor in a silent uninstall: the user's list stays.
Section /o "un.$(VexoUnListSection)" SecUnList
  Delete "$LOCALAPPDATA\Vexo\Vexo.lst"
  RMDir "$LOCALAPPDATA\Vexo"
  Delete "$INSTDIR\Vexo.lst"
  RMDir "$INSTDIR"
SectionEnd
