#!/usr/bin/env bash
# Checks the thread-safety annotations (platform/base/ThreadAnnotations.h) with clang:
# every C++ source of a configured build (libraries, programs, tests, fuzz replays) is
# compiled by clang++ with -Wthread-safety -Werror=thread-safety, for analysis only
# (-fsyntax-only: no code, nothing linked, nothing run). A unit of the unity build is
# analysed as the unit it is. Other warnings are left to the main build. Run after that
# build, whose compile commands it reads:
#   scripts/thread_safety.sh [build dir]      (default build/test)
# The test command builds with clang, which checks the annotations as it compiles; this
# script is for builds made with GCC.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
build=$(cd "$build" && pwd)
command -v clang++ >/dev/null || { echo "thread_safety.sh: clang++ is not installed (apt-get install clang)" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "thread_safety.sh: no compile_commands.json in $build" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The compile commands, rewritten for clang's analysis only; C sources (vellum) are left
# to the C build.
awk -v out="$work" '
  /^  "directory": / { dir = $0; sub(/^  "directory": "/, "", dir); sub(/",?$/, "", dir) }
  /^  "command": / {
    cmd = $0; sub(/^  "command": "/, "", cmd); sub(/",?$/, "", cmd)
    gsub(/\\\\/, "\001", cmd); gsub(/\\"/, "\"", cmd); gsub(/\001/, "\\", cmd)
    if (!match(cmd, / -o [^ ]+/)) next
    o = substr(cmd, RSTART + 4, RLENGTH - 4)
    if (o ~ /\.c\.o$/) next
    sub(/^[^ ]*ccache /, "", cmd)
    sub(/^[^ ]+/, "clang++", cmd)
    gsub(/ -o [^ ]+/, "", cmd); gsub(/ -M[TFQ] [^ ]+/, "", cmd); gsub(/ -MD/, "", cmd)
    sub(/ -c /, " -fsyntax-only -Wno-everything -Wthread-safety -Werror=thread-safety -c ", cmd)
    n++
    f = out "/tu" n ".sh"
    print "cd \"" dir "\" && " cmd > f
    close(f)
  }
  END { print n + 0 > (out "/count") }' "$build/compile_commands.json"

count=$(cat "$work/count")
if [ "$count" -eq 0 ]; then
  echo "thread_safety.sh: no sources found in $build" >&2
  exit 1
fi
jobs=${THREAD_SAFETY_JOBS:-$(nproc)}
if find "$work" -name 'tu*.sh' -print0 | xargs -0 -n 1 -P "$jobs" sh; then
  echo "thread-safety analysis: $count units clean"
else
  echo "thread-safety analysis failed" >&2
  exit 1
fi
