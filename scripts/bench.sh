#!/usr/bin/env bash
# Builds the benchmarks under bench/ in Release and runs them: all, or those named, with the
# options below. Run with --help for the options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'EOF'
Usage: scripts/bench.sh [NAME...] [OPTION...] [-- BENCHMARK-ARGS...]

Builds the benchmarks in Release (build/bench) and runs each program named, or all of them.
NAME is a program under build/bench/bench, with or without its "bench_" prefix
(e.g. launch, contact_search, bench_number_core).

Options:
  --filter=REGEX     run only the benchmarks whose names match (--benchmark_filter)
  --repetitions=N    run each program N times (default 1); with --baseline, N turns of both
  --core=N           pin every run, and the processes it starts, to core N (taskset -c N)
  --baseline=REF     the same-run baseline: also build the code of REF (a commit, branch or
                     tag) with this tree's bench/ folder, so that the same benchmarks measure
                     REF's code (build/baseline/<commit>); each repetition runs this tree's
                     program, then REF's. A summary ends the output: each figure's median
                     over the repetitions for both, and this tree's over REF's.
  --baseline-bench=own  with --baseline, build REF with its own bench/ folder instead
  --out=DIR          keep each run's JSON output in DIR (else in a temporary folder)
  -h, --help         this text
Arguments after -- go to every benchmark program as they are.

Examples:
  scripts/bench.sh launch --core=2
  scripts/bench.sh contact_search --filter='BM_FreshLoad' --repetitions=5 --core=2 --baseline=107d543e
EOF
}

names=()
filter=""
repetitions=1
core=""
baseline=""
baseline_bench="ours"
out=""
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --filter=*) filter=${1#*=} ;;
    --repetitions=*) repetitions=${1#*=} ;;
    --core=*) core=${1#*=} ;;
    --baseline=*) baseline=${1#*=} ;;
    --baseline-bench=*) baseline_bench=${1#*=} ;;
    --out=*) out=${1#*=} ;;
    --) shift; extra=("$@"); break ;;
    -*) echo "bench.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) names+=("bench_${1#bench_}") ;;
  esac
  shift
done
if ! [[ "$repetitions" =~ ^[1-9][0-9]*$ ]]; then
  echo "bench.sh: --repetitions takes a whole number from 1" >&2; exit 2
fi
if [ -n "$core" ] && ! [[ "$core" =~ ^[0-9]+$ ]]; then
  echo "bench.sh: --core takes a core's number" >&2; exit 2
fi
case "$baseline_bench" in ours | own) ;; *) echo "bench.sh: --baseline-bench is ours or own" >&2; exit 2 ;; esac

"$root/scripts/setup.sh"
jobs=$(nproc)

# Configures and builds the named programs (all when none is named) of the tree in $1 into $2.
build_tree() {
  local src=$1 build=$2
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIALER_BENCH=ON -DDIALER_TESTS=OFF >/dev/null
  if [ ${#names[@]} -eq 0 ]; then
    cmake --build "$build" -j "$jobs"
  else
    cmake --build "$build" -j "$jobs" --target "${names[@]}"
  fi
}

build_tree "$root" "$root/build/bench"
programs=()
for b in $(find "$root/build/bench/bench" -type f -executable -name 'bench_*' | sort); do
  if [ ${#names[@]} -eq 0 ] || printf '%s\n' "${names[@]}" | grep -qx "$(basename "$b")"; then programs+=("$b"); fi
done
for n in "${names[@]}"; do
  printf '%s\n' "${programs[@]}" | grep -q "/$n\$" || { echo "bench.sh: no benchmark program $n" >&2; exit 2; }
done

base_build=""
if [ -n "$baseline" ]; then
  commit=$(git -C "$root" rev-parse --verify "$baseline^{commit}")
  base_src="$root/build/baseline/$commit/src"
  base_build="$root/build/baseline/$commit/build"
  # A plain copy of REF's files (no worktree registered), made once.
  if [ ! -f "$base_src/CMakeLists.txt" ]; then
    rm -rf "$base_src"
    mkdir -p "$base_src"
    git -C "$root" archive "$commit" | tar -x -C "$base_src"
  fi
  if [ "$baseline_bench" = ours ]; then
    rm -rf "$base_src/bench"
    cp -a "$root/bench" "$base_src/bench"
  else
    rm -rf "$base_src/bench"
    git -C "$root" archive "$commit" bench | tar -x -C "$base_src"
  fi
  echo "== baseline: $baseline ($commit), bench/ folder: $baseline_bench"
  build_tree "$base_src" "$base_build"
fi

if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
pin=()
if [ -n "$core" ]; then pin=(taskset -c "$core"); fi
args=()
if [ -n "$filter" ]; then args+=("--benchmark_filter=$filter"); fi
args+=("${extra[@]}")

# Runs one program (from the folder it lies in, as the smoke runs do) into the JSON file $2.
run_one() {
  local program=$1 json=$2
  (cd "$(dirname "$program")" && "${pin[@]}" "$program" "${args[@]}" --benchmark_out="$json" --benchmark_out_format=json)
}

for program in "${programs[@]}"; do
  name=$(basename "$program")
  for ((rep = 1; rep <= repetitions; ++rep)); do
    echo "== $name (run $rep of $repetitions${core:+, core $core})"
    run_one "$program" "$out/$name.ours.$rep.json"
    if [ -n "$base_build" ]; then
      echo "== $name, baseline $baseline (run $rep of $repetitions${core:+, core $core})"
      run_one "$base_build/bench/${program#"$root/build/bench/bench/"}" "$out/$name.base.$rep.json"
    fi
  done
  if [ -n "$base_build" ] || [ "$repetitions" -gt 1 ]; then
    echo "== $name: medians over $repetitions run(s)${base_build:+; this tree over the baseline $baseline}"
    python3 - "$out" "$name" "$repetitions" "${base_build:+base}" <<'EOF'
import json, statistics, sys
out, name, reps, base = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4] == "base"
skip = {"name", "run_name", "run_type", "family_index", "per_family_instance_index", "repetitions",
        "repetition_index", "threads", "iterations", "time_unit", "label", "error_occurred", "error_message"}
def figures(side):
    found = {}
    for rep in range(1, reps + 1):
        with open(f"{out}/{name}.{side}.{rep}.json") as f:
            for b in json.load(f)["benchmarks"]:
                for key, value in b.items():
                    if key not in skip and isinstance(value, (int, float)):
                        found.setdefault(b["name"], {}).setdefault(key, []).append(value)
    return found
ours = figures("ours")
theirs = figures("base") if base else {}
for bench, keys in ours.items():
    print(bench)
    for key, values in keys.items():
        m = statistics.median(values)
        line = f"  {key:32} {m:14.4f}"
        if base:
            b = theirs.get(bench, {}).get(key)
            if b:
                mb = statistics.median(b)
                line += f"   baseline {mb:14.4f}   x {m / mb:.3f}" if mb else f"   baseline {mb:14.4f}"
        print(line + (f"   (runs {min(values):.4f}-{max(values):.4f})" if len(values) > 1 else ""))
EOF
  fi
done
