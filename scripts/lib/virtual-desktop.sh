# Sourced by the scripts that need a desktop of their own: a scratch folder
# ($work), a virtual X display (Xvfb at 96 dpi, exported as DISPLAY) with the
# openbox window manager, and a cleanup on exit that stops every process whose
# pid the script adds to `pids`.
#   start_virtual_desktop WIDTHxHEIGHT

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_desktop() {
  # Xvfb picks a free display number and tells it on fd 3.
  Xvfb -displayfd 3 -screen 0 "$1x24" -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
}
