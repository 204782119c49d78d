#!/usr/bin/env bash
# Formats C and C++ files with the root .clang-format.
#   scripts/format.sh file...          formats the named files
#   scripts/format.sh                  formats the files changed against main (committed or not)
#   scripts/format.sh --base REF       ... changed against REF
#   scripts/format.sh --all            formats every tracked file
#   scripts/format.sh --check [...]    changes nothing; lists the files that are not formatted
#                                      and exits 1 when there are any
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
check=0
base=main
all=0
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --all) all=1 ;;
    --base) shift; base=$1 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) files+=("$1") ;;
  esac
  shift
done

is_source() { case "$1" in *.c|*.cc|*.cpp|*.h|*.hpp) return 0 ;; *) return 1 ;; esac; }

if [ ${#files[@]} -eq 0 ]; then
  if [ $all -eq 1 ]; then
    mapfile -t listed < <(git ls-files)
  else
    mapfile -t listed < <( { git diff --name-only --diff-filter=ACMR "$base"...HEAD; git diff --name-only --diff-filter=ACMR HEAD; git ls-files --others --exclude-standard; } | sort -u)
  fi
  for f in "${listed[@]}"; do
    # Generated tables and third-party text keep their own layout.
    case "$f" in build/*|*/fuzz/*corpus*/*) continue ;; esac
    if is_source "$f" && [ -f "$f" ]; then files+=("$f"); fi
  done
fi
# Only C and C++ sources: clang-format would rewrite string tables, scripts and CMake files.
sources=()
for f in "${files[@]}"; do
  if is_source "$f"; then sources+=("$f"); else echo "format.sh: skipped (not C or C++): $f" >&2; fi
done
files=("${sources[@]+"${sources[@]}"}")
[ ${#files[@]} -eq 0 ] && exit 0

command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed (apt-get install clang-format)" >&2; exit 2; }
for f in "${files[@]}"; do
  [ -r "$f" ] || { echo "format.sh: cannot read $f" >&2; exit 2; }
done
if [ $check -eq 1 ]; then
  jobs=$(nproc)
  # Batches of files per clang-format, as many at once as there are cores (a process per
  # file spent most of the check on start-up). --dry-run --Werror reports each file that
  # differs from its formatted form ("file:line:col: error: code should be clang-formatted").
  batch=$(( (${#files[@]} + jobs * 4 - 1) / (jobs * 4) ))
  status=0
  out=$(printf '%s\0' "${files[@]}" | xargs -0 -n "$batch" -P "$jobs" \
    clang-format --style=file --dry-run --Werror --ferror-limit=1 2>&1) || status=$?
  [ $status -eq 0 ] && exit 0
  bad=$(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/not formatted: \1/p' | sort -u)
  if [ -z "$bad" ]; then
    # clang-format failed for another reason (a bad style file, say).
    printf '%s\n' "$out" >&2
    echo "format.sh: clang-format failed" >&2
    exit 2
  fi
  echo "$bad"
  exit 1
fi
clang-format --style=file -i "${files[@]}"
