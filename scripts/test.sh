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
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DDIALER_SANITIZE=ON -DDIALER_FAST_TEST_BUILD=ON
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The SIP and media stack keeps some allocations until the process ends.
export LSAN_OPTIONS=suppressions=$root/cmake/lsan.supp
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
