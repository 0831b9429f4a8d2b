#!/usr/bin/env bash
# The install rule's decision (packaging/InstallSampleList.cmake) for every
# answer the list check can give, with a stand-in for `vexo-mklst --check` that
# gives it: only a list called a sample is replaced. Against the real
# vexo-mklst: check-sample-list.sh.
#   tests/packaging/check-sample-rule.sh SOURCE_DIR
set -euo pipefail
src=${1:?usage: check-sample-rule.sh SOURCE_DIR}
fail() { echo "check-sample-rule: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "the sample of this build" >"$work/sample.lst"

# Each case: the check's exit status, its output ("-" for no list there at
# all), and whether the sample must be installed.
while IFS='|' read -r name status output expect; do
  dir="$work/$name/lib/vexo"
  mkdir -p "$dir"
  if [[ $output != - ]]; then
    echo "the list before" >"$dir/Vexo.lst"
    touch -d 2001-01-01 "$dir/Vexo.lst"  # older than the sample: a copy is due
  fi
  # shellcheck disable=SC2016 # $2 is the stand-in's own argument
  printf '#!/bin/sh\nprintf "%%s\\n" "$2: %s"\nexit %s\n' "$output" "$status" >"$work/$name/check"
  chmod +x "$work/$name/check"
  log=$(cmake -Dvexo_list="$dir/Vexo.lst" -Dvexo_list_dir="$dir" -Dvexo_sample="$work/sample.lst" \
          -Dvexo_mklst="$work/$name/check" -P "$src/packaging/InstallSampleList.cmake" 2>&1) ||
    fail "$name: the rule failed: $log"
  case $expect in
    installed) cmp -s "$dir/Vexo.lst" "$work/sample.lst" || fail "$name: the sample was not installed ($log)" ;;
    kept) [[ "$(cat "$dir/Vexo.lst")" == "the list before" ]] || fail "$name: the list was replaced ($log)"
          grep -q "Kept: $dir/Vexo.lst (not the sample list)" <<<"$log" || fail "$name: no 'Kept' message: $log" ;;
  esac
  echo "check-sample-rule: $name ok"
done <<'CASES'
no-list|0|-|installed
sample|0|voorbeeldlijst|installed
complete-list|0|sound|kept
rejected-list|1|onleesbaar|kept
marker-not-at-end|0|voorbeeldlijst niet|kept
CASES
echo "check-sample-rule: ok"
