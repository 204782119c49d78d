#!/usr/bin/env bash
# Fuzzes the parsers of outside data with clang's libFuzzer.
#   scripts/fuzz.sh                  list the entry points and their seed corpora
#   scripts/fuzz.sh NAME [SECONDS]   fuzz one for SECONDS (default 60), starting from its seeds
# New inputs are kept in build/fuzz/corpus/NAME, crashing ones in build/fuzz/crashes/NAME
# (copy those into the seed corpus once fixed, so that CI replays them). JOBS sets the
# build's parallelism (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"

# One line "NAME CORPUS" per dialer_fuzz() call of the tree; a call may span lines.
entries() {
  find "$root" -name CMakeLists.txt -not -path "$root/build/*" -not -path "*/.git/*" | sort |
    while IFS= read -r file; do
      DIR=$(dirname "$file") perl -0777 -ne '
        while (/dialer_fuzz\(\s*([A-Za-z0-9_]+)([^)]*)\)/g) {
          my ($name, $args) = ($1, $2);
          my ($corpus) = $args =~ /CORPUS\s+(\S+)/;
          $corpus //= "";
          $corpus =~ s/\$\{CMAKE_CURRENT_SOURCE_DIR\}/$ENV{DIR}/g;
          print "$name $corpus\n";
        }' "$file"
    done
}

if [ $# -eq 0 ]; then
  entries | while read -r name corpus; do printf '%-40s %s\n' "$name" "${corpus#"$root"/}"; done
  exit 0
fi

name=$1; seconds=${2:-60}
corpus=$(entries | awk -v n="$name" '$1 == n { print $2; exit }')
if [ -z "$corpus" ]; then
  echo "fuzz.sh: no entry point named '$name'; the entry points are:" >&2
  entries | awk '{ print "  " $1 }' >&2
  exit 2
fi
if [ ! -d "$corpus" ]; then
  echo "fuzz.sh: the seed corpus of $name ($corpus) is missing" >&2
  exit 2
fi

"$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDIALER_FUZZ=ON -DDIALER_TESTS=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target "$name" -j "${JOBS:-$(nproc)}"
bin=$(find "$build" -type f -executable -name "$name" | head -n 1)
if [ -z "$bin" ]; then
  echo "fuzz.sh: the build made no binary named $name" >&2
  exit 2
fi

work="$build/corpus/$name"; crashes="$build/crashes/$name"
mkdir -p "$work" "$crashes"
echo "fuzz.sh: $name for ${seconds}s"
echo "  binary   ${bin#"$root"/}"
echo "  seeds    ${corpus#"$root"/}"
echo "  inputs   ${work#"$root"/}"
echo "  crashes  ${crashes#"$root"/}"
exec "$bin" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$crashes/" "$work" "$corpus"
