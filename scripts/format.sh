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
[ ${#files[@]} -eq 0 ] && exit 0

command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed (apt-get install clang-format)" >&2; exit 2; }
if [ $check -eq 1 ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then echo "not formatted: $f"; bad=1; fi
  done
  exit $bad
fi
clang-format --style=file -i "${files[@]}"
