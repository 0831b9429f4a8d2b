#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test: the optimised build, the
# AddressSanitizer + UndefinedBehaviorSanitizer build, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

if [[ -x scripts/fuzz.sh ]]; then
  echo "== fuzzing smoke run"
  scripts/fuzz.sh --smoke
fi
