# What the checks' self-tests share: run_check runs ${check} over the scratch tree ${WORK}
# and fails unless it refuses (expect_fail) or passes it, and names every text in must_list.
# ${clean_tree} says what a tree the check must pass holds.
function(run_check expect_fail must_list)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${check} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(expect_fail AND rc EQUAL 0)
    message(FATAL_ERROR "the check passed a tree it should refuse:\n${out}")
  elseif(NOT expect_fail AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the check refused ${clean_tree}:\n${out}")
  endif()
  foreach(text IN LISTS must_list)
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the check did not list \"${text}\":\n${out}")
    endif()
  endforeach()
endfunction()
