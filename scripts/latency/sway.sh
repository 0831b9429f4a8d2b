#!/usr/bin/env bash
# Insert to the last character in the target on sway (headless, with the
# virtual keyboard and pointer the end-to-end tests use as the user's): each
# run starts a recording target, summons Vexo by starting it again (or, with
# --fresh, starts a new Vexo, whose first row this is), looks up a row, and
# times from the moment wtype presses Insert (its start and keymap are counted
# against Vexo: the clock starts before wtype, plus the 150 ms pause it makes
# before the key) to the change of the target's text that completes the row,
# as the target stamps it.
#   scripts/latency/sway.sh BUILD_DIR RUNS [--fresh]  (BUILD_DIR holds the presets' builds)
# Prints one sample per line: "sway typed-10 MS" and "sway typed-48 MS"
# ("sway fresh-typed-10 MS" with --fresh).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=../lib/row-arrival.sh
source scripts/lib/row-arrival.sh
bin=${1:?usage: sway.sh BUILD_DIR RUNS [--fresh]}/default/bin
runs=${2:?usage: sway.sh BUILD_DIR RUNS [--fresh]}
fresh=0
case ${3:-} in
  --fresh) fresh=1 ;;
  '') ;;
  *) echo "sway.sh: unknown option $3" >&2; exit 2 ;;
esac
for program in Vexo vexo-mklst vexo_e2e_target vexo_sway_seat_devices; do
  [[ -x $bin/$program ]] || { echo "sway.sh: $bin/$program missing (cmake --build --preset default)" >&2; exit 1; }
done
command -v sway >/dev/null && command -v wtype >/dev/null || { echo "sway.sh: needs sway and wtype" >&2; exit 1; }

# The scratch folder, `pids` and the cleanup; sway is no X desktop, so none is
# started.
# shellcheck source=../lib/virtual-desktop.sh
source scripts/lib/virtual-desktop.sh
chmod 755 "$work"

# sway refuses to run as root; it then runs as nobody in a folder of its own.
run=$work/run
mkdir -p "$run"
printf 'xwayland disable\ndefault_border none\nfor_window [title=".*"] floating enable\n' >"$run/config"
as_sway=()
if ((EUID == 0)); then
  chown 65534:65534 "$run"
  as_sway=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 700 "$run"
env XDG_RUNTIME_DIR="$run" HOME="$run" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman WAYLAND_DISPLAY= DISPLAY= "${as_sway[@]}" sway -c "$run/config" \
  >"$work/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  ls "$run"/wayland-* "$run"/sway-ipc.* >/dev/null 2>&1 && break
  sleep 0.05
done
export XDG_RUNTIME_DIR=$run WAYLAND_DISPLAY=$(basename "$(ls "$run"/wayland-[0-9] | head -1)")
export SWAYSOCK=$(ls "$run"/sway-ipc.* | head -1) XDG_SESSION_TYPE=wayland DISPLAY= LC_ALL=C.UTF-8
"$bin/vexo_sway_seat_devices" >"$work/devices.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do grep -q ready "$work/devices.log" && break; sleep 0.05; done

focused() { swaymsg -q "[con_id=__focused__ pid=$1] nop" 2>/dev/null; }
wait_focused() {  # wait_focused PID
  for _ in $(seq 500); do focused "$1" && return 0; sleep 0.01; done
  echo "sway.sh: process $1 did not get the focus" >&2; return 1
}

cp "$bin/Vexo" "$work/Vexo"
printf 'postcode;locality;municipality\n4000;Liège;\n9572;Sint-Martens-Lierde-en-Sint-Maria-Oudenhove;\n' \
  >"$work/rows.csv"
"$bin/vexo-mklst" -o "$work/Vexo.lst" "$work/rows.csv" >/dev/null
start_vexo() {
  QT_QPA_PLATFORM= "$work/Vexo" >>"$work/vexo.log" 2>&1 &
  vexo=$!
  pids+=("$vexo")
  wait_focused "$vexo"
}
case_prefix=
if ((fresh)); then
  case_prefix=fresh-
else
  start_vexo
fi

for i in $(seq "$runs"); do
  for row in "4000 10" "9572 48"; do
    read -r postcode length <<<"$row"
    out=$work/target-$i-$postcode.txt
    QT_QPA_PLATFORM=wayland "$bin/vexo_e2e_target" "$out" --stamps >/dev/null 2>&1 &
    target=$!
    wait_focused "$target"
    if ((fresh)); then
      start_vexo  # started from the target: the application used last
    else
      QT_QPA_PLATFORM= "$work/Vexo" && wait_focused "$vexo"
    fi
    wtype -s 150 "$postcode"
    sleep 0.3
    start=$(($(date +%s%3N) + 150))
    wtype -s 150 -k Insert
    end=$(row_arrival "$out.stamps" "$length") ||
      { echo "sway.sh: the row did not arrive; Vexo said: $(tail -2 "$work/vexo.log")" >&2; exit 1; }
    echo "sway ${case_prefix}typed-$length $((end - start))"
    kill "$target"
    wait "$target" 2>/dev/null || true
    if ((fresh)); then
      kill "$vexo"
      wait "$vexo" 2>/dev/null || true
    fi
  done
done
