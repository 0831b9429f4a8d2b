#!/usr/bin/env bash
# Measures Vexo's installer under Wine: its size, and how long a silent install,
# a silent install over the installed version (an upgrade) and a silent
# uninstall take, RUNS times each, interleaved, in one Wine prefix whose
# wineserver stays up (as Windows' own services do); medians and ranges.
#   scripts/measure-installer.sh [SETUP] [RUNS]
# SETUP defaults to the Windows build's Vexo-<version>-setup.exe. An install is
# done when the installer ends; an uninstall when its copy in %TEMP% has ended
# (NSIS's uninstaller returns at once and works on from there).
set -euo pipefail
cd "$(dirname "$0")/.."
setup=${1:-$(ls build/windows/Vexo-*-setup.exe 2>/dev/null | head -1)}
runs=${2:-5}
[[ -f $setup ]] || { echo "measure-installer: no installer (build the windows preset first)" >&2; exit 1; }
setup=$(realpath "$setup")

work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
unset DISPLAY  # silent runs open no window
wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -p  # a persistent server: no server start is counted
installed="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Vexo"

# The uninstaller's copy in %TEMP%, in this prefix (others may run one too).
uninstaller_running() {
  local pid
  for pid in $(pgrep -f 'Un_[A-Z]\.exe'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
install=() upgrade=() uninstall=()
for ((run = 1; run <= runs; run++)); do
  start=$(now_ms)
  wine "$setup" /S
  install+=($(($(now_ms) - start)))
  start=$(now_ms)
  wine "$setup" /S
  upgrade+=($(($(now_ms) - start)))
  start=$(now_ms)
  wine "$installed/Uninstall.exe" /S
  while [[ -e $installed ]] || uninstaller_running; do sleep 0.01; done
  uninstall+=($(($(now_ms) - start)))
done

summary() {  # name values...
  local name=$1
  shift
  local sorted
  mapfile -t sorted < <(printf '%s\n' "$@" | sort -n)
  printf '%-28s median %5d ms   range %d-%d ms   (%s)\n' "$name" "${sorted[$((${#sorted[@]} / 2))]}" \
    "${sorted[0]}" "${sorted[-1]}" "$*"
}
size=$(stat -c %s "$setup")
echo "$(basename "$setup"): $size bytes ($(awk -v s="$size" 'BEGIN { printf "%.2f", s / 1048576 }') MiB)"
summary "silent install" "${install[@]}"
summary "silent install over it" "${upgrade[@]}"
summary "silent uninstall" "${uninstall[@]}"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $runs runs, $(wine --version)"
