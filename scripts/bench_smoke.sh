#!/usr/bin/env bash
# After the test command (scripts/test.sh): builds the benchmarks in its build (sanitized)
# and runs each once, briefly and at its smallest sizes, so that a change that stops a
# benchmark at its start fails here; each answer check is also run once with an answer
# spoilt on purpose and must stop its benchmark (bench_wrong_answer.*, bench/CMakeLists.txt),
# so a check that cannot fail fails here. Those that take minutes under the sanitizers
# (label bench_smoke_long) are left out; `ctest -L bench_smoke` in a Release build made by
# scripts/bench.sh runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "bench_smoke.sh: run ./scripts/test.sh first (it makes $build)" >&2
  exit 1
fi
jobs=$(nproc)
cmake -S "$root" -B "$build" -DDIALER_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/cmake/lsan.supp
cd "$build"
ctest --output-on-failure -j "$jobs" -L bench_smoke -LE bench_smoke_long
