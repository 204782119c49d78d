# Runs one benchmark with one of its answers spoilt on purpose (DIALER_BENCH_WRONG_ANSWER=N,
# see bench/support/AnswerCheck.h) and passes only when the benchmark's answer check stops it:
# exit code 3 and "answers differ" on its error output.
#   cmake -DPROGRAM=<benchmark> -DFILTER=<regex> -DANSWER=<N> -P ExpectAnswersDiffer.cmake
set(ENV{DIALER_BENCH_WRONG_ANSWER} ${ANSWER})
execute_process(COMMAND ${PROGRAM} --benchmark_filter=${FILTER} --benchmark_min_time=0.001
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result STREQUAL "3" OR NOT err MATCHES "answers differ: ")
  message(FATAL_ERROR "the answer check did not stop ${PROGRAM} (${FILTER}, answer ${ANSWER} spoilt): "
                      "exit ${result}\n${out}\n${err}")
endif()
string(REGEX MATCH "answers differ: [^\n]*" line "${err}")
message(STATUS "stopped as it should: ${line}")
