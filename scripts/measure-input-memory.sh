#!/usr/bin/env bash
# Measures what reading and building cost on files that are no postcode list,
# next to their size: the peak memory of vexo-mklst (/usr/bin/time -v) on
#  - 300 MB of zeros and of random bytes (refused from their size alone);
#  - files just under the input limit: zeros and random bytes (read as CSV),
#    and what write-hostile-inputs makes (tests/workbook/WriteHostileInputs.cpp):
#    an .xls and an .xlsx with all the cells and all the shared strings their
#    size allows, an .xlsx whose sheet inflates as far as a small file's may,
#    and a CSV of bpost's layout with the most localities a list may have;
#  - a one-line CSV, what the tool takes for itself.
# For each: the file's size, the peak, the time, and (peak - the one-line
# CSV's peak) / size. Goals: under 100 MB for the 300 MB files; at most about
# 4 times the file plus a few MB for the others.
#   scripts/measure-input-memory.sh [BUILD_DIR] [BYTES]   (BYTES: 60 MB by default)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
bytes=${2:-$((60 << 20))}
bin=$build/bin
cmake --build "$build" --target vexo-mklst write-hostile-inputs >/dev/null
[[ -x /usr/bin/time ]] || { echo "measure-input-memory: /usr/bin/time missing (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "1000,BRUXELLES" >"$work/one.csv"
truncate -s $((300 << 20)) "$work/zeros-300MB.xls"
head -c $((300 << 20)) /dev/urandom >"$work/random-300MB.xls"
head -c "$bytes" /dev/zero >"$work/zeros.xls"
head -c "$bytes" /dev/urandom >"$work/random.xls"
"$bin/write-hostile-inputs" "$work" "$bytes"

baseline=
printf '%-18s %10s %10s %8s %7s  %s\n' file "size KB" "peak KB" "time s" ratio outcome
for name in one.csv zeros-300MB.xls random-300MB.xls zeros.xls random.xls rows.csv cells.xls \
            strings.xls stored.xlsx strings.xlsx bomb.xlsx; do
  file=$work/$name
  /usr/bin/time -f '%M %e' -o "$work/time.txt" "$bin/vexo-mklst" -o "$work/out.lst" "$file" \
    >/dev/null 2>"$work/err.txt" && outcome=built || outcome=$(head -n 1 "$work/err.txt" | cut -c 1-90)
  read -r peak seconds < <(tail -n 1 "$work/time.txt")
  size=$(stat -c %s "$file")
  baseline=${baseline:-$peak}
  ratio=$(awk -v p="$peak" -v b="$baseline" -v s="$size" 'BEGIN { printf "%.2f", (p - b) * 1024 / s }')
  printf '%-18s %10d %10d %8s %7s  %s\n' "$name" $((size / 1024)) "$peak" "$seconds" "$ratio" \
    "${outcome#vexo-mklst: }"
done
