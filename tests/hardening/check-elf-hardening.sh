#!/usr/bin/env bash
# Fails unless every ELF binary given carries the hardening of the default
# build, read back from its headers with readelf:
#  - a position-independent executable (type DYN, flag PIE), for ASLR;
#  - full RELRO: a GNU_RELRO segment and every symbol bound at start-up
#    (BIND_NOW, or NOW in FLAGS / FLAGS_1);
#  - a stack that is not executable (GNU_STACK without E);
#  - the stack protector: __stack_chk_fail among the dynamic symbols (every
#    program here has functions with buffers on the stack).
#   check-elf-hardening.sh BINARY...
set -euo pipefail
(($#)) || { echo "usage: check-elf-hardening.sh BINARY..." >&2; exit 2; }
command -v readelf >/dev/null || { echo "check-elf-hardening: readelf missing (binutils)" >&2; exit 2; }

failed=0
for binary in "$@"; do
  name=$(basename "$binary")
  faults=()
  header=$(readelf -hW "$binary")
  segments=$(readelf -lW "$binary")
  dynamic=$(readelf -dW "$binary")
  symbols=$(readelf --dyn-syms -W "$binary")

  grep -Eq '^[[:space:]]*Type:[[:space:]]+DYN ' <<<"$header" && grep -Eq '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic" ||
    faults+=("not a position-independent executable")
  grep -Eq '^[[:space:]]*GNU_RELRO[[:space:]]' <<<"$segments" || faults+=("no GNU_RELRO segment")
  grep -Eq '\(BIND_NOW\)|\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic" ||
    faults+=("symbols bound lazily (no BIND_NOW)")
  stack=$(awk '$1 == "GNU_STACK" { print $(NF - 1) }' <<<"$segments")
  [[ -n $stack && $stack != *E* ]] || faults+=("executable stack (GNU_STACK ${stack:-missing})")
  grep -Eq '[[:space:]]__stack_chk_fail(@|$)' <<<"$symbols" || faults+=("no stack protector (__stack_chk_fail)")

  if ((${#faults[@]})); then
    for fault in "${faults[@]}"; do echo "check-elf-hardening: $name: $fault"; done
    failed=1
  else
    echo "check-elf-hardening: $name: PIE, full RELRO, no executable stack, stack protector"
  fi
done
exit "$failed"
