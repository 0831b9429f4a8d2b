#!/usr/bin/env bash
# Vexo's latency on a headless KWin (US layout, native Wayland target): Insert
# to the last character, rows of 10 and 48 characters, typed and pasted.
# Usage: kde.sh BUILD_DIR RUNS [--fresh]; prints "kde CASE MILLISECONDS".
set -euo pipefail
build=${1:?usage: kde.sh BUILD_DIR RUNS [--fresh]}/default/bin
exec "$(dirname "$0")/../../tests/e2e-desktops/measure_latency.py" kde --runs "${2:-10}" \
  --vexo "$build/Vexo" --mklst "$build/vexo-mklst" "${@:3}"
