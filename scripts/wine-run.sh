#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine:
#   scripts/wine-run.sh program.exe [arguments...]
# The Wine prefix is $WINEPREFIX when set (scripts/test.sh gives each run a
# fresh one), else $VEXO_WINE_DEFAULT_PREFIX (the build folder's own). The
# first use prepares it with `wineboot -i` under a lock, so parallel tests wait
# for one preparation instead of racing.
set -euo pipefail

export WINEPREFIX="${WINEPREFIX:-${VEXO_WINE_DEFAULT_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/vexo-wine}}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No display is needed for console programs; keep Wine from looking for one.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree,mshtml=}"

mkdir -p "$WINEPREFIX"
if [[ ! -f "$WINEPREFIX/system.reg" || ! -f "$WINEPREFIX/.vexo-ready" ]]; then
  (
    flock 9
    if [[ ! -f "$WINEPREFIX/.vexo-ready" ]]; then
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      touch "$WINEPREFIX/.vexo-ready"
    fi
  ) 9>"$WINEPREFIX/.vexo-lock"
fi

exec wine "$@"
