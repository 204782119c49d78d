# The unity build's own test: builds the scratch program of cmake/checks/unity, whose two
# sources each call their own file-scope `value`, and expects each call to keep its own
# (30 and 6) in the units dialer_unity makes, while CMake's own batching of the same
# sources shows the clash (6 and 6).
#   cmake -DWORK=<scratch folder> [-DCXX=<compiler>] -P cmake/checks/UnityCheck.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(cmake_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(REMOVE_RECURSE ${WORK})
set(compiler "")
if(CXX)
  set(compiler -DCMAKE_CXX_COMPILER=${CXX})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/unity -B ${WORK} -DDIALER_CMAKE_DIR=${cmake_dir}
                        ${compiler} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the scratch program did not configure:\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the scratch program did not build:\n${out}${err}")
endif()
foreach(program made plain)
  execute_process(COMMAND ${WORK}/${program} OUTPUT_VARIABLE ${program} OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
if(NOT made STREQUAL "30 6")
  message(FATAL_ERROR "a call reached another source's namesake in the units made: \"${made}\", not \"30 6\"")
endif()
if(NOT plain STREQUAL "6 6")
  message(FATAL_ERROR "the scratch clash no longer shows in one plain unit (\"${plain}\"): the test proves nothing")
endif()
message(STATUS "unity check: each call keeps its own file-scope function (a plain unit would not)")
