#!/usr/bin/env bash
# Runs a Windows program on a desktop of its own: a fresh Xvfb display with
# openbox and a fresh Wine prefix, both gone when it ends.
#   wine-desktop.sh program.exe [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/wine-desktop.sh
source "$here/../../scripts/lib/wine-desktop.sh"
start_wine_desktop 1024x768
wine "$@"
