#!/usr/bin/env bash
# `cmake --install` puts the sample data file in place only where no list is
# yet or where the list is a sample: a complete list the user installed (or a
# link to one) stays as it is.
#   tests/packaging/check-sample-list.sh BUILD_DIR [CASE...]   (all cases by default)
set -euo pipefail
build=${1:?usage: check-sample-list.sh BUILD_DIR [CASE...]}
shift
fail() { echo "check-sample-list: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sample="$build/bin/Vexo.lst"

# A user's list: a real list file, built from a few rows, that is no sample.
printf 'postcode;locality;municipality\n1000;Brussel;\n9000;Gent;\n' >"$work/own.csv"
"$build/bin/vexo-mklst" -o "$work/own.lst" "$work/own.csv" >/dev/null

# Each case: what stands at lib/vexo/Vexo.lst before the install, and what the
# install must do with it (installed: the built sample is there afterwards).
ran=0
while read -r name before expect; do
  if (($#)) && [[ " $* " != *" $name "* ]]; then continue; fi
  ran=$((ran + 1))
  prefix="$work/$name"
  list="$prefix/lib/vexo/Vexo.lst"
  mkdir -p "$(dirname "$list")"
  case $before in
    nothing) ;;
    own-list) cp "$work/own.lst" "$list" ;;
    link-to-own) cp "$work/own.lst" "$work/linked.lst"; ln -s "$work/linked.lst" "$list" ;;
    old-sample) cp "$sample" "$list"; touch -d 2001-01-01 "$list" ;;
  esac
  output=$(cmake --install "$build" --prefix "$prefix" --component desktop 2>&1) ||
    fail "$name: install failed: $output"
  case $expect in
    installed)
      cmp -s "$list" "$sample" || fail "$name: the sample was not installed"
      grep -q "Installing: $list\$" <<<"$output" || fail "$name: the install did not say it installed $list" ;;
    kept)
      cmp -s "$list" "$work/own.lst" || fail "$name: the user's list was replaced"
      grep -q "Kept: $list (not the sample list)" <<<"$output" || fail "$name: the install did not say it kept $list" ;;
  esac
  if [[ $before == link-to-own ]]; then
    [[ "$(readlink "$list")" == "$work/linked.lst" ]] || fail "$name: the link was replaced"
  fi
  echo "check-sample-list: $name ok"
done <<'CASES'
fresh nothing installed
replaced own-list kept
linked link-to-own kept
sample old-sample installed
CASES
((ran)) || fail "no case named $*"
echo "check-sample-list: ok ($ran cases)"
