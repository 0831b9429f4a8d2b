#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test: the optimised build, the
# AddressSanitizer + UndefinedBehaviorSanitizer build, the Windows cross build
# with its tests under Wine, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

echo "== windows build (tests under Wine)"
# A fresh Wine prefix for this run; its wineserver goes with it.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vexo-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows
(cd build/windows && cpack >/dev/null && ls Vexo-*-win64.zip)

if [[ -x scripts/fuzz.sh ]]; then
  echo "== fuzzing smoke run"
  scripts/fuzz.sh --smoke
fi
