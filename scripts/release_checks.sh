#!/usr/bin/env bash
# After the test command (scripts/test.sh): the checks that hold only in an optimised build.
# Configures build/release (Release, clang, no sanitizers, tests on, the CI build's unity
# units and linker), builds only the simulator's test program and what it needs, and runs
# the browser tests there, where the typing test also bounds the time from the last key
# typed over the browser page to the frame that shows it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/release"
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDIALER_SANITIZE=OFF -DDIALER_TESTS=ON -DDIALER_FAST_TEST_BUILD=ON -DDIALER_BENCH=OFF
cmake --build "$build" -j "$jobs" --target tools_phonesim_tests
cd "$build"
# The simulator's test program is one CTest test; only its browser tests run here.
GTEST_FILTER='Browser.*' ctest --output-on-failure -R '^tools_phonesim$' --timeout 600
