#!/usr/bin/env bash
# Fuzzes the parsers of outside data with clang's libFuzzer.
#   scripts/fuzz.sh            list the entry points
#   scripts/fuzz.sh NAME [SECONDS]   fuzz one, starting from its seed corpus
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDIALER_FUZZ=ON -DDIALER_TESTS=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=address,fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build "$build" -j "$(nproc)"
if [ $# -eq 0 ]; then
  grep -rhoE 'dialer_fuzz\(\s*[A-Za-z0-9_]+' "$root" --include=CMakeLists.txt | sed 's/dialer_fuzz(\s*//'
  exit 0
fi
name=$1; seconds=${2:-60}
bin=$(find "$build" -type f -executable -name "$name" | head -n 1)
corpus=$(grep -rlE "dialer_fuzz\(\s*$name\b" "$root" --include=CMakeLists.txt | head -n 1 | xargs dirname)
work="$build/corpus/$name"; mkdir -p "$work"
seed=$(grep -hoE "dialer_fuzz\(\s*$name[^)]*CORPUS\s+\S+" "$corpus/CMakeLists.txt" | sed -E 's/.*CORPUS\s+//; s/\$\{CMAKE_CURRENT_SOURCE_DIR\}/./')
exec "$bin" -max_total_time="$seconds" "$work" "$corpus/$seed"
