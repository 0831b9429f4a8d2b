#!/usr/bin/env bash
# Insert to the last character in the target on X11 (Xvfb + openbox): Vexo
# runs on, and each run starts a recording target, summons Vexo by starting it
# again, looks up a row, and times from just before `xdotool key Insert`
# (xdotool's own start counts against Vexo) to the change of the target's text
# that completes the row, as the target stamps it. Rows of 10 and 48
# characters ("4000<Tab>Liège", and a long name).
#   scripts/latency/x11.sh BUILD_DIR RUNS     (BUILD_DIR holds the presets' builds)
# Prints one sample per line: "x11 typed-10 MS" and "x11 typed-48 MS".
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=../lib/row-arrival.sh
source scripts/lib/row-arrival.sh
bin=${1:?usage: x11.sh BUILD_DIR RUNS}/default/bin
runs=${2:?usage: x11.sh BUILD_DIR RUNS}
for program in Vexo vexo-mklst vexo_e2e_target; do
  [[ -x $bin/$program ]] || { echo "x11.sh: $bin/$program missing (cmake --build --preset default)" >&2; exit 1; }
done

source scripts/lib/virtual-desktop.sh
start_virtual_desktop 1024x768
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

cp "$bin/Vexo" "$work/Vexo"
printf 'postcode;locality;municipality\n4000;Liège;\n9572;Sint-Martens-Lierde-en-Sint-Maria-Oudenhove;\n' \
  >"$work/rows.csv"
"$bin/vexo-mklst" -o "$work/Vexo.lst" "$work/rows.csv" >/dev/null

active_pid() { xdotool getactivewindow getwindowpid 2>/dev/null || echo 0; }
wait_active() {  # wait_active PID
  for _ in $(seq 500); do [[ $(active_pid) == "$1" ]] && return 0; sleep 0.01; done
  echo "x11.sh: process $1 did not become active" >&2; return 1
}

"$work/Vexo" >"$work/vexo.log" 2>&1 &
vexo=$!
pids+=("$vexo")
wait_active "$vexo"

for run in $(seq "$runs"); do
  for row in "4000 10" "9572 48"; do
    read -r postcode length <<<"$row"
    out=$work/target-$run-$postcode.txt
    "$bin/vexo_e2e_target" "$out" --stamps &
    target=$!
    wait_active "$target"
    "$work/Vexo" && wait_active "$vexo"  # summoned: the target is the application used last
    xdotool type --delay 30 "$postcode"
    sleep 0.3
    start=$(date +%s%3N)
    xdotool key Insert
    end=$(row_arrival "$out.stamps" "$length") ||
      { echo "x11.sh: the row did not arrive; Vexo said: $(tail -2 "$work/vexo.log")" >&2; exit 1; }
    echo "x11 typed-$length $((end - start))"
    kill "$target"
    wait "$target" 2>/dev/null || true
  done
done
