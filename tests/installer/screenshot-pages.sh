#!/usr/bin/env bash
# Screenshots of every page of the installer and the uninstaller, as a user
# goes through them (Enter on each page), on a desktop and in a Wine prefix of
# their own. The uninstaller finds a list of the user's, so it shows the box
# to tick for it.
#   tests/installer/screenshot-pages.sh SETUP OUT_DIR
set -euo pipefail
setup=$(realpath "$1")
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/wine-desktop.sh
source "$here/../../scripts/lib/wine-desktop.sh"
start_wine_desktop 1024x768
installed="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Vexo"

shot() {  # name
  sleep 1.5
  import -window root -crop 600x400+212+184 +repage "$out/$1.png"
  echo "$out/$1.png"
}

wine "$setup" &
pids+=($!)
wait_window "^Vexo" >/dev/null || { echo "no installer window" >&2; exit 1; }
shot installer-1-welcome
xdotool key Return
shot installer-2-folder
xdotool key Return
sleep 3
shot installer-3-finished
xdotool key space Return  # without starting Vexo
sleep 2

# A list of the user's beside Vexo.exe: the uninstaller offers to remove it.
(cd "$work" && printf 'postcode;locality;municipality\n3999;Eigenlijst;\n' >list.csv &&
  wine "$installed/vexo-mklst.exe" -o list.lst list.csv >/dev/null && cp list.lst "$installed/Vexo.lst")
wine "$installed/Uninstall.exe" &
pids+=($!)
wait_window "^Vexo-de" >/dev/null || { echo "no uninstaller window" >&2; exit 1; }
shot uninstaller-1-confirm
xdotool key Return
shot uninstaller-2-your-list
xdotool key Return
sleep 2
shot uninstaller-3-done
xdotool key Return
