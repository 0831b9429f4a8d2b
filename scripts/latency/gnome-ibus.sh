#!/usr/bin/env bash
# Vexo's latency on a headless GNOME Shell with its input method (ibus)
# running, as on every standard GNOME: the same rows as gnome.sh, and the
# Belgian layout's with --layout be. Usage: gnome-ibus.sh BUILD_DIR RUNS
# [--fresh]; prints "gnome-ibus CASE MILLISECONDS".
set -euo pipefail
build=${1:?usage: gnome-ibus.sh BUILD_DIR RUNS [--fresh]}/default/bin
exec "$(dirname "$0")/../../tests/e2e-desktops/measure_latency.py" gnome --input-method \
  --runs "${2:-10}" --vexo "$build/Vexo" --mklst "$build/vexo-mklst" "${@:3}"
