#!/usr/bin/env bash
# Measures the Vexo window on a virtual X display with the openbox window
# manager, and prints the figures:
#  (a) keystroke to updated list: keys pressed through the X server (XTest)
#      into the real window, timed until the list has been repainted
#      (bench/bare-qt-window/KeyLatency.cpp); 95th percentile, goal < 5 ms;
#  (b) process start to the first painted window and (c) resident memory when
#      idle, for Vexo and for a bare Qt window (one line edit, one list) in the
#      same run, observed from outside (DAMAGE extension, /proc); goal: within
#      1.3 times the bare window. Medians over RUNS starts, taken in turn.
#   scripts/measure-window.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
runs=${2:-15}
bin=$build/bin
for program in Vexo Vexo.lst bare-qt-window vexo-first-paint vexo-key-latency; do
  [[ -e "$bin/$program" ]] ||
    { echo "measure-window: $bin/$program missing (cmake --build $build)" >&2; exit 1; }
done

source scripts/lib/virtual-desktop.sh
start_virtual_desktop 1024x768
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }

echo "measure-window: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $runs starts each"
: >"$work/vexo"
: >"$work/bare"
for i in $(seq "$runs"); do
  # Alternate which program goes first, so neither always meets a warmer cache.
  if ((i % 2)); then order=(vexo bare); else order=(bare vexo); fi
  for which in "${order[@]}"; do
    program=$bin/Vexo
    [[ $which == bare ]] && program=$bin/bare-qt-window
    "$bin/vexo-first-paint" -- "$program" 2>/dev/null >>"$work/$which"
  done
done
vexo_paint=$(field first_paint_ms <"$work/vexo" | median)
bare_paint=$(field first_paint_ms <"$work/bare" | median)
vexo_rss=$(field rss_kb <"$work/vexo" | median)
bare_rss=$(field rss_kb <"$work/bare" | median)

keys=$("$bin/vexo-key-latency" --rounds 10 2>/dev/null)
full_keys=""
shared=${VEXO_SHARED_DATA:-../shared/data}
if [[ -f "$shared/zipcodes_num_fr.csv" && -x "$bin/vexo-mklst" ]]; then
  "$bin/vexo-mklst" -o "$work/full.lst" "$shared/zipcodes_num_fr.csv" 2>/dev/null
  full_keys=$("$bin/vexo-key-latency" --rounds 10 --data "$work/full.lst" 2>/dev/null)
fi

echo "(a) keystroke to updated list, default data:  $keys"
[[ -n "$full_keys" ]] && echo "    keystroke to updated list, bpost's list: $full_keys"
awk -v v="$vexo_paint" -v b="$bare_paint" 'BEGIN {
  printf "(b) start to first painted window: Vexo %.1f ms, bare Qt window %.1f ms, ratio %.2f\n", v, b, v / b }'
awk -v v="$vexo_rss" -v b="$bare_rss" 'BEGIN {
  printf "(c) resident memory when idle:     Vexo %.0f kB, bare Qt window %.0f kB, ratio %.2f\n", v, b, v / b }'
