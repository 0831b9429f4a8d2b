#!/usr/bin/env bash
# Vexo.exe under Wine: from the Insert key to the last character in the target
# program, for a row of 10 characters ("9300<Tab>AALST") and one of 48, each
# RUNS times, taken in turn. Prints one sample per line: "wine CASE MS".
# Vexo runs on and is activated for each row; with --fresh a new Vexo is
# started from the target for each row, whose first row it is ("wine
# fresh-typed-10 MS").
#   scripts/latency/wine.sh BUILD_DIR RUNS [--fresh]
# BUILD_DIR is the build folder (build/, holding windows/bin) or the folder of
# Vexo.exe itself. The moment of the Insert is taken just before xdotool
# presses it, the arrival from the target's stamp of the change that completed
# the row (TypingTarget --stamps).
set -euo pipefail
build=$(cd "$1" && pwd)
runs=$2
fresh=0
case ${3:-} in
  --fresh) fresh=1 ;;
  '') ;;
  *) echo "latency/wine: unknown option $3" >&2; exit 2 ;;
esac
bin=$build/windows/bin
[[ -f $build/Vexo.exe ]] && bin=$build
[[ -f $bin/Vexo.exe && -f $bin/TypingTarget.exe ]] ||
  { echo "latency/wine: no Vexo.exe and TypingTarget.exe in $bin (cmake --build --preset windows)" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib/wine-desktop.sh
source "$here/../lib/wine-desktop.sh"
# shellcheck source=../lib/row-arrival.sh
source "$here/../lib/row-arrival.sh"
start_wine_desktop 1024x768

# The id of the first visible window named $1, or the script ends saying so.
window_named() {
  wait_window "$1" || { echo "latency/wine: no window '$1'" >&2; exit 1; }
}

# A list of its own with the two rows: the name of the long one fills the 48
# characters a row holds (4 + Tab + 43).
cd "$work"
mkdir vexo
cp "$bin/Vexo.exe" vexo/
long_name=LANGE-MEETGEMEENTE-VOOR-DE-TIJD-VAN-HET-TYP
printf '9300,AALST,Non,Aalst\n9990,%s,Non,%s\n' "$long_name" "$long_name" >rows.csv
wine "$bin/vexo-mklst.exe" -o vexo/Vexo.lst rows.csv >/dev/null 2>&1

wine "$bin/TypingTarget.exe" typed.txt --stamps &
pids+=($!)
target=$(window_named "^Typing target$")
xdotool windowactivate --sync "$target" >/dev/null 2>&1 || true
sleep 0.5
start_vexo() {
  wine vexo/Vexo.exe &
  vexo_pid=$!
  pids+=("$vexo_pid")
  vexo=$(window_named "^Belgische postnummers$")
}
# A fresh Vexo ends once its row is in; the next starts when its window is gone.
end_vexo() {
  kill "$vexo_pid" 2>/dev/null || true
  wait "$vexo_pid" 2>/dev/null || true
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "^Belgische postnummers$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  echo "latency/wine: Vexo's window stayed after its end" >&2
  exit 1
}
case_prefix=
if ((fresh)); then
  case_prefix=fresh-
else
  start_vexo
fi

# A row that did not arrive whole: whether Vexo gave up (its notice, and the
# row on the clipboard) or the characters went missing, with a screenshot.
incomplete() {  # what
  local shot=${TMPDIR:-/tmp}/vexo-latency-wine.png
  import -window root "$shot" 2>/dev/null || true
  echo "latency/wine: $1 (screenshot: $shot)" >&2
  echo "latency/wine: the target's last line: '$(tail -c 80 typed.txt | tr '\t' '>')'" >&2
  wine "$bin/ReadClipboard.exe" clipboard.txt >/dev/null 2>&1 || true
  if xdotool search --onlyvisible --name "^Vexo\$" >/dev/null 2>&1; then
    echo "latency/wine: Vexo gave up; the clipboard holds '$(tr '\t' '>' <clipboard.txt 2>/dev/null)'" >&2
  else
    echo "latency/wine: no notice from Vexo; the clipboard holds '$(tr '\t' '>' <clipboard.txt 2>/dev/null)'" >&2
  fi
  echo "latency/wine: windows shown: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')" >&2
  exit 1
}

now_ms() { date +%s.%N | awk '{ printf "%.3f", $1 * 1000 }'; }

typed=0
for ((run = 1; run <= runs; run++)); do
  for case in 10 48; do
    query=9300
    [[ $case == 48 ]] && query=9990
    if ((fresh)); then
      xdotool windowactivate --sync "$target" >/dev/null 2>&1 || true
      sleep 0.3
      start_vexo  # started from the target: the program used last
    else
      xdotool windowactivate --sync "$vexo" >/dev/null 2>&1 || true
    fi
    sleep 0.5
    xdotool type --delay 30 "$query"
    sleep 0.4
    typed=$((typed + case))
    start=$(now_ms)
    xdotool key Insert
    end=$(row_arrival typed.txt.stamps "$typed") ||
      incomplete "run $run, $case: the target holds $(wc -m <typed.txt 2>/dev/null || echo 0) characters, not $typed"
    sleep 0.1  # the target writes its text once the keys have stopped
    (($(wc -m <typed.txt) == typed)) || incomplete "run $run, $case: the target holds $(wc -m <typed.txt) characters, not $typed"
    awk -v a="$start" -v b="$end" -v c="${case_prefix}typed-$case" \
      'BEGIN { printf "wine %s %.1f\n", c, b - a }'
    sleep 0.3
    if ((fresh)); then end_vexo; fi
  done
done
