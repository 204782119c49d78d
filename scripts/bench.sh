#!/usr/bin/env bash
# Builds the benchmarks under bench/ in Release and runs them all (or those named).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIALER_BENCH=ON -DDIALER_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
for b in $(find "$build/bench" -type f -executable -name 'bench_*' | sort); do
  if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$(basename "$b")"; then
    echo "== $(basename "$b")"; "$b"
  fi
done
