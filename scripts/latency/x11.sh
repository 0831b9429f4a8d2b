#!/usr/bin/env bash
# Insert to the last character in the target on X11 (Xvfb + openbox, or i3):
# each run starts a recording target, summons Vexo by starting it again (or,
# with --fresh, starts a new Vexo, whose first row this is), looks up a row,
# and times from just before `xdotool key Insert` (xdotool's own start counts
# against Vexo) to the change of the target's text that completes the row, as
# the target stamps it. Rows of 10 and 48 characters ("4000<Tab>Liège", and a
# long name).
#   scripts/latency/x11.sh BUILD_DIR RUNS [--fresh] [--i3]
# BUILD_DIR holds the presets' builds. --i3 puts i3, which never minimises, in
# openbox's place (scripts/latency/i3.sh). Prints one sample per line:
# "x11 typed-10 MS" and "x11 typed-48 MS" ("i3 ..."; "... fresh-typed-10 MS"
# with --fresh).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=../lib/row-arrival.sh
source scripts/lib/row-arrival.sh
bin=${1:?usage: x11.sh BUILD_DIR RUNS [--fresh] [--i3]}/default/bin
runs=${2:?usage: x11.sh BUILD_DIR RUNS [--fresh] [--i3]}
shift 2
fresh=0
desktop=x11
for option in "$@"; do
  case $option in
    --fresh) fresh=1 ;;
    --i3) desktop=i3 ;;
    *) echo "x11.sh: unknown option $option" >&2; exit 2 ;;
  esac
done
for program in Vexo vexo-mklst vexo_e2e_target; do
  [[ -x $bin/$program ]] || { echo "x11.sh: $bin/$program missing (cmake --build --preset default)" >&2; exit 1; }
done
[[ $desktop != i3 ]] || command -v i3 >/dev/null || { echo "i3.sh: needs i3" >&2; exit 1; }

source scripts/lib/virtual-desktop.sh
start_virtual_desktop 1024x768
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

wm_name() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{ print $NF }')
  [[ $check == 0x* ]] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | cut -d'"' -f2
}
if [[ $desktop == i3 ]]; then
  # i3 takes over from openbox; summoned windows get the focus, as in the
  # end-to-end tests.
  printf 'font pango:DejaVu Sans 9\nfocus_on_window_activation focus\n' >"$work/i3.conf"
  i3 -c "$work/i3.conf" --replace >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [[ $(wm_name) == i3 ]] && break; sleep 0.05; done
  [[ $(wm_name) == i3 ]] || { echo "i3.sh: i3 did not take over" >&2; exit 1; }
  sleep 0.3  # its hints come after its name
fi

cp "$bin/Vexo" "$work/Vexo"
printf 'postcode;locality;municipality\n4000;Liège;\n9572;Sint-Martens-Lierde-en-Sint-Maria-Oudenhove;\n' \
  >"$work/rows.csv"
"$bin/vexo-mklst" -o "$work/Vexo.lst" "$work/rows.csv" >/dev/null

active_pid() { xdotool getactivewindow getwindowpid 2>/dev/null || echo 0; }
wait_active() {  # wait_active PID
  for _ in $(seq 500); do [[ $(active_pid) == "$1" ]] && return 0; sleep 0.01; done
  echo "x11.sh: process $1 did not become active" >&2; return 1
}

start_vexo() {
  "$work/Vexo" >>"$work/vexo.log" 2>&1 &
  vexo=$!
  pids+=("$vexo")
  wait_active "$vexo"
}

# Ends a fresh Vexo once it has given the borrowed keys back (1.5 s after the
# last step), so the next one starts on a clean keyboard map.
end_vexo() {
  sleep 1.6
  kill "$vexo"
  wait "$vexo" 2>/dev/null || true
}

case_prefix=
if ((fresh)); then
  case_prefix=fresh-
else
  start_vexo
fi

for run in $(seq "$runs"); do
  for row in "4000 10" "9572 48"; do
    read -r postcode length <<<"$row"
    out=$work/target-$run-$postcode.txt
    "$bin/vexo_e2e_target" "$out" --stamps &
    target=$!
    wait_active "$target"
    if ((fresh)); then
      start_vexo  # started from the target: the application used last
    else
      "$work/Vexo" && wait_active "$vexo"  # summoned: the target is the application used last
    fi
    xdotool type --delay 30 "$postcode"
    sleep 0.3
    start=$(date +%s%3N)
    xdotool key Insert
    end=$(row_arrival "$out.stamps" "$length") ||
      { echo "x11.sh: the row did not arrive; Vexo said: $(tail -2 "$work/vexo.log")" >&2; exit 1; }
    echo "$desktop ${case_prefix}typed-$length $((end - start))"
    kill "$target"
    wait "$target" 2>/dev/null || true
    if ((fresh)); then end_vexo; fi
  done
done
