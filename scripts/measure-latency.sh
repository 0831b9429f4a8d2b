#!/usr/bin/env bash
# How long a chosen row takes to arrive: from the Insert key to the last
# character in the target application, per desktop, for a row of 10 and one of
# 48 characters; median and 95th percentile over N runs.
#   scripts/measure-latency.sh [--runs N] [--fresh] [--build DIR] [DESKTOP...]
# DESKTOP: x11, i3, sway, gnome, kde, wine (default: every one). Vexo runs on
# and is summoned for each row; with --fresh it is started anew for each row,
# as by a user who starts it with a key and inserts at once, so every row is
# the first of its run (cases "fresh-typed-10"...). DIR holds the presets'
# builds (default: build, so build/default and build/windows). Each desktop's
# measurement is scripts/latency/DESKTOP.sh DIR RUNS [--fresh]; it prints one
# sample per line: "DESKTOP CASE MILLISECONDS". Build first (cmake --build
# --preset default, and --preset windows for wine).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10
build=$PWD/build
mode=()
while (($# > 0)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --fresh) mode=(--fresh); shift ;;
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    -*) echo "measure-latency: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
desktops=("$@")
if ((${#desktops[@]} == 0)); then
  for script in scripts/latency/*.sh; do desktops+=("$(basename "$script" .sh)"); done
fi

samples=$(mktemp)
trap 'rm -f "$samples"' EXIT
for desktop in "${desktops[@]}"; do
  [[ -x scripts/latency/$desktop.sh ]] || { echo "measure-latency: no scripts/latency/$desktop.sh" >&2; exit 2; }
  echo "measure-latency: $desktop, $runs runs per case${mode:+, Vexo started anew for each row}..." >&2
  scripts/latency/"$desktop".sh "$build" "$runs" "${mode[@]}" | tee -a "$samples" >&2
done

# Nearest-rank percentiles of each desktop and case.
printf '%-8s %-22s %5s %10s %8s\n' desktop case runs median_ms p95_ms
sort -k1,1 -k2,2 -k3,3n "$samples" | awk '
  function flush() {
    if (n == 0) return
    median = v[int((n + 1) / 2)]
    p95 = v[int(0.95 * n + 0.999999)]
    printf "%-8s %-22s %5d %10.1f %8.1f\n", d, c, n, median, p95
    n = 0
  }
  { if ($1 != d || $2 != c) { flush(); d = $1; c = $2 } v[++n] = $3 }
  END { flush() }'
