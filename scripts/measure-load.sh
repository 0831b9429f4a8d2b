#!/usr/bin/env bash
# Measures loading bpost's lists as the window does it, and the memory that
# reading bpost's workbook takes:
#  - vexo-load-bench: read and build both editions (the shared folder's French
#    workbook and CSV, about 5,600 rows between them), judge the new list
#    against the one in use, write it over that one and open it; five runs;
#  - vexo-mklst building from the workbook alone and from a one-line CSV,
#    under /usr/bin/time -v: the peak memory of each, so the difference is
#    what the workbook costs.
# Goals: under 1 s for the load, under 20 MB for reading a 300 KB workbook.
#   scripts/measure-load.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
bin=$build/bin
shared=${VEXO_SHARED_DATA:-../shared/data}
workbook=$shared/zipcodes_num_fr.xls
for tool in vexo-load-bench vexo-mklst; do
  [[ -x "$bin/$tool" ]] || { echo "measure-load: $bin/$tool missing (cmake --build $build)" >&2; exit 1; }
done
[[ -f $workbook ]] || { echo "measure-load: no $workbook (set VEXO_SHARED_DATA)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "measure-load: /usr/bin/time missing (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== the window's load: $(du -k "$workbook" | cut -f1) KB workbook + CSV, load average $(cut -d' ' -f1 /proc/loadavg)"
VEXO_SHARED_DATA=$shared "$bin/vexo-load-bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^LoadLists'

peak() {  # label, then the command
  local label=$1
  shift
  /usr/bin/time -v "$@" >/dev/null 2>"$work/time.txt" || true
  echo "$label: $(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt") KB peak"
}
echo "== peak memory of vexo-mklst"
echo "1000,BRUXELLES" >"$work/one.csv"
peak "one-line CSV   " "$bin/vexo-mklst" -o "$work/a.lst" "$work/one.csv"
peak "bpost workbook " "$bin/vexo-mklst" -o "$work/b.lst" "$workbook"
