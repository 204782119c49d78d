#!/usr/bin/env bash
# Installs what is missing, checks that every C and C++ file is formatted, builds
# everything with clang under AddressSanitizer and UndefinedBehaviorSanitizer (the build
# checks the thread-safety annotations as it compiles), and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/format.sh" --check --all
build="$root/build/test"
jobs=$(nproc)
# A clean build with its tests' output takes about 8 GB; a full disk shows up only later, as a
# linker killed by SIGBUS, so say it first.
free_kb=$(df -Pk "$root" | awk 'NR == 2 {print $4}')
if [ "$free_kb" -lt $((10 * 1024 * 1024)) ]; then
  echo "test.sh: warning: only $((free_kb / 1024 / 1024)) GB free on the disk of $root; a clean build needs about 8 GB" >&2
fi
# The benchmarks stay out even after scripts/bench_smoke.sh switched them on in this build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DDIALER_SANITIZE=ON -DDIALER_FAST_TEST_BUILD=ON \
  -DDIALER_BENCH=OFF
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The SIP and media stack keeps some allocations until the process ends.
export LSAN_OPTIONS=suppressions=$root/cmake/lsan.supp
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
