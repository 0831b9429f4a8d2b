#!/usr/bin/env bash
# Measures `vexo-mklst --check` on the crowded lists (tests/support/CrowdedList.h:
# 58 KB whose key and section tables point every key at one section of short
# records, at its start or each key one record further in, or each key one
# byte further into a run of overlapping records): wall time and peak
# resident memory from /usr/bin/time -v, RUNS times each, and whether the
# slowest run stays within 1 s and 50 MB.
#   scripts/measure-check.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
runs=${2:-5}
[[ -x /usr/bin/time ]] || { echo "measure-check: /usr/bin/time missing (apt-get install time)" >&2; exit 1; }
cmake --build "$build" --target vexo-mklst write-crowded-list >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/write-crowded-list" "$work/shared.lst"
"$build/bin/write-crowded-list" --staggered "$work/staggered.lst"
"$build/bin/write-crowded-list" --overlapping "$work/overlapping.lst"
echo "measure-check: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)," \
     "$(stat -c %s "$work/shared.lst") bytes, $runs runs each"

worst_s=0
worst_kb=0
for list in shared staggered overlapping; do
  for ((i = 1; i <= runs; i++)); do
    # Exit status 1: the crowded list is full of problems, as it should be.
    status=0
    /usr/bin/time -v -o "$work/time" "$build/bin/vexo-mklst" --check "$work/$list.lst" \
      >"$work/out" 2>&1 || status=$?
    ((status == 1)) || { echo "measure-check: --check exited $status" >&2; cat "$work/out" >&2; exit 1; }
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
    kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
    seconds=$(awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }' <<<"$wall")
    printf '%s %d: %.2f s wall, %.1f MB peak RSS (%s)\n' "$list" "$i" "$seconds" \
      "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" "$(tail -n 1 "$work/out" | sed 's/.*: //')"
    worst_s=$(awk -v a="$worst_s" -v b="$seconds" 'BEGIN { print (b > a) ? b : a }')
    if ((kb > worst_kb)); then worst_kb=$kb; fi
  done
done
awk -v s="$worst_s" -v kb="$worst_kb" 'BEGIN {
  ok = s < 1 && kb < 50 * 1024
  printf "slowest %.2f s, largest %.1f MB (%s 1 s and 50 MB)\n", s, kb / 1024, ok ? "within" : "NOT within"
  exit ok ? 0 : 1
}'
