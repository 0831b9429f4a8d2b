#!/usr/bin/env bash
# Takes a picture of the Vexo window after a search, from the real program on a
# virtual X display with the openbox window manager, and saves it as
# docs/screenshot.png (or the file given as the second argument).
#   scripts/screenshot.sh [path/to/Vexo] [out.png] [search]
set -euo pipefail
cd "$(dirname "$0")/.."

vexo=${1:-build/default/bin/Vexo}
out=${2:-docs/screenshot.png}
search=${3-an}
[[ -x "$vexo" ]] || { echo "screenshot: $vexo not built (cmake --build --preset default)" >&2; exit 1; }

source scripts/lib/virtual-desktop.sh
start_virtual_desktop 800x600
export LC_ALL=C.UTF-8

"$vexo" >/dev/null 2>&1 &
pids+=($!)
wid=$(xdotool search --sync --onlyvisible --name '^Belgische postnummers$' | head -n1)
xdotool windowactivate --sync "$wid"
xdotool mousemove 0 0  # no tooltip over the entry
sleep 0.3
[[ -n "$search" ]] && xdotool type --delay 60 --window "$wid" "$search"
sleep 0.5

# The window manager's frame is the parent of our window: crop to it.
frame=$(xwininfo -children -id "$wid" | awk '/Parent window id/ {print $4}')
read -r x y w h < <(xwininfo -id "$frame" |
  awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
       /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
mkdir -p "$(dirname "$out")"
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
echo "screenshot: $out (${w}x${h})"
