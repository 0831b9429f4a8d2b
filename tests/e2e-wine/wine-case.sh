# Sourced by the end-to-end scripts that type into TypingTarget.exe under Wine
# (tests/e2e-wine/run-case.sh, tests/installer/run-installer.sh), after
# scripts/lib/wine-desktop.sh. The caller defines `fail MESSAGE`, `bin` (the
# folder of the built test programs) and the array `pids` of what to stop.
#   activate WINDOW                      activates it and lets Wine follow
#   start_target TITLE OUTPUT X Y [ARG...]
#                                        a TypingTarget.exe titled TITLE that
#                                        writes what it receives to OUTPUT, at
#                                        X,Y; sets target_pid, target_window
#   expect_row FILE EXPECTED             FILE holds EXPECTED within 10 s, and
#                                        nothing more arrives after it

activate() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  # Wine follows the window manager a moment later.
  sleep 0.5
}

start_target() {  # title output x y [arguments...]
  local title=$1 output=$2 x=$3 y=$4
  shift 4
  wine "$bin/TypingTarget.exe" "$output" --title "$title" "$@" &
  target_pid=$!
  pids+=("$target_pid")
  target_window=$(wait_window "^$title\$") || fail "$title did not appear"
  xdotool windowmove "$target_window" "$x" "$y"
}

# Fails early when Vexo gives up: its message box is the window named "Vexo".
expect_row() {  # file expected
  for _ in $(seq 200); do
    [[ -f $1 && "$(cat "$1")" == "$2" ]] && break
    xdotool search --onlyvisible --name "^Vexo\$" >/dev/null 2>&1 && fail "Vexo gave up (see the screenshot)"
    sleep 0.05
  done
  local got
  got=$(cat "$1" 2>/dev/null || true)
  [[ "$got" == "$2" ]] || fail "$1: expected '$2', received '$got'"
  # Nothing more arrives later (a second copy, a stray key).
  sleep 0.5
  [[ "$(cat "$1")" == "$2" ]] || fail "$1: more arrived: '$(cat "$1")'"
}
