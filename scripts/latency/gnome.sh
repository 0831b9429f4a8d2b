#!/usr/bin/env bash
# Vexo's latency on a headless GNOME Shell (US layout, native Wayland target):
# Insert to the last character, rows of 10 and 48 characters, typed and
# pasted. Usage: gnome.sh BUILD_DIR RUNS [--fresh]; prints "gnome CASE
# MILLISECONDS".
set -euo pipefail
build=${1:?usage: gnome.sh BUILD_DIR RUNS [--fresh]}/default/bin
exec "$(dirname "$0")/../../tests/e2e-desktops/measure_latency.py" gnome --runs "${2:-10}" \
  --vexo "$build/Vexo" --mklst "$build/vexo-mklst" "${@:3}"
