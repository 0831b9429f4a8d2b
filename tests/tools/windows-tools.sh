#!/usr/bin/env bash
# Runs vexo-query.exe and vexo-mklst.exe under Wine and checks what a script
# on Windows sees: stdout bytes (UTF-8, "\n" line ends), stderr and exit status.
#   windows-tools.sh RUNNER... -- vexo-query.exe vexo-mklst.exe
set -uo pipefail

runner=()
while [[ $1 != -- ]]; do runner+=("$1"); shift; done
shift
query=$1 mklst=$2
failures=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# expect NAME WANT_STATUS WANT_STDOUT_FILE STDERR_PATTERN -- COMMAND...
expect() {
  local name=$1 status=$2 want=$3 errPattern=$4
  shift 5
  "${runner[@]}" "$@" >out 2>err
  local got=$?
  if [[ $got -ne $status ]]; then
    echo "FAIL $name: exit status $got, want $status"; cat err; failures=$((failures + 1)); return
  fi
  if [[ -n $want ]] && ! cmp -s out "$want"; then
    echo "FAIL $name: stdout differs"; diff "$want" out | head -20; failures=$((failures + 1)); return
  fi
  if [[ -n $errPattern ]] && ! grep -q -- "$errPattern" err; then
    echo "FAIL $name: stderr lacks '$errPattern':"; cat err; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

# A list in a folder whose name has accents, built by vexo-mklst.exe.
mkdir "Liège données"
printf '4000,Liège\n4000,Glain\n1000,Bruxelles\n1000,Brussel\n7190,Écaussinnes\n' >in.csv
expect "mklst builds" 0 "" "" -- "$mklst" -o "Liège données/Test.lst" in.csv
expect "mklst checks" 0 "" "" -- "$mklst" --check "Liège données/Test.lst"
grep -q ": in orde$" out || { echo "FAIL mklst checks: no 'in orde' in output"; failures=$((failures + 1)); }

printf '4000 Glain\n4000 Liège\n' >want-4000
expect "query by postcode" 0 want-4000 "" -- "$query" --data "Liège données/Test.lst" 4000
printf '4000 Liège\n' >want-lie
expect "accented argument" 0 want-lie "" -- "$query" --data "Liège données/Test.lst" "liè"
printf '1000 Brussel\n1000 Bruxelles\n' >want-bru
expect "name prefix, path with slashes" 0 want-bru "" -- "$query" --data "$PWD/Liège données/Test.lst" bru
expect "missing data file" 2 "" "niet gevonden" -- "$query" --data "Nergens.lst" 4000
# Messages quote the entry with its control characters made visible.
expect "escaped message" 1 "" 'begint met "bq\\x1b]0;x\\x07"' -- "$query" --data "Liège données/Test.lst" $'bq\e]0;x\a'
printf '1000,A\n12345,X\n' >bad.csv
expect "mklst bad input" 1 "" "bad.csv:2: postnummer" -- "$mklst" -o bad.lst bad.csv
[[ ! -e bad.lst ]] || { echo "FAIL mklst bad input: bad.lst written"; failures=$((failures + 1)); }

# --install replaces the list beside the tool (the unzipped folder) in one step.
mkdir "Vexo map"
cp "$mklst" "Vexo map/vexo-mklst.exe"
printf '1000,Bruxelles\n' >old.csv
expect "mklst builds the old list" 0 "" "" -- "$mklst" -o "Vexo map/Vexo.lst" old.csv
expect "mklst --install" 0 "" "" -- "Vexo map/vexo-mklst.exe" --install in.csv
grep -q "Vexo.lst vervangen: 2 records, 1 postnummers -> " out ||
  { echo "FAIL mklst --install: no report"; cat out; failures=$((failures + 1)); }
cmp -s "Vexo map/Vexo.lst" "Liège données/Test.lst" ||
  { echo "FAIL mklst --install: Vexo.lst is not the new list"; failures=$((failures + 1)); }
[[ $(ls -A "Vexo map" | wc -l) == 2 ]] || { echo "FAIL mklst --install: left $(ls -A "Vexo map")"; failures=$((failures + 1)); }

# A link at the list's name is replaced by a file, not written through; a
# temporary file that a killed run left is removed, a look-alike is not.
printf 'not a list\n' >precious.txt
cp precious.txt precious.orig
ln -sf "$PWD/precious.txt" "Vexo map/Vexo.lst"
printf 'half a list' >"Vexo map/.Vexo.lst.0123456789abcdef.vexo-tmp"
printf 'keep' >"Vexo map/.Vexo.lst.backup"
expect "mklst --install over a link" 0 "" "" -- "Vexo map/vexo-mklst.exe" --install in.csv
{ [[ -f "Vexo map/Vexo.lst" && ! -L "Vexo map/Vexo.lst" ]] && cmp -s "Vexo map/Vexo.lst" "Liège données/Test.lst"; } ||
  { echo "FAIL mklst --install over a link: the link was not replaced by the list"; failures=$((failures + 1)); }
cmp -s precious.txt precious.orig ||
  { echo "FAIL mklst --install over a link: wrote through the link"; failures=$((failures + 1)); }
[[ $(ls -A "Vexo map" | LC_ALL=C sort | tr '\n' ' ') == ".Vexo.lst.backup Vexo.lst vexo-mklst.exe " ]] ||
  { echo "FAIL mklst --install stale temporary: left $(ls -A "Vexo map")"; failures=$((failures + 1)); }

# Beside the executable: Vexo.lst built from the sample list.
expect "sample list beside the executable" 0 "" "" -- "$query" 4000
grep -qx "4000 LIÈGE\|4000 Liège" out || { echo "FAIL sample list: no 4000 Liège"; cat out; failures=$((failures + 1)); }

if ((failures)); then echo "$failures failure(s)"; exit 1; fi
echo "all passed"
