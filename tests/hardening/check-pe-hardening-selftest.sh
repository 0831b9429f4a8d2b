#!/usr/bin/env bash
# The PE hardening check passes an image linked with Vexo's flags and names
# every fault of one linked without ASLR, DEP and relocations.
#   check-pe-hardening-selftest.sh CHECK_SCRIPT CXX OBJDUMP
set -euo pipefail
usage="usage: check-pe-hardening-selftest.sh CHECK_SCRIPT CXX OBJDUMP"
check=${1:?$usage}
cxx=${2:?$usage}
objdump=${3:?$usage}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '#include <cstdio>\nint main() { std::puts("probe"); }\n' >"$work/probe.cpp"
"$cxx" -O2 -static -Wl,--dynamicbase,--high-entropy-va,--nxcompat,--enable-reloc-section \
  -o "$work/hardened.exe" "$work/probe.cpp"
"$cxx" -O2 -static \
  -Wl,--disable-dynamicbase,--disable-high-entropy-va,--disable-nxcompat,--disable-reloc-section \
  -o "$work/bare.exe" "$work/probe.cpp"

"$check" "$objdump" "$work/hardened.exe" || { echo "selftest: the hardened probe was refused" >&2; exit 1; }
if output=$("$check" "$objdump" "$work/bare.exe"); then
  echo "selftest: the bare probe passed" >&2
  exit 1
fi
for fault in "no DYNAMIC_BASE" "no HIGH_ENTROPY_VA" "no NX_COMPAT" "no .reloc section" \
             "relocations stripped"; do
  grep -qF "$fault" <<<"$output" || { echo "selftest: '$fault' not reported:"$'\n'"$output" >&2; exit 1; }
done
echo "selftest: the check passes the hardened probe and names the five faults of the bare one"
