#!/usr/bin/env bash
# Measures the peak memory of vexo-query as the number of matching rows grows:
# builds a large list of its own (RECORDS localities, every name starting with
# "A", so that `vexo-query a` lists them all) with vexo-mklst, then runs
# `vexo-query a` (every record) and `vexo-query 1000` (a few dozen) under
# /usr/bin/time -v and prints "Maximum resident set size" of each, and the
# rows printed (rows go to a file), then whether listing every record took at
# most 1 MiB more than listing a few dozen: rows are printed as they are found,
# so memory must not grow with the number of matches.
#   scripts/measure-query-memory.sh [BUILD_DIR] [RECORDS]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
records=${2:-300000}
bin=$build/bin
for tool in vexo-query vexo-mklst; do
  [[ -x "$bin/$tool" ]] || { echo "measure-query-memory: $bin/$tool missing (cmake --build $build)" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "measure-query-memory: /usr/bin/time missing (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Postcodes 1000-9999 in turn; names "A" and five letters of the record's
# number in base 26 (Abaaaa, Acaaaa, ...), all different, all under 48
# characters, so the build has nothing to warn about.
awk -v n="$records" 'BEGIN {
  letters = "abcdefghijklmnopqrstuvwxyz"
  for (i = 0; i < n; i++) {
    name = ""
    v = i
    for (k = 0; k < 5; k++) { name = name substr(letters, v % 26 + 1, 1); v = int(v / 26) }
    printf "%d,A%s\n", 1000 + i % 9000, name
  }
}' >"$work/large.csv"
"$bin/vexo-mklst" -o "$work/large.lst" "$work/large.csv"
"$bin/vexo-mklst" --check "$work/large.lst" | grep -v ': in orde$'

measure() {
  local text=$1
  /usr/bin/time -v -o "$work/time" "$bin/vexo-query" --data "$work/large.lst" "$text" >"$work/rows"
  local kib rows
  kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  rows=$(wc -l <"$work/rows")
  printf 'vexo-query %-5s %7d rows, maximum resident set size %6d KiB\n' "$text" "$rows" "$kib" >&2
  echo "$kib"
}
echo "measure-query-memory: $records records, $(du -k "$work/large.lst" | cut -f1) KiB list, $bin/vexo-query"
few=$(measure 1000)
all=$(measure a)
growth=$((all - few))
if ((growth <= 1024)); then
  echo "every record against a few dozen: $growth KiB more (within 1024)"
else
  echo "every record against a few dozen: $growth KiB more (NOT within 1024)"
  exit 1
fi
