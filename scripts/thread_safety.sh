#!/usr/bin/env bash
# Checks the thread-safety annotations (platform/base/ThreadAnnotations.h) with clang:
# every library source of a configured build that uses them is compiled by clang++
# with -Wthread-safety -Werror=thread-safety, for analysis only
# (-fsyntax-only: no code, nothing linked, nothing run). Other warnings are left to
# the main build. Run after that build, whose compile commands and header
# dependencies it reads:
#   scripts/thread_safety.sh [build dir]      (default build/test; scripts/test.sh runs it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
build=$(cd "$build" && pwd)
command -v clang++ >/dev/null || { echo "thread_safety.sh: clang++ is not installed (apt-get install clang)" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "thread_safety.sh: no compile_commands.json in $build" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sources to check: library sources that include an annotated header and that use
# the annotations themselves, in the source or in its own header (a file that only
# passes through an annotated header has nothing to check). From ninja's dependency
# log; tests, fuzz replays and benchmarks are left out. An object of a unity build
# stands for the sources its unit includes: those to check are analysed together, in
# the unit's order and with its compile command (one parse of the shared headers).
ninja -C "$build" -t deps |
  awk '/^[^ \t].*: #deps/ { obj = $1; sub(/:$/, "", obj); want = 1; src = ""; next }
       src == "" && obj != "" { src = $1 }
       /platform\/base\/ThreadAnnotations\.h$/ && want { print obj, src; want = 0 }' |
  grep -v -E '_tests\.dir/|_replay\.dir/|(^|/)bench/' | sort -u > "$work/candidates" || true
annotations='MutexLock|ReaderLock|WriterLock|GUARDED_BY|REQUIRES|EXCLUDES|ACQUIRE|RELEASE|NO_THREAD_SAFETY_ANALYSIS'
# "object source" lines; the source is empty when the object's own compile command names it.
: > "$work/objects"
while read -r obj src; do
  src_path=$src
  case "$src_path" in /*) ;; *) src_path="$build/$src_path" ;; esac
  case "$src_path" in
    */Unity/unity_*.cxx) members=$(sed -n 's/^#include "\(.*\)"$/\1/p' "$src_path") ;;
    *) members=$src_path ;;
  esac
  for member in $members; do
    own_header="${member%.*}.h"
    if grep -qE "$annotations" "$member" 2>/dev/null || grep -qE "$annotations" "$own_header" 2>/dev/null; then
      if [ "$member" = "$src_path" ]; then echo "$obj" >> "$work/objects"; else echo "$obj $member" >> "$work/objects"; fi
    fi
  done
done < "$work/candidates"

# Their compile commands, rewritten for clang's analysis only.
awk -v list="$work/objects" -v out="$work" '
  BEGIN {
    while ((getline line < list) > 0) {
      split(line, part, " ")
      if (part[1] in want) want[part[1]] = want[part[1]] SUBSEP part[2]
      else want[part[1]] = part[2]
    }
  }
  /^  "directory": / { dir = $0; sub(/^  "directory": "/, "", dir); sub(/",?$/, "", dir) }
  /^  "command": / {
    cmd = $0; sub(/^  "command": "/, "", cmd); sub(/",?$/, "", cmd)
    gsub(/\\\\/, "\001", cmd); gsub(/\\"/, "\"", cmd); gsub(/\001/, "\\", cmd)
    if (!match(cmd, / -o [^ ]+/)) next
    o = substr(cmd, RSTART + 4, RLENGTH - 4)
    if (!(o in want)) next
    sub(/^[^ ]*ccache /, "", cmd)
    sub(/^[^ ]+/, "clang++", cmd)
    gsub(/ -o [^ ]+/, "", cmd); gsub(/ -M[TFQ] [^ ]+/, "", cmd); gsub(/ -MD/, "", cmd)
    sub(/ -c /, " -fsyntax-only -Wno-everything -Wthread-safety -Werror=thread-safety -c ", cmd)
    n++
    count = split(want[o], members, SUBSEP)
    if (count > 0) {
      g = out "/unit" n ".cxx"
      for (i = 1; i <= count; i++) print "#include \"" members[i] "\"" > g
      close(g)
      sub(/ -c [^ ]+/, " -c " g, cmd)
    }
    f = out "/tu" n ".sh"
    print "cd \"" dir "\" && " cmd > f
    close(f)
    sources += count > 0 ? count : 1
  }
  END { print sources + 0 > (out "/count") }' "$build/compile_commands.json"

count=$(cat "$work/count")
if [ "$count" -eq 0 ]; then
  echo "thread_safety.sh: no annotated sources found in $build" >&2
  exit 1
fi
jobs=${THREAD_SAFETY_JOBS:-$(nproc)}
if find "$work" -name 'tu*.sh' -print0 | xargs -0 -n 1 -P "$jobs" sh; then
  echo "thread-safety analysis: $count sources clean"
else
  echo "thread-safety analysis failed" >&2
  exit 1
fi
