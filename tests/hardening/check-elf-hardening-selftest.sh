#!/usr/bin/env bash
# The ELF hardening check passes a program built with the flags and names every
# fault of one built without them.
#   check-elf-hardening-selftest.sh CHECK_SCRIPT CXX
set -euo pipefail
check=${1:?usage: check-elf-hardening-selftest.sh CHECK_SCRIPT CXX}
cxx=${2:?usage: check-elf-hardening-selftest.sh CHECK_SCRIPT CXX}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A buffer on the stack, filled from outside, so the protector guards it.
cat >"$work/probe.cpp" <<'CPP'
#include <cstdio>
#include <cstring>
int main(int argc, char** argv) {
  char buffer[64];
  std::strncpy(buffer, argc > 1 ? argv[1] : "", sizeof buffer - 1);
  buffer[sizeof buffer - 1] = 0;
  std::puts(buffer);
}
CPP
"$cxx" -O2 -fPIE -pie -fstack-protector-strong -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack \
  -o "$work/hardened" "$work/probe.cpp"
"$cxx" -O2 -no-pie -fno-stack-protector -Wl,-z,norelro -Wl,-z,lazy -Wl,-z,execstack \
  -o "$work/bare" "$work/probe.cpp"

"$check" "$work/hardened" || { echo "selftest: the hardened probe was refused" >&2; exit 1; }
if output=$("$check" "$work/bare"); then
  echo "selftest: the bare probe passed" >&2
  exit 1
fi
for fault in "not a position-independent executable" "no GNU_RELRO segment" \
             "symbols bound lazily" "executable stack" "no stack protector"; do
  grep -qF "$fault" <<<"$output" || { echo "selftest: '$fault' not reported:"$'\n'"$output" >&2; exit 1; }
done
echo "selftest: the check passes the hardened probe and names the five faults of the bare one"
