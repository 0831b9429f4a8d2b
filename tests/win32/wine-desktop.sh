#!/usr/bin/env bash
# Runs a Windows program on a desktop of its own: a fresh Xvfb display with
# openbox and a fresh Wine prefix, both gone when it ends.
#   wine-desktop.sh program.exe [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/virtual-desktop.sh
source "$here/../../scripts/lib/virtual-desktop.sh"
start_virtual_desktop 1024x768
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
wineboot -i >/dev/null 2>&1 || true
status=0
wine "$@" || status=$?
wineserver -k 2>/dev/null || true
exit "$status"
