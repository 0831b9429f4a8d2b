#!/usr/bin/env bash
# One end-to-end case of Vexo.exe under Wine, on a desktop and in a Wine
# prefix of its own: a target program is active, Vexo starts, the user picks a
# row, and the target must receive exactly that row (or nothing, with the
# reason shown, when it has gone).
#   run-case.sh BIN_DIR CASE      CASE: insert | dblclick | capslock | closed
set -euo pipefail
bin=$(cd "$1" && pwd)
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/virtual-desktop.sh
source "$here/../../scripts/lib/virtual-desktop.sh"
start_virtual_desktop 1024x768
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
wineboot -i >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT

fail() { echo "FAIL ($case_name): $*" >&2; import -window root "$work/../vexo-e2e-wine-$case_name.png" 2>/dev/null || true; exit 1; }

wait_window() {  # name -> window id
  for _ in $(seq 200); do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [[ -n $id ]]; then
      echo "$id"; return 0
    fi
    sleep 0.05
  done
  return 1
}

# The target first: it is the application used before Vexo.
cd "$work"
wine "$bin/TypingTarget.exe" received.txt &
target_pid=$!
pids+=("$target_pid")
target=$(wait_window "^Typing target$") || fail "the target did not appear"
xdotool windowactivate --sync "$target" >/dev/null 2>&1 || true

wine "$bin/Vexo.exe" &
pids+=($!)
vexo=$(wait_window "^Belgische postnummers$") || fail "Vexo did not appear"
xdotool windowactivate --sync "$vexo" >/dev/null 2>&1 || true
sleep 0.5

expected=""
case $case_name in
  insert)
    xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
    expected=$'1000\tBRUSSEL' ;;
  dblclick)
    # "Li" lists 4000 LIÈGE first; the list starts 40 pixels into the client
    # area, so its first row is at about 48.
    xdotool type --delay 40 Li; sleep 0.3
    xdotool mousemove --window "$vexo" 60 48 click --repeat 2 --delay 60 1
    expected=$'4000\tLIÈGE' ;;
  capslock)
    # Lower-case letters arrive as lower case whatever Caps Lock says.
    xdotool key Caps_Lock; sleep 0.2
    xdotool type --delay 40 Lil; sleep 0.3; xdotool key Insert
    expected=$'2040\tLillo' ;;
  closed)
    kill -9 "$target_pid"; wait "$target_pid" 2>/dev/null || true
    sleep 0.5
    xdotool windowactivate --sync "$vexo" >/dev/null 2>&1 || true
    xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
    # Nothing can be typed: a notice says why, and takes no focus.
    wait_window "^Vexo$" >/dev/null || fail "no notice was shown"
    [[ ! -s received.txt ]] || fail "the target received '$(cat received.txt)'"
    echo "ok ($case_name): nothing typed, notice shown"
    exit 0 ;;
  *) fail "unknown case" ;;
esac

for _ in $(seq 200); do
  [[ -f received.txt && "$(cat received.txt)" == "$expected" ]] && break
  # A notice means Vexo gave up: the screenshot shows its reason.
  xdotool search --onlyvisible --name "^Vexo\$" >/dev/null 2>&1 && fail "Vexo gave up (see the screenshot)"
  sleep 0.05
done
got=$(cat received.txt 2>/dev/null || true)
[[ "$got" == "$expected" ]] || fail "expected '$expected', received '$got'"
# Nothing more arrives later (a second copy, a stray key).
sleep 0.5
[[ "$(cat received.txt)" == "$expected" ]] || fail "more arrived: '$(cat received.txt)'"
echo "ok ($case_name): received '$expected'"
