#!/usr/bin/env bash
# Measures Vexo.exe under Wine on a virtual desktop against a bare Win32
# window with one EDIT and one LISTBOX, in the same run and the same prefix:
# time from start to the window on screen, idle working set (resident memory
# of the Windows process 2 s after the window shows), and the size of Vexo.exe.
# The bare window is also measured with Vexo's manifest when that build exists.
#   scripts/measure-win32.sh [BIN_DIR] [RUNS]    (default build/windows/bin, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/windows/bin}" && pwd)
runs=${2:-5}
for exe in Vexo.exe BareWindow.exe Vexo.lst; do
  [[ -f $bin/$exe ]] || { echo "measure-win32: $bin/$exe missing (build the windows preset)" >&2; exit 1; }
done
# shellcheck source=lib/wine-desktop.sh
source "$root/scripts/lib/wine-desktop.sh"
start_wine_desktop 1024x768
# A first start of each warms Wine's caches, so every measured run is alike.
wine "$bin/BareWindow.exe" & sleep 3; wineserver -k 2>/dev/null || true; sleep 0.5
wineboot >/dev/null 2>&1 || true

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# The fastest run: on a machine busy with other work the median of the start
# times mostly measures the scheduler, the fastest run the program.
fastest() { sort -n | head -1; }

# One run: prints "<milliseconds to window> <resident KiB when idle>".
measure() {
  local exe=$1 title=$2 start pid shown
  # The window of the run before must be gone, or it would be found at once.
  while xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.05; done
  start=$(date +%s%N)
  wine "$bin/$exe" &
  pid=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.005; done
  shown=$(date +%s%N)
  sleep 2
  local rss
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  echo "$(((shown - start) / 1000000)) $rss"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 0.3
}

declare -A ms rss
for name in vexo bare manifest; do ms[$name]=""; rss[$name]=""; done
for _ in $(seq "$runs"); do
  read -r t r < <(measure Vexo.exe "Belgische postnummers")
  ms[vexo]+="$t"$'\n'; rss[vexo]+="$r"$'\n'
  read -r t r < <(measure BareWindow.exe "Bare window")
  ms[bare]+="$t"$'\n'; rss[bare]+="$r"$'\n'
  if [[ -f $bin/BareWindowManifest.exe ]]; then
    read -r t r < <(measure BareWindowManifest.exe "Bare window")
    ms[manifest]+="$t"$'\n'; rss[manifest]+="$r"$'\n'
  fi
done

vexo_ms=$(printf '%s' "${ms[vexo]}" | median)
bare_ms=$(printf '%s' "${ms[bare]}" | median)
vexo_kb=$(printf '%s' "${rss[vexo]}" | median)
bare_kb=$(printf '%s' "${rss[bare]}" | median)
if [[ -n ${ms[manifest]} ]]; then
  echo "bare window with Vexo's manifest: $(printf '%s' "${ms[manifest]}" | median) ms (fastest $(printf '%s' "${ms[manifest]}" | fastest) ms), $(printf '%s' "${rss[manifest]}" | median) KiB"
fi
size=$(stat -c %s "$bin/Vexo.exe")
echo "runs: $runs (medians)"
vexo_fast=$(printf '%s' "${ms[vexo]}" | fastest)
bare_fast=$(printf '%s' "${ms[bare]}" | fastest)
echo "start to window: Vexo.exe ${vexo_ms} ms, bare window ${bare_ms} ms, ratio $(awk "BEGIN {printf \"%.2f\", $vexo_ms / $bare_ms}") (goal <= 1.2)"
echo "  fastest runs: Vexo.exe ${vexo_fast} ms, bare window ${bare_fast} ms, ratio $(awk "BEGIN {printf \"%.2f\", $vexo_fast / $bare_fast}")"
echo "idle working set: Vexo.exe ${vexo_kb} KiB, bare window ${bare_kb} KiB, ratio $(awk "BEGIN {printf \"%.2f\", $vexo_kb / $bare_kb}") (goal <= 1.2)"
echo "Vexo.exe: $size bytes ($(awk "BEGIN {printf \"%.2f\", $size / 1048576}") MiB, goal < 3 MiB); imports: $(x86_64-w64-mingw32-objdump -p "$bin/Vexo.exe" | awk '/DLL Name/ {printf "%s ", $3}')"
