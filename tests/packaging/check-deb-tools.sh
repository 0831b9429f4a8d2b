#!/usr/bin/env bash
# The command-line tools of the unpacked package work on the data file of the
# Vexo installed with them (../lib/vexo/Vexo.lst from where they are), with no
# --data and no file named.
#   tests/packaging/check-deb-tools.sh PACKAGE.deb BUILD_DIR
set -euo pipefail
deb=${1:?usage: check-deb-tools.sh PACKAGE.deb BUILD_DIR}
build=${2:?usage: check-deb-tools.sh PACKAGE.deb BUILD_DIR}
fail() { echo "check-deb-tools: $*" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
list="$root/usr/lib/vexo/Vexo.lst"

rows=$("$root/usr/bin/vexo-query" 1000) || fail "vexo-query 1000 failed"
grep -q '^1000 ' <<<"$rows" || fail "vexo-query 1000 printed no row of 1000: $rows"
"$root/usr/bin/vexo-mklst" --check >/dev/null || fail "vexo-mklst --check rejects the packaged list"

# A list of its own in the unpacked tree: the tools must read that one.
printf 'postcode;locality;municipality\n1000;Proefplaats;\n' >"$root/own.csv"
"$build/bin/vexo-mklst" -o "$list" "$root/own.csv" >/dev/null
rows=$("$root/usr/bin/vexo-query" 1000) || fail "vexo-query 1000 failed on the replaced list"
grep -qi 'Proefplaats' <<<"$rows" || fail "vexo-query did not read usr/lib/vexo/Vexo.lst: $rows"
rm "$list"
if "$root/usr/bin/vexo-mklst" --check >/dev/null 2>&1; then
  fail "vexo-mklst --check passes with no usr/lib/vexo/Vexo.lst"
fi
echo "check-deb-tools: ok"
