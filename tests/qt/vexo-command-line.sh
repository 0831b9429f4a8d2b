#!/usr/bin/env bash
# The program's answers that need no display: help, version, and one Dutch
# line with exit status 2 where no display can be reached.
#   vexo-command-line.sh PATH/TO/Vexo VERSION
set -uo pipefail
vexo=${1:?usage: vexo-command-line.sh VEXO VERSION}
version=${2:?usage: vexo-command-line.sh VEXO VERSION}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# matches PATTERN FILE: a line of FILE matches, or FILE is empty for "nothing".
matches() {
  if [[ $1 == nothing ]]; then [[ ! -s $2 ]]; else grep -Eq "$1" "$2"; fi
}

expect() {  # expect NAME STATUS STDOUT STDERR (a pattern, or nothing) -- COMMAND...
  local name=$1 status=$2 out=$3 err=$4
  shift 5
  local got_out got_err got_status
  got_out=$(mktemp) got_err=$(mktemp)
  timeout 20 "$@" >"$got_out" 2>"$got_err"
  got_status=$?
  [[ $got_status == "$status" ]] || fail "$name: exit $got_status, want $status ($(head -c 300 "$got_err"))"
  matches "$out" "$got_out" || fail "$name: stdout is not /$out/: $(head -c 300 "$got_out")"
  matches "$err" "$got_err" || fail "$name: stderr is not /$err/: $(head -c 300 "$got_err")"
  if grep -Eiq 'usage|options|could not|platform plugin|abort' "$got_out" "$got_err"; then
    fail "$name: English or toolkit text: $(cat "$got_out" "$got_err" | head -c 300)"
  fi
  rm -f "$got_out" "$got_err"
}

no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
one_line='^vexo: geen grafisch scherm gevonden .*vexo-query$'
expect "--version" 0 "^vexo ${version//./\\.}\$" nothing -- "${no_display[@]}" "$vexo" --version
expect "-h" 0 '^Gebruik: vexo ' nothing -- "${no_display[@]}" "$vexo" -h
expect "--help" 0 'vexo-mklst --install' nothing -- "${no_display[@]}" "$vexo" --help
expect "no display" 2 nothing "$one_line" -- "${no_display[@]}" "$vexo"
expect "unreachable X display" 2 nothing "$one_line" -- env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4711 "$vexo"

# Nothing but the one line: no toolkit complaints before it.
lines=$("${no_display[@]}" "$vexo" 2>&1 | wc -l)
[[ $lines == 1 ]] || fail "no display: $lines lines of output, want 1"

((failures == 0)) && echo "vexo-command-line: ok"
exit $((failures > 0))
