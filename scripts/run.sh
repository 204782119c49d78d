#!/usr/bin/env bash
# Runs the most complete part of the system that runs today.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIALER_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
# The dial pad over a sample address book; arguments are dial-pad key sequences.
exec "$build/tools/dialer_demo/dialer_demo" "$@"
