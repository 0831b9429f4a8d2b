#!/usr/bin/env bash
# One end-to-end case of Vexo.exe under Wine, on a desktop and in a Wine
# prefix of its own, with one core kept busy: target programs record what
# they receive, Vexo starts, the user picks a row, and the row must arrive
# whole in the right program, or nowhere and whole on the clipboard.
#   run-case.sh BIN_DIR CASE
# CASE: insert | dblclick | capslock   the row arrives in the program used before
#       switch    the user went to another program before summoning Vexo: there
#       grab      the target opens a window of its own after the first character
#       grablate  the same, after the seventh
#       below     a double-click below the rows sends nothing
#       closed    the target has gone before the row is chosen
#       giveup    the target goes while the row waits for a key to be let go of
#       loaddialog  bpost's workbook chosen with Ctrl+O in the file dialog: what
#                 the sample lacks is found at once
#       loadarg   the workbook given at start (dragged onto Vexo.exe)
#       loaddamaged  a damaged workbook handed to the running Vexo: the message,
#                 and the sample stays in use
#       keys_us | keys_be | keys_capslock
#                 rows into an application that reads keys, not characters
#                 (KeysOnlyTarget.exe), on the US layout, the Belgian one, the
#                 Belgian one with Caps Lock on: digits, capitals, AZERTY's
#                 moved letters, and é on the Belgian layout
#       edit_be   the same rows and ê into the Edit target, Belgian layout
#       language  Vexo.exe started in French and in German (VEXO_LANGUAGE: Wine
#                 takes the display language from the Unix locale, which a
#                 machine may not have generated): its caption in that
#                 language, and a row whose target has gone on the clipboard
#                 with the notice (screenshots of the window and the notice:
#                 vexo-e2e-wine-language-fr-window.png, -fr.png, -de...)
#       oversized  300 MB of zeros named like bpost's .xls and of random bytes
#                 named .xlsx, handed to the running Vexo: refused, one window,
#                 under 100 MB more memory, and the window types rows after
#       loadbusy  a 63 MB list handed to the running Vexo: a row is typed from
#                 the list in use while it loads, the new list used once whole
# The loaddialog, loadarg and loaddamaged cases need bpost's workbook in
# $VEXO_SHARED_DATA (exit 77: skipped).
set -euo pipefail
bin=$(cd "$1" && pwd)
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/wine-desktop.sh
source "$here/../../scripts/lib/wine-desktop.sh"
# shellcheck source=wine-case.sh
source "$here/wine-case.sh"
start_wine_desktop 1024x768
# The load: a busy loop on one of the cores, for the whole case.
sh -c 'while :; do :; done' &
pids+=($!)

fail() { echo "FAIL ($case_name): $*" >&2; import -window root "$work/../vexo-e2e-wine-$case_name.png" 2>/dev/null || true; exit 1; }


# The load cases run a Vexo of their own, in a folder of the user's own, so the
# list they load goes beside it and not into the build.
use_own_copy() {
  workbook=${VEXO_SHARED_DATA:-}/zipcodes_num_fr.xls
  [[ -f $workbook ]] || { echo "skipped: no zipcodes_num_fr.xls in VEXO_SHARED_DATA"; exit 77; }
  use_own_program
}
use_own_program() {
  mkdir -p "$work/prog"
  cp "$bin/Vexo.exe" "$bin/Vexo.lst" "$work/prog/"
  vexo_exe=$work/prog/Vexo.exe
  sample=$work/sample.lst
  cp "$bin/Vexo.lst" "$sample"
}
vexo_exe=$bin/Vexo.exe

# The keyboard cases: a Vexo of their own with rows that need Shift on one
# layout and not the other, on the layout given; Wine takes it from the X
# server when each program starts.
use_rows_on_layout() {  # layout
  mkdir -p "$work/prog"
  cp "$bin/Vexo.exe" "$work/prog/"
  printf 'postcode;locality;municipality\n9000;Gent;\n8550;Zwevegem;\n5100;Wépion;Namur\n4032;Chênée;Liège\n' \
    >"$work/rows.csv"
  wine "$bin/vexo-mklst.exe" -o "$(winepath -w "$work/prog/Vexo.lst")" \
    "$(winepath -w "$work/rows.csv")" >/dev/null 2>&1 || fail "vexo-mklst.exe could not build the list"
  vexo_exe=$work/prog/Vexo.exe
  setxkbmap "$1"
}

