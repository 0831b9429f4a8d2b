#!/usr/bin/env bash
# Vexo's installer end to end under Wine, on a desktop and in a Wine prefix of
# its own, as a user and as IT run it:
#   1. a silent install of a previous version (0.9.0, an installer made here
#      from the same build) where Vexo goes by default: its files, the
#      Start-menu shortcut (target, icon, shortcut key, read from the .lnk) and
#      the entry under installed apps (the uninstall key's values);
#   2. the user loads a complete list, changes the shortcut key and starts
#      Vexo; the silent upgrade to this build's installer closes the running
#      Vexo and keeps the list and the key;
#   3. the installed Vexo, started from the shortcut as the shortcut key starts
#      it, types a row of that list into the program the user was in; started
#      again while it runs, the row goes to the program used last;
#   4. a silent uninstall (Vexo running) removes everything the installer put
#      there and keeps the user's lists;
#   5. the sample rule: silent installs into folders that hold no list, an
#      older sample, a complete list, and a file the check rejects; a silent
#      install over a running Vexo that will not close gives up with status 2
#      and changes nothing; the uninstall of a folder with only the sample
#      leaves nothing; an interactive uninstall with the box ticked removes
#      the user's lists too.
#   run-installer.sh SETUP BIN_DIR ICON
set -euo pipefail
setup=$(realpath "$1")
bin=$(cd "$2" && pwd)
icon=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib/wine-desktop.sh
source "$source_dir/scripts/lib/wine-desktop.sh"
# shellcheck source=../e2e-wine/wine-case.sh
source "$source_dir/tests/e2e-wine/wine-case.sh"
start_wine_desktop 1024x768

fail() {
  echo "FAIL (installer): $*" >&2
  import -window root "$work/../vexo-installer-test.png" 2>/dev/null || true
  exit 1
}
started=$(date +%s%N)
step() {
  local tenths=$((($(date +%s%N) - started) / 100000000))
  echo "-- $((tenths / 10)).$((tenths % 10)) s  $*"
}

user=$(id -un)
local_appdata="$WINEPREFIX/drive_c/users/$user/AppData/Local"
installed="$local_appdata/Programs/Vexo"
shortcut="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vexo.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vexo'
windows_installed="C:\\users\\$user\\AppData\\Local\\Programs\\Vexo"
sample="$bin/Vexo.lst"
cd "$work"

