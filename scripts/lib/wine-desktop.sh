# Sourced by the scripts that run Windows programs on a desktop of their own:
# the virtual desktop of virtual-desktop.sh, a fresh Wine prefix in its scratch
# folder, and a cleanup on exit that also stops the prefix's wineserver.
#   start_wine_desktop WIDTHxHEIGHT
#   wait_window NAME_PATTERN     prints the id of the first visible window
#                                whose name matches, within 30 s

# shellcheck source=virtual-desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/virtual-desktop.sh"

start_wine_desktop() {
  start_virtual_desktop "$1"
  export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
  wineboot -i >/dev/null 2>&1 || true
  trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT
}

# Up to 30 s: a Wine program's start on a loaded machine is slow at times, and
# how fast a window appears is not what the callers measure or test.
wait_window() {
  local id
  for _ in $(seq 600); do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [[ -n $id ]]; then
      echo "$id"; return 0
    fi
    sleep 0.05
  done
  return 1
}