start_keys_only_target() {  # title output x y
  wine "$bin/KeysOnlyTarget.exe" "$2" --title "$1" &
  target_pid=$!
  pids+=("$target_pid")
  target_window=$(wait_window "^$1\$") || fail "$1 did not appear"
  xdotool windowmove "$target_window" "$3" "$4"
}

# Looks up each postcode in the running Vexo and inserts its row; the target
# must hold all the rows, one after the other, and nothing more.
insert_rows() {  # output postcode row [postcode row...]
  local output=$1 expected=""
  shift
  while (($# > 0)); do
    activate "$vexo"
    xdotool type --delay 40 "$1"; sleep 0.3; xdotool key Insert
    expected+=$2
    expect_row "$output" "$expected"
    shift 2
  done
}

# Waits until the list beside Vexo is no longer the sample.
expect_list_replaced() {
  for _ in $(seq 200); do
    cmp -s "$work/prog/Vexo.lst" "$sample" || return 0
    sleep 0.05
  done
  fail "the list beside Vexo is still the sample"
}

# A second start given a file, as "Open with" or a drag onto Vexo.exe does: it
# must hand the file over and end by itself.
hand_over() {  # file
  timeout 10 wine "$vexo_exe" "$(winepath -w "$1")" || fail "the second start did not end by itself"
}

# The most memory the process behind a window has held (VmHWM), in KB.
peak_memory() {  # window
  awk '/^VmHWM:/ { print $2 }' "/proc/$(xdotool getwindowpid "$1")/status"
}

lookup_windows() {
  xdotool search --name "^Belgische postnummers\$" 2>/dev/null | wc -l
}

# The window's caption: Dutch unless the case starts Vexo in another language.
caption="Belgische postnummers"
start_vexo() {
  wine "$vexo_exe" "$@" &
  vexo_pid=$!
  pids+=("$vexo_pid")
  vexo=$(wait_window "^$caption\$") || fail "Vexo did not appear (caption '$caption')"
  activate "$vexo"
}

expect_nothing() {  # file what
  [[ ! -s $1 ]] || fail "$2 received '$(cat "$1")'"
}

# A given-up row: the notice says why, and the clipboard holds the whole row.
expect_clipboard() {  # expected
  wait_window "^Vexo$" >/dev/null || fail "no notice was shown"
  wine "$bin/ReadClipboard.exe" clipboard.txt || fail "the clipboard holds no text"
  [[ "$(cat clipboard.txt)" == "$1" ]] || fail "the clipboard holds '$(cat clipboard.txt)', not '$1'"
}

cd "$work"
row_1000=$'1000\tBRUSSEL'
case $case_name in
  insert)
    start_target "Target A" a.txt 100 400
    start_vexo
    xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
    expect_row a.txt "$row_1000" ;;
  dblclick)
    start_target "Target A" a.txt 100 400
    start_vexo
    # "Li" lists 4000 LIÈGE first; the list starts 40 pixels into the client
    # area, so its first row is at about 48.
    xdotool type --delay 40 Li; sleep 0.3
    xdotool mousemove --window "$vexo" 60 48 click --repeat 2 --delay 60 1
    expect_row a.txt $'4000\tLIÈGE' ;;
  capslock)
    # Lower-case letters arrive as lower case whatever Caps Lock says.
    start_target "Target A" a.txt 100 400
    start_vexo
    xdotool key Caps_Lock; sleep 0.2
    xdotool type --delay 40 Lil; sleep 0.3; xdotool key Insert
    expect_row a.txt $'2040\tLillo' ;;
  switch)
    # The two overlap, as windows on a desktop do: Wine reorders its windows
    # when one uncovers another, not on every activation.
    start_target "Target A" a.txt 100 400
    a=$target_window
    start_target "Target B" b.txt 300 460
    b=$target_window
    activate "$a"
    start_vexo
    activate "$b"
    xdotool type --delay 40 xyz; sleep 0.2  # the user works in B
    activate "$vexo"
    xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
    expect_row b.txt "xyz$row_1000"
    expect_nothing a.txt "A, left before B," ;;
  grab|grablate)
    # After the first character, or mid-name (after "1000<Tab>BR").
    grab_after=1
    [[ $case_name == grablate ]] && grab_after=7
    start_target "Target A" a.txt 100 400 --grab-after "$grab_after"
    start_vexo
    xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
    expect_clipboard "$row_1000"
    expect_nothing a.txt.grab "the window that took the focus"
    got=$(cat a.txt)
    [[ -n $got && "$row_1000" == "$got"* && "$got" != "$row_1000" ]] ||
      fail "the target received '$got', not a beginning of the row" ;;
  below)
    start_target "Target A" a.txt 100 400
    start_vexo
    # "1000" lists two rows; the list's room ends far below them.
    xdotool type --delay 40 1000; sleep 0.3
    xdotool mousemove --window "$vexo" 60 150 click --repeat 2 --delay 60 1
    sleep 1
    expect_nothing a.txt "the target"
    xdotool search --onlyvisible --name "^Vexo\$" >/dev/null 2>&1 && fail "a notice was shown" ;;
  closed)
    start_target "Target A" a.txt 100 400
    start_vexo
    kill -9 "$target_pid"; wait "$target_pid" 2>/dev/null || true
    sleep 0.5
    activate "$vexo"
    xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
    expect_clipboard "$row_1000"
    expect_nothing a.txt "the target" ;;
  giveup)
    # Alt held with the Insert: the row waits for the user to let go, and
    # meanwhile the target goes.
    start_target "Target A" a.txt 100 400
    start_vexo
    xdotool type --delay 40 1000; sleep 0.3
    xdotool keydown Alt_L key Insert; sleep 0.5
    kill -9 "$target_pid"; wait "$target_pid" 2>/dev/null || true
    expect_clipboard "$row_1000"
    xdotool keyup Alt_L
    expect_nothing a.txt "the target" ;;
  loaddialog)
    use_own_copy
    start_target "Target A" a.txt 100 400
    start_vexo
    xdotool key ctrl+o
    wait_window "^Postcodelijsten van bpost laden$" >/dev/null || fail "no file dialog"
    sleep 0.5
    xdotool type --delay 20 "$(winepath -w "$workbook")"; xdotool key Return
    expect_list_replaced
    activate "$vexo"
    xdotool type --delay 40 6120; sleep 0.3; xdotool key Insert
    expect_row a.txt $'6120\tCour-Sur-Heure' ;;
  loadarg)
    use_own_copy
    start_target "Target A" a.txt 100 400
    start_vexo "$(winepath -w "$workbook")"
    expect_list_replaced
    activate "$vexo"
    xdotool type --delay 40 Jamiou; sleep 0.3; xdotool key Insert
    expect_row a.txt $'6120\tJamioulx' ;;
  loaddamaged)
    use_own_copy
    head -c 100000 "$workbook" >kapot.xls
    start_target "Target A" a.txt 100 400
    start_vexo
    # Handed to the running Vexo, as a second start with the file does.
    wine "$vexo_exe" "$(winepath -w "$work/kapot.xls")" &
    pids+=($!)
    message=$(wait_window "^Vexo$") || fail "no message"
    cmp -s "$work/prog/Vexo.lst" "$sample" || fail "the list was changed"
    activate "$message"; xdotool key Return; sleep 0.5
    activate "$vexo"
    xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
    expect_row a.txt "$row_1000"
    cmp -s "$work/prog/Vexo.lst" "$sample" || fail "the list was changed" ;;
  keys_us | keys_be | keys_capslock)
    layout=be
    [[ $case_name == keys_us ]] && layout=us
    use_rows_on_layout "$layout"
    start_keys_only_target "Keys only" k.txt 100 400
    start_vexo
    if [[ $case_name == keys_capslock ]]; then
      xdotool key Caps_Lock; sleep 0.2
    fi
    rows=(9000 $'9000\tGENT' 8550 $'8550\tZWEVEGEM')
    # é is a key of the Belgian layout, not of the US one.
    [[ $layout == be ]] && rows+=(5100 $'5100\tWépion')
    insert_rows k.txt "${rows[@]}"
    import -window root "$work/../vexo-e2e-wine-$case_name.png" 2>/dev/null || true ;;
  edit_be)
    use_rows_on_layout be
    start_target "Target A" a.txt 100 400
    start_vexo
    insert_rows a.txt 9000 $'9000\tGENT' 8550 $'8550\tZWEVEGEM' 5100 $'5100\tWépion' \
      4032 $'4032\tChênée' ;;
  language)
    for language in "fr:Codes postaux belges" "de:Belgische Postleitzahlen"; do
      caption=${language#*:}
      start_target "Target A" a.txt 100 400
      VEXO_LANGUAGE=${language%%:*} start_vexo
      import -window root "$work/../vexo-e2e-wine-language-${language%%:*}-window.png" 2>/dev/null || true
      kill -9 "$target_pid"; wait "$target_pid" 2>/dev/null || true
      sleep 0.5
      activate "$vexo"
      xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
      expect_clipboard "$row_1000"
      import -window root "$work/../vexo-e2e-wine-language-${language%%:*}.png" 2>/dev/null || true
      kill "$vexo_pid"; wait "$vexo_pid" 2>/dev/null || true
      for _ in $(seq 100); do
        xdotool search --name "^$caption\$" >/dev/null 2>&1 || break
        sleep 0.05
      done
      rm -f a.txt clipboard.txt
    done ;;
  oversized)
    use_own_program
    truncate -s 300M zipcodes_num_nl.xls
    head -c 300M /dev/urandom >zipcodes_num_fr.xlsx
    start_target "Target A" a.txt 100 400
    start_vexo
    for file in zipcodes_num_nl.xls zipcodes_num_fr.xlsx; do
      before=$(peak_memory "$vexo")
      asked=$(date +%s%N)
      hand_over "$work/$file"
      message=$(wait_window "^Vexo$") || fail "$file: no message"
      echo "refused $file after $((($(date +%s%N) - asked) / 1000000)) ms"
      grown=$(($(peak_memory "$vexo") - before))
      ((grown < 100 * 1024)) || fail "$file: Vexo grew by $grown KB"
      [[ $(lookup_windows) == 1 ]] || fail "$file: $(lookup_windows) lookup windows"
      cmp -s "$work/prog/Vexo.lst" "$sample" || fail "$file: the list was changed"
      activate "$message"; xdotool key Return; sleep 0.5
      rm "$file"
    done
    activate "$vexo"
    xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
    expect_row a.txt "$row_1000" ;;
  loadbusy)
    use_own_program
    seq 0 8999 | awk '{ print 1000 + $1 ";Plaats" $1 }' >block.csv
    echo "Postcode;Plaatsnaam" >groot.csv
    while (($(stat -c %s groot.csv) < 63 * 1024 * 1024)); do cat block.csv >>groot.csv; done
    start_target "Target A" a.txt 100 400
    start_vexo
    hand_over "$work/groot.csv"
    activate "$vexo"
    xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
    for _ in $(seq 100); do
      [[ "$(cat a.txt 2>/dev/null)" == "$row_1000" ]] && break
      sleep 0.05
    done
    cmp -s "$work/prog/Vexo.lst" "$sample" || fail "the row waited for the load"
    expect_row a.txt "$row_1000"
    expect_list_replaced
    [[ $(lookup_windows) == 1 ]] || fail "$(lookup_windows) lookup windows"
    activate "$vexo"
    xdotool type --delay 40 1000; sleep 0.3; xdotool key Insert
    expect_row a.txt "$row_1000"$'1000\tPlaats0' ;;
  *) fail "unknown case" ;;
esac
echo "ok ($case_name)"