# The uninstall key's values, one "name=value" line each; nothing when absent.
uninstall_key() {
  wine reg query "$key" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    \([A-Za-z]*\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p' | sort
}

expect_files() {  # folder expected-names...
  local folder=$1
  shift
  local got
  got=$(cd "$folder" 2>/dev/null && ls | sort | tr '\n' ' ') || true
  [[ "$got" == "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ]] ||
    fail "$folder holds '$got', not '$*'"
}

install() {  # installer [arguments...]
  wine "$@" || fail "$(basename "$1") $* ended with status $?"
}

# Whether a process of this test's Wine prefix matches: other tests may run
# the same programs at the same time, in prefixes of their own.
running_here() {  # pattern
  local pid
  for pid in $(pgrep -f "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# A silent uninstall returns at once: NSIS runs it from a copy in %TEMP%, so
# that it can delete itself. Done when the uninstaller in the folder is gone
# and its copy has ended.
uninstall_silently() {  # folder
  wine "$1/Uninstall.exe" /S || fail "the uninstaller ended with status $?"
  for _ in $(seq 600); do
    [[ ! -e $1/Uninstall.exe ]] && ! running_here 'Un_[A-Z]\.exe' && return 0
    sleep 0.05
  done
  fail "the uninstaller did not end within 30 s"
}

vexo_running() { running_here 'Programs.Vexo.Vexo\.exe'; }
# The process is over for Windows when the installer stops waiting; Wine's
# process behind it may take a moment more to go.
vexo_gone() {
  for _ in $(seq 60); do
    vexo_running || return 0
    sleep 0.05
  done
  return 1
}

# Starts Vexo as the shortcut key does: the shell opens the shortcut.
start_from_shortcut() {
  wine start /unix "$shortcut"
  vexo=$(wait_window "^Belgische postnummers$") || fail "Vexo did not appear"
}

# Lists of the user's own, made by the installed vexo-mklst.exe.
make_lists() {
  cp "$here/user-list.csv" user-list.csv
  wine "$1/vexo-mklst.exe" -o user.lst user-list.csv >/dev/null || fail "vexo-mklst could not make user.lst"
  wine "$1/vexo-mklst.exe" --sample -o older-sample.lst user-list.csv >/dev/null ||
    fail "vexo-mklst could not make older-sample.lst"
  cmp -s user.lst "$sample" && fail "the user's list is the sample"
  cmp -s older-sample.lst "$sample" && fail "the older sample is this build's sample"
  return 0
}

step "the previous version's installer (0.9.0)"
old_setup="$work/Vexo-0.9.0-setup.exe"
env -u VEXO_SIGN_PKCS12 "$source_dir/packaging/windows/make-installer.sh" "$bin" "$icon" 0.9.0 \
  "$old_setup" >/dev/null

step "silent install of 0.9.0 where Vexo goes by default"
install "$old_setup" /S
expect_files "$installed" LICENSE.txt README.md Uninstall.exe Vexo.exe Vexo.lst vexo-mklst.exe \
  vexo-query.exe
make_lists "$installed"
cmp -s "$installed/Vexo.lst" "$sample" || fail "the sample is not at $installed/Vexo.lst"
[[ -f $shortcut ]] || fail "no Start-menu shortcut"
link=$(python3 "$here/read-lnk.py" "$shortcut")
for expected in "target=$windows_installed\\Vexo.exe" "icon=$windows_installed\\Vexo.exe" \
                icon_index=0 hotkey=Ctrl+Alt+B "working_dir=$windows_installed" \
                "description=Belgische postnummers opzoeken en in een ander programma typen (Ctrl+Alt+B)"; do
  grep -qxF "$expected" <<<"$link" || fail "the shortcut does not say '$expected': $link"
done
values=$(uninstall_key)
for expected in DisplayName=Vexo DisplayVersion=0.9.0 Publisher=Vexo \
                "DisplayIcon=$windows_installed\\Vexo.exe,0" "InstallLocation=$windows_installed" \
                "UninstallString=\"$windows_installed\\Uninstall.exe\"" \
                "QuietUninstallString=\"$windows_installed\\Uninstall.exe\" /S" \
                NoModify=0x1 NoRepair=0x1; do
  grep -qxF "$expected" <<<"$values" || fail "the uninstall key lacks '$expected': $values"
done
size_kib=$(($(sed -n 's/^EstimatedSize=//p' <<<"$values")))
actual_kib=$(($(du -sk --apparent-size "$installed" | cut -f1)))
((size_kib > 0 && size_kib >= actual_kib - 16 && size_kib <= actual_kib + 16)) ||
  fail "EstimatedSize is $size_kib KiB, the folder holds $actual_kib KiB"

step "the user loads a complete list, changes the key to Ctrl+Alt+P and starts Vexo; silent upgrade"
cp user.lst "$installed/Vexo.lst"
# The shortcut's HotKey field (offset 0x40): 'P' with HOTKEYF_CONTROL | HOTKEYF_ALT.
printf '\x50\x06' | dd of="$shortcut" bs=1 seek=64 conv=notrunc status=none
start_from_shortcut
vexo_running || fail "Vexo does not run from $installed"
install "$setup" /S
vexo_gone || fail "the upgrade left Vexo running"
xdotool search --name "^Belgische postnummers$" >/dev/null 2>&1 && fail "Vexo's window is still there"
cmp -s "$installed/Vexo.lst" user.lst || fail "the upgrade did not keep the user's list"
link=$(python3 "$here/read-lnk.py" "$shortcut")
grep -qxF hotkey=Ctrl+Alt+P <<<"$link" || fail "the upgrade did not keep the user's key: $link"
grep -qxF "target=$windows_installed\\Vexo.exe" <<<"$link" || fail "the upgraded shortcut: $link"
uninstall_key | grep -qx "DisplayVersion=$(sed -n 's/.*Vexo-\(.*\)-setup\.exe$/\1/p' <<<"$setup")" ||
  fail "the key does not name the new version: $(uninstall_key)"

step "the installed Vexo types a row of the user's list into the program used before"
start_target "Target A" a.txt 100 420
start_target "Target B" b.txt 300 480
activate "$target_window"
b=$target_window
activate "$(xdotool search --name '^Target A$' | head -1)"
start_from_shortcut
activate "$vexo"
xdotool type --delay 40 3999; sleep 0.3; xdotool key Insert
expect_row a.txt $'3999\tEIGENLIJST'
step "started again while it runs: the row goes to the program used last"
activate "$b"
xdotool type --delay 40 xyz; sleep 0.2
start_from_shortcut
[[ $(xdotool search --name "^Belgische postnummers$" | wc -l) == 1 ]] || fail "a second Vexo window"
xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
expect_row b.txt $'xyz1000\tBRUSSEL'
[[ "$(cat a.txt)" == $'3999\tEIGENLIJST' ]] || fail "A received more: '$(cat a.txt)'"

step "silent uninstall while Vexo runs"
mkdir -p "$local_appdata/Vexo"
cp user.lst "$local_appdata/Vexo/Vexo.lst"
uninstall_silently "$installed"
vexo_gone || fail "the uninstall left Vexo running"
expect_files "$installed" Vexo.lst
cmp -s "$installed/Vexo.lst" user.lst || fail "the user's list beside Vexo.exe changed"
cmp -s "$local_appdata/Vexo/Vexo.lst" user.lst || fail "the user's own list changed"
[[ -e $shortcut ]] && fail "the shortcut is still there"
[[ -z "$(uninstall_key)" ]] || fail "the uninstall key is still there: $(uninstall_key)"
step "the sample rule"
cases="$WINEPREFIX/drive_c/cases"
mkdir -p "$cases"/{none,older,complete,rejected}
install "$old_setup" /S '/D=C:\cases\none'
cp older-sample.lst "$cases/older/Vexo.lst"
cp user.lst "$cases/complete/Vexo.lst"
echo "not a list" >"$cases/rejected/Vexo.lst"
for case in older complete rejected; do install "$old_setup" /S "/D=C:\\cases\\$case"; done
cmp -s "$cases/none/Vexo.lst" "$sample" || fail "no list: the sample was not installed"
cmp -s "$cases/older/Vexo.lst" "$sample" || fail "an older sample was not replaced"
cmp -s "$cases/complete/Vexo.lst" user.lst || fail "a complete list was replaced"
[[ "$(cat "$cases/rejected/Vexo.lst")" == "not a list" ]] || fail "a rejected list was replaced"
# NSIS takes /D only as the last argument; the key names the last install.
uninstall_key | grep -qx 'InstallLocation=C:\\cases\\rejected' || fail "the key does not name C:\\cases\\rejected"

# A program in use that will not close: the installer changes nothing and
# says so in its exit status.
mkdir -p "$cases/stubborn"
cp "$bin/StubbornVexo.exe" "$cases/stubborn/Vexo.exe"
wine "$cases/stubborn/Vexo.exe" &
pids+=($!)
wait_window "^Koppige Vexo$" >/dev/null || fail "the stubborn Vexo did not appear"
status=0
wine "$old_setup" /S '/D=C:\cases\stubborn' || status=$?
[[ $status == 2 ]] || fail "over a Vexo that will not close, the installer ended with status $status"
cmp -s "$cases/stubborn/Vexo.exe" "$bin/StubbornVexo.exe" || fail "the installer wrote over a program in use"
expect_files "$cases/stubborn" Vexo.exe
# A folder that held only the sample goes with it.
uninstall_silently "$cases/none"
[[ -e $cases/none ]] && fail "C:\\cases\\none is still there: $(ls "$cases/none")"

step "interactive uninstall, the box for the user's lists ticked"
wine "$cases/complete/Uninstall.exe" &
pids+=($!)
# Only the start of the title: its "ï" may reach X in Latin-1.
wait_window "^Vexo-de" >/dev/null || fail "the uninstaller's window did not appear"
sleep 1
xdotool key Return  # the confirmation page
sleep 1.5
import -window root "$work/../vexo-installer-untick.png" 2>/dev/null || true
xdotool key space  # ticks the box: the list's line has the focus
sleep 0.3
xdotool key Return
for _ in $(seq 200); do
  [[ -e $cases/complete || -e $local_appdata/Vexo ]] || break
  sleep 0.05
done
[[ -e $cases/complete ]] && fail "C:\\cases\\complete is still there: $(ls "$cases/complete")"
[[ -e $local_appdata/Vexo ]] && fail "%LOCALAPPDATA%\\Vexo is still there"
xdotool key Return  # closes the last page
step "ok"
