#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`: clang, ASan, UBSan) and runs each
# one for a while, one after the other.
#
#   scripts/fuzz.sh [--smoke] [--fast] [--runs N] [--jobs J] [SECONDS] [TARGET...]
#
# --smoke        about a minute and a half in all (20 s per target) on a
#                scratch copy of the seed corpus; what it finds is thrown away
#                unless it is a crash.
# --fast         the `fuzz-fast` build for long runs: UBSan (trapping) and
#                libstdc++'s bounds checks instead of ASan, and no comparison
#                tracing. fuzz_check runs 700 to 900 inputs a second in it,
#                where ASan gives 75 to 130.
#                Same corpus, logs and artifacts as a normal run.
# --runs N       stop each target after N executions instead of after a time;
#                with SECONDS too, after whichever comes first.
# --jobs J       J fuzzing processes per target sharing one corpus, one per
#                core: 2 on a two-core machine doubles the executions per
#                second. Their logs: build/fuzz/logs/<target>-jobs/fuzz-N.log.
# SECONDS        time per target (default 300, or 20 with --smoke; none with --runs).
# TARGET...      fuzz_search, fuzz_pattern, fuzz_builder, fuzz_check, fuzz_xls,
#                fuzz_xlsx (default: all six).
#
# A full run keeps its growing corpus in build/fuzz/corpus/<target>, seeded from
# fuzz/corpus/<target>; the committed seeds are never written to. Crashing
# inputs land in build/fuzz/artifacts/, logs in build/fuzz/logs/. The script
# fails if any target crashes, hangs or breaks one of its checks.
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=0
preset=fuzz
seconds=""
given_seconds=""
runs=""
jobs=1
targets=()
while (($#)); do
  case "$1" in
    --smoke) smoke=1 ;;
    --fast) preset=fuzz-fast ;;
    --runs)
      runs=${2:-}
      [[ $runs =~ ^[0-9]+$ ]] || { echo "fuzz: --runs needs a number" >&2; exit 2; }
      shift
      ;;
    --jobs)
      jobs=${2:-}
      [[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: --jobs needs a number" >&2; exit 2; }
      shift
      ;;
    -h | --help)
      sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *[!0-9]*) targets+=("$1") ;;
    *) seconds="$1" given_seconds="$1" ;;
  esac
  shift
done
if [[ -z "$seconds" ]]; then
  if ((smoke)); then seconds=20; else seconds=300; fi
fi
if ((${#targets[@]} == 0)); then targets=(fuzz_search fuzz_pattern fuzz_builder fuzz_check fuzz_xls fuzz_xlsx); fi
for target in "${targets[@]}"; do
  if [[ ! -d "fuzz/corpus/$target" ]]; then
    echo "fuzz: unknown target '$target'" >&2
    exit 2
  fi
done

build=build/fuzz  # corpus, logs and artifacts, whichever build runs
bin="build/$preset/bin"
echo "== $preset build (${targets[*]})"
cmake --preset "$preset" >/dev/null
cmake --build "build/$preset" -j2 --target "${targets[@]}"

scratch=""
cleanup() { if [[ -n "$scratch" ]]; then rm -rf "$scratch"; fi; }
trap cleanup EXIT
if ((smoke)); then scratch=$(mktemp -d "${TMPDIR:-/tmp}/vexo-fuzz-XXXXXX"); fi

mkdir -p "$build/logs" "$build/artifacts"
# A smaller quarantine and shorter allocation stacks than ASan's defaults: the
# targets allocate small strings at a high rate, and this keeps them fast.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:malloc_context_size=5}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for target in "${targets[@]}"; do
  if ((smoke)); then
    corpus="$scratch/$target"
  else
    corpus="$build/corpus/$target"
  fi
  mkdir -p "$corpus"
  limit=()
  for seed in "fuzz/corpus/$target"/*; do
    [[ -e "$corpus/${seed##*/}" ]] || cp "$seed" "$corpus/"
  done
  log="$build/logs/$target.log"
  if [[ -n $runs && -n $given_seconds ]]; then
    limit+=(-runs="$runs" -max_total_time="$given_seconds")
    echo "== $target: $runs executions or ${given_seconds} s"
  elif [[ -n $runs ]]; then
    limit+=(-runs="$runs")
    echo "== $target: $runs executions"
  else
    limit+=(-max_total_time="$seconds")
    echo "== $target: ${seconds} s"
  fi
  # Inputs up to 8 KB; fuzz_check takes whole data files, up to 64 KB, and
  # the workbook readers whole workbooks, up to 32 KB.
  max_len=8192
  case $target in
    fuzz_check) max_len=65536 ;;
    fuzz_xls | fuzz_xlsx) max_len=32768 ;;
  esac
  # -timeout: one input that runs this long counts as a hang.
  options=("${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1
           -artifact_prefix="$PWD/$build/artifacts/$target-")
  if [[ -f fuzz/$target.dict ]]; then options+=(-dict="$PWD/fuzz/$target.dict"); fi
  if ((jobs > 1)); then
    # Each worker writes fuzz-N.log into the folder it runs in.
    jobdir="$build/logs/$target-jobs"
    rm -rf "$jobdir" && mkdir -p "$jobdir"
    corpusPath=$(cd "$corpus" && pwd)
    if (cd "$jobdir" && "$OLDPWD/$bin/$target" -jobs="$jobs" -workers="$jobs" \
          "${options[@]}" "$corpusPath" >"$OLDPWD/$log" 2>&1); then
      grep -hE '^#[0-9]+[[:space:]]+DONE' "$jobdir"/fuzz-*.log || true
    else
      echo "fuzz: $target failed; the ends of $jobdir/fuzz-*.log:" >&2
      tail -n 20 "$jobdir"/fuzz-*.log >&2
      failed+=("$target")
    fi
    continue
  fi
  if "$bin/$target" "${options[@]}" "$corpus" >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
  else
    echo "fuzz: $target failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
echo "fuzz: all targets ran clean"
