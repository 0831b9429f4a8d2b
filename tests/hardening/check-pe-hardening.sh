#!/usr/bin/env bash
# Fails unless every Windows image given may be loaded anywhere and keeps its
# data out of execution, read back from its PE header with MinGW's objdump:
#  - DllCharacteristics DYNAMIC_BASE (ASLR), HIGH_ENTROPY_VA (a 64-bit random
#    base) and NX_COMPAT (DEP);
#  - relocations kept: a .reloc section and no "relocations stripped" mark, or
#    Windows cannot move the image and loads it at its fixed base after all.
#   check-pe-hardening.sh OBJDUMP IMAGE...
set -euo pipefail
objdump=${1:?usage: check-pe-hardening.sh OBJDUMP IMAGE...}
shift
(($#)) || { echo "usage: check-pe-hardening.sh OBJDUMP IMAGE..." >&2; exit 2; }

failed=0
for image in "$@"; do
  name=$(basename "$image")
  faults=()
  private=$("$objdump" -p "$image")
  sections=$("$objdump" -h "$image")
  # The flags stand one per line under the DllCharacteristics value.
  flags=$(awk '/^DllCharacteristics/ { on = 1; next } on && /^[[:space:]]+[A-Z_]+$/ { print $1; next } { on = 0 }' <<<"$private")
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qx "$flag" <<<"$flags" || faults+=("no $flag in DllCharacteristics")
  done
  awk '$2 == ".reloc" { found = 1 } END { exit !found }' <<<"$sections" || faults+=("no .reloc section")
  grep -qi 'relocations stripped' <<<"$private" && faults+=("marked 'relocations stripped'")

  if ((${#faults[@]})); then
    for fault in "${faults[@]}"; do echo "check-pe-hardening: $name: $fault"; done
    failed=1
  else
    echo "check-pe-hardening: $name: DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT, .reloc"
  fi
done
exit "$failed"
