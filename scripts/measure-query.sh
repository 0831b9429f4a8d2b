#!/usr/bin/env bash
# Measures the start-up of vexo-query: one lookup process (`vexo-query 1000`
# on the sample list beside it, found as users have it found) against a C++
# hello-world (iostream, one line, the same compiler at -O2), taken in turn in
# the same run. Prints the medians, their ratio, and whether vexo-query is
# within 1.5 times the hello-world.
#   scripts/measure-query.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
runs=${2:-200}
bin=$build/bin
for file in vexo-query Vexo.lst; do
  [[ -e "$bin/$file" ]] || { echo "measure-query: $bin/$file missing (cmake --build $build)" >&2; exit 1; }
done
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
cxx=${cxx:-c++}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/hello.cpp" <<'CPP'
#include <iostream>
int main() { std::cout << "1000 BRUSSEL\n"; }
CPP
# Starts each program in turn RUNS times (alternating which goes first) and
# prints one line per run: the two wall-clock times in microseconds, from
# fork to the end of waitpid. Output goes to /dev/null.
cat >"$work/timer.cpp" <<'CPP'
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>
static long Run(std::vector<char*>& argv) {
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) { std::fprintf(stderr, "%s failed\n", argv[0]); std::exit(1); }
  return (end.tv_sec - start.tv_sec) * 1000000L + (end.tv_nsec - start.tv_nsec) / 1000L;
}
int main(int argc, char** argv) {
  const int runs = std::atoi(argv[1]);
  std::vector<char*> a{argv[2], argv[3], nullptr}, b{argv[4], nullptr};
  for (int i = 0; i < runs; ++i) {
    long ta, tb;
    if (i % 2) { ta = Run(a); tb = Run(b); } else { tb = Run(b); ta = Run(a); }
    std::printf("%ld %ld\n", ta, tb);
  }
}
CPP
"$cxx" -O2 -o "$work/hello" "$work/hello.cpp"
"$cxx" -O2 -o "$work/timer" "$work/timer.cpp"

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

echo "measure-query: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $runs starts each, $("$cxx" --version | head -1)"
"$work/timer" "$runs" "$bin/vexo-query" 1000 "$work/hello" >"$work/times"
query=$(cut -d' ' -f1 "$work/times" | median)
hello=$(cut -d' ' -f2 "$work/times" | median)
awk -v q="$query" -v h="$hello" 'BEGIN {
  ratio = q / h
  printf "vexo-query 1000: median %d us\nhello-world:     median %d us\nratio: %.2f (%s 1.5)\n",
         q, h, ratio, ratio <= 1.5 ? "within" : "NOT within"
  exit ratio <= 1.5 ? 0 : 1
}'
