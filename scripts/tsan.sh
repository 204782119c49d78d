#!/usr/bin/env bash
# Builds the libraries that use threads, with their tests, under ThreadSanitizer
# (build/tsan) and runs those tests. Any reported race fails the run.
#   scripts/tsan.sh            build and run every listed test program
#   scripts/tsan.sh NAME...    only those test programs (e.g. platform_net_tests)
# JOBS sets the parallelism of the build and of the runs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tsan"
jobs=${JOBS:-$(nproc)}

# Every test program whose code starts threads (queues, workers, transfers, servers).
targets=(platform_dispatch_tests platform_net_tests platform_foundation_tests platform_addressbook_tests
         platform_telephony_tests platform_sip_tests platform_ui_tests tallis_number_tests
         tallis_search_tests calder_tests app_foundation_tests app_foundation_database_tests
         app_foundation_usage_tests app_foundation_analytics_tests app_uikit_media_tests app_numbers_tests
         app_contacts_tests app_callerid_tests app_calllog_tests app_dialer_tests app_calling_call_tests
         app_net_tests app_net_download_tests app_jobs_ops_tests app_jobs_schedule_tests
         app_presentation_tests app_dialer_search_tests app_shell_tests app_shell_push_tests
         app_shell_root_tests app_settings_tests app_uikit_tests app_voip_tests app_web_tests
         app_localservices_tests app_contactlist_tests app_serviceaccounts_tests app_calling_commercial_tests
         app_rewards_bonus_tests app_calling_hangup_tests app_contactinfo_screens_tests
         app_contactpage_ui_tests app_feedback_tests app_feedback_ui_tests app_gesture_tests app_search_tests
         app_uikit_controls_tests app_uikit_skin_tests app_uikit_skinpage_tests platform_base_tests
         platform_media_tests tools_phonesim_tests)
if [ $# -gt 0 ]; then targets=("$@"); fi

"$root/scripts/setup.sh"
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=4 suppressions=$root/scripts/tsan.supp"
export DIALER_SOURCE_DIR="$root"
logs="$build/logs"; mkdir -p "$logs"

# Each test program in the folder it was built in (as CTest runs it), several at once.
run_one() {
  local name=$1 bin
  bin=$(find "$build" -type f -executable -name "$name" | head -n 1)
  if [ -z "$bin" ]; then echo "tsan: $name was not built" >"$logs/$name.log"; return 1; fi
  (cd "$(dirname "$bin")" && "$bin" >"$logs/$name.log" 2>&1)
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
