#!/usr/bin/env bash
# Builds the test programs whose code starts threads, with their libraries, under
# ThreadSanitizer (build/tsan) and runs them. Any reported race fails the run.
#   scripts/tsan.sh            build and run every test program that starts threads
#   scripts/tsan.sh NAME...    only those test programs (e.g. platform_net_tests)
# JOBS sets the parallelism of the build and of the runs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tsan"
jobs=${JOBS:-$(nproc)}

# Every test program runs but those whose code starts no thread at all (each program's
# threads counted; recount when one of these starts using queues, workers or servers).
# A new test program is run unless it is added here.
no_threads=(vellum_tests tallis_yellow_tests platform_kits_tests app_gesture_recognizer_tests
            tools_abfixture_tests tools_calleriddb_tests tools_datafile_writer_tests tools_gesturegen_tests
            tools_numberattr_tests tools_tones_tests)

"$root/scripts/setup.sh"
flags="-fsanitize=thread -fno-omit-frame-pointer"
# The C++ library first among the programs' libraries: the script engine and the loopback
# server's library each export copies of the C++ library's string functions, and a program
# that found those first would run our string copies inside a library whose own calls
# tsan.supp ignores (our copies then go unseen).
first_stdcxx="-Wl,--push-state,--no-as-needed -lstdc++ -Wl,--pop-state"
# Built as the test build is (clang, a few units a library, the standard headers
# precompiled): a third of the compile work of one unit a source.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDIALER_FAST_TEST_BUILD=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread $first_stdcxx" >/dev/null
if [ $# -gt 0 ]; then
  targets=("$@")
else
  # Every test program (not the precompiled header's host, which shares the suffix).
  mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_tests\): .*/\1/p' |
    grep -v '^cmake_' | grep -vx 'dialer_pch_tests' | sort -u | grep -vxF -f <(printf '%s\n' "${no_threads[@]}"))
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=4 suppressions=$root/scripts/tsan.supp"
# GLib's slice allocator hands freed blocks between threads under its own futex locks,
# which the sanitizer cannot see (a block freed on a renderer thread, reused by the web
# view's type set-up on the main thread, reads as a race): plain malloc and free instead.
export G_SLICE=always-malloc
export DIALER_SOURCE_DIR="$root"
# JavaScriptCore's concurrent collector stops the main thread with a signal and waits for its
# answer. The sanitizer holds a signal back until the thread next calls into it, and the
# engine's own calls are not watched (see tsan.supp): a main thread waiting inside the engine
# never takes the signal, and both wait for ever. Collected on the thread that asks instead,
# no thread is stopped by a signal; our code runs as it always does. Set for every program:
# this build loads the engine when the first web view is made, so no program's libraries
# show which programs use it.
export JSC_useConcurrentGC=0
# GLib's lock and main-context calls, passed on by calls the sanitizer watches and told to it as
# the locks GLib takes (scripts/tsan_glib.c says why): preloaded into every program and the
# self-check alike, so each runs as the others do.
preload="$build/libtsan_glib.so"
clang -shared -fPIC -O1 -Wall -Werror "$root/scripts/tsan_glib.c" -o "$preload" -ldl
export preload
logs="$build/logs"; mkdir -p "$logs"

# The sanitizer must still see races in our code under these options and suppressions: a
# deliberate race of each shape our code takes, built as the tests are, must be reported.
# (This is why the runtime's ignore_noninstrumented_modules is not used: on Linux it counts no
# module as instrumented, our program included, so the C library calls of our code, string
# copies made inside the C++ library and GLib reading our data all go unseen.)
# It links every library that tsan.supp names, as the test programs do, in their order.
clang++ $flags -O1 -g1 -Wno-deprecated-declarations $first_stdcxx "$root/scripts/tsan_sighted.cpp" \
  -o "$build/tsan_sighted" $(pkg-config --cflags --libs glib-2.0 cpp-httplib javascriptcoregtk-4.1 webkit2gtk-4.1 pangocairo fontconfig) \
  -l:libpulse.so.0
# Each shape runs to its end, every report printed, and one report must be the race on the
# shape's own value: where a library's report comes first (GLib's type tables made on the two
# threads of the script-engine shape, the wake-up descriptor's creation, fontconfig's copies,
# the zone's name, PulseAudio's mutexes), a run that stopped there, or saw only that, would pass
# while our race went unseen. (The string shape's value is a heap block: its copy is named.)
declare -A ours=([plain]="::plainValue'" [libc]="::libcBuffer'" [string]="::_M_assign(" [loop]="::loopValue'"
                 [glib]="::glibBuffer'" [wakeup]="::wakeValue'" [queue]="::queueValue'" [httplib]="::handlerValue'"
                 [jsc]="::engineValue'" [webkit]="::webkitValue'"
                 [pango]="::layoutText'" [time]="::brokenDown'" [pulse]="::pulseValue'")
blind=()
for shape in plain libc string loop glib wakeup queue httplib jsc webkit pango time pulse; do
  TSAN_OPTIONS="$TSAN_OPTIONS halt_on_error=0" LD_PRELOAD="$preload" timeout 300 "$build/tsan_sighted" $shape \
    >"$logs/tsan_sighted-$shape.log" 2>&1 || true
  grep -aqF "${ours[$shape]}" "$logs/tsan_sighted-$shape.log" || blind+=("$shape")
done
if [ ${#blind[@]} -gt 0 ]; then
  echo "tsan: a race in our code went unreported (shapes: ${blind[*]}; scripts/tsan_sighted.cpp);" \
    "an option or suppression hides our code"
  exit 1
fi

# Each test program in the folder it was built in (as CTest runs it), several at once.
run_one() {
  local name=$1 bin
  # Where the build puts it now (a folder that moved may leave an old copy behind).
  bin=$(sed -n "s|^build \([^ :]*/$name\): CXX_EXECUTABLE_LINKER.*|\1|p" "$build/build.ninja" | head -n 1)
  bin=${bin:+$build/$bin}
  if [ -z "$bin" ] || [ ! -x "$bin" ]; then echo "tsan: $name was not built" >"$logs/$name.log"; return 1; fi
  (cd "$(dirname "$bin")" && LD_PRELOAD="$preload" "$bin" >"$logs/$name.log" 2>&1)
}
export -f run_one
export build logs

failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {} && echo "tsan: {} passed" || { echo "tsan: {} FAILED"; exit 1; }' || failed=1
if [ $failed -ne 0 ]; then
  for t in "${targets[@]}"; do
    if grep -qE 'WARNING: ThreadSanitizer|\[  FAILED  \]|tsan: .* not built' "$logs/$t.log"; then
      echo "==== $t ($logs/$t.log)"
      grep -m1 -A40 -E 'WARNING: ThreadSanitizer|\[  FAILED  \]|not built' "$logs/$t.log" || true
    fi
  done
  exit 1
fi
echo "tsan: every test program ran clean"
