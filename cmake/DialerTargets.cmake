# Helpers shared by every folder of the tree.
#
#   dialer_library(<target> [DEPS <targets or libs>...] [SOURCES <extra>...])
#     One static library from the folder's *.cpp (and *.c). Headers are included
#     from the repository root: #include "platform/foundation/Value.h".
#     A tests/ folder beside it becomes <target>_tests, registered in CTest as <target>.
#
#   dialer_tests(<target> [DEPS ...])
#     Called by dialer_library; call it yourself only for a folder without a library.
#
#   dialer_fuzz(<name> SOURCE <file> CORPUS <dir> DEPS <targets>...)
#     A fuzz entry point (LLVMFuzzerTestOneInput). Ordinary builds replay every file
#     of the seed corpus as a test; -DDIALER_FUZZ=ON with clang links libFuzzer.
#
#   dialer_protobuf(<out-var> <file.proto>...)
#     Protocol Buffers schemas compiled at build time (cmake/DialerProtobuf.cmake).
#
#   dialer_add_subdirs()
#     Adds every immediate subfolder that holds a CMakeLists.txt.

find_package(GTest REQUIRED)

# A caller that ignores a result marked [[nodiscard]] (a save, a write, a send, a lookup)
# fails the build: it must act on the result or discard it explicitly, saying why.
add_compile_options(-Werror=unused-result)

# Every library's layer (cmake/Layers.cmake), checked once every folder has been added.
include(${CMAKE_CURRENT_LIST_DIR}/DialerLayers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL dialer_check_layers)
find_package(Threads REQUIRED)

# The CI build links every program with lld (tools, the application and the fuzz
# replays as well as the test programs): a third of the default linker's time.
if(DIALER_FAST_TEST_BUILD AND DIALER_LLD)
  add_link_options(-fuse-ld=lld)
  # Every program drops the functions and data it never uses and keeps its line tables
  # compressed: the test build's 165 programs took 13 GB of disk, and a full disk fails
  # the build.
  add_link_options(LINKER:--gc-sections LINKER:--compress-debug-sections=zlib)
endif()

# $<LINK_LIBRARY:LOADED_WITH_PROGRAM,lib>: the program starts with the shared library loaded
# even when it calls none of its functions itself (test programs link with --as-needed).
set(CMAKE_LINK_LIBRARY_USING_LOADED_WITH_PROGRAM "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_LOADED_WITH_PROGRAM_SUPPORTED TRUE)

set(DIALER_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(DIALER_ROOT ${DIALER_ROOT} ABSOLUTE)

function(dialer_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(dialer_library target)
  # TEST_PROPERTIES: further CTest properties of every test of the folder, e.g.
  # RESOURCE_LOCK for tests that share a fixed loopback server.
  cmake_parse_arguments(A "" "" "DEPS;SOURCES;TEST_DEPS;TEST_PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${target} STATIC ${srcs} ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${DIALER_ROOT} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${target} PUBLIC ${A_DEPS} Threads::Threads)
  if(DIALER_FAST_TEST_BUILD)
    dialer_library_unity(${target} "${srcs}" "${A_SOURCES}")
    # Some dependencies bring -pthread and some do not: every user of the shared header
    # compiles with it, as the header does.
    target_compile_options(${target} PRIVATE -pthread)
    file(RELATIVE_PATH _rel ${DIALER_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
    if(_rel MATCHES "^app(/|$)")
      # The application's pages, rows and glue compile unoptimised in the CI test build:
      # they are 45% of the build's compile work, which this cuts by 35-40%, for a fifth more
      # run time of their own tests. The engines under them (platform, tallis, vellum,
      # calder) and the tools keep -O1.
      target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
      target_precompile_headers(${target} REUSE_FROM dialer_pch_app)
    else()
      target_precompile_headers(${target} REUSE_FROM dialer_pch_libraries)
    endif()
  endif()
  if(DIALER_TESTS AND DIALER_LLD)
    # Each function and datum in its own section, and no function inlined unless it asks
    # to be: the reach check's links (cmake/checks) drop what the application never calls
    # and name it, and a call inlined away would look like no call. Every other link of
    # the test build drops unused sections too (see above).
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections -fno-inline-functions)
  endif()
  # The application's own libraries, whose every function the application must reach
  # unless listed (cmake/checks/reach); the loopback test servers are not part of it.
  file(RELATIVE_PATH _rel ${DIALER_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  if(_rel MATCHES "^(app|calder|tallis|platform|vellum)(/|$)" AND NOT _rel MATCHES "/testserver$")
    set_property(GLOBAL APPEND PROPERTY DIALER_PRODUCTION_LIBRARIES ${target})
  endif()
  if(DIALER_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    dialer_tests(${target} DEPS ${target} ${A_TEST_DEPS} PROPERTIES ${A_TEST_PROPERTIES})
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/DialerUnity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/DialerProtobuf.cmake)
set(DIALER_LIBRARY_UNITY_BATCH 16)

# The compile flags of the test sources in the CI test build (and of their precompiled
# header's host, which must match them).
function(_dialer_test_flags target)
  # Some dependencies bring -pthread and some do not: every user of the shared header
  # compiles with it, as the header does.
  target_compile_options(${target} PRIVATE -pthread)
  # Test sources are compiled unoptimised: half the compile time of the test build. The
  # engines they test keep their optimisation (see dialer_library for app/).
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
  if(DIALER_SANITIZE)
    # UndefinedBehaviorSanitizer stays on the code under test; on the test sources
    # themselves it only checked the tests' own arithmetic at a third of their compile time.
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# The CI test build precompiles the standard headers (and, for the test programs, the test
# framework's) once, in two hosts whose flags match their users': every library unit and
# fuzz entry point reuses the first, every test program the second. Parsing them took a
# third to a half of a test unit's compile time. Only the standard library and the test
# framework go in: our own headers stay included where they are used, so that a missing
# include still fails (build_checks.headers_compile_alone parses each header without them).
set(DIALER_PCH_STANDARD <algorithm> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
    <functional> <map> <memory> <mutex> <optional> <set> <string> <string_view> <unordered_map>
    <utility> <vector>)
if(DIALER_FAST_TEST_BUILD)
  # ccache caches units that use a precompiled header only when told to accept them (and
  # the header carries no time stamp).
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
    find_program(DIALER_ENV env)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${DIALER_ENV} CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  set(_pch_source ${CMAKE_BINARY_DIR}/pch/pch_host.cpp)
  file(CONFIGURE OUTPUT ${_pch_source} CONTENT "// Generated by cmake/DialerTargets.cmake: the host of a precompiled header.\n")
  # A precompiled header of the standard headers; it records the options it was built with.
  function(_dialer_standard_pch name)
    add_library(${name} OBJECT ${_pch_source})
    target_precompile_headers(${name} PRIVATE ${DIALER_PCH_STANDARD})
    target_link_libraries(${name} PRIVATE Threads::Threads)
    target_compile_options(${name} PRIVATE -pthread ${ARGN} "SHELL:-Xclang -fno-pch-timestamp")
  endfunction()
  _dialer_standard_pch(dialer_pch_libraries)
  _dialer_standard_pch(dialer_pch_app $<$<CONFIG:Debug>:-O0>)
  if(DIALER_TESTS)
    add_library(dialer_pch_tests OBJECT ${_pch_source})
    target_precompile_headers(dialer_pch_tests PRIVATE ${DIALER_PCH_STANDARD} <gtest/gtest.h> <gmock/gmock.h>)
    target_link_libraries(dialer_pch_tests PRIVATE GTest::gtest GTest::gmock Threads::Threads)
    _dialer_test_flags(dialer_pch_tests)
    target_compile_options(dialer_pch_tests PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()

# The CI build compiles a library's sources as a few units (see DialerUnity.cmake), with
# the listed sources (SOURCES) of the source tree; generated ones compile on their own.
function(dialer_library_unity target srcs extra)
  set(generated)
  foreach(src ${extra})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${abs} NORMALIZE in_build)
    if(in_build OR NOT abs MATCHES "\\.cpp$")
      list(APPEND generated ${src})
    else()
      list(APPEND srcs ${abs})
    endif()
  endforeach()
  set(extra ${generated})
  dialer_unity(${target} ${DIALER_LIBRARY_UNITY_BATCH} ${srcs})
  # GCC takes a type of an anonymous namespace defined in an included file for one of a
  # header, and warns when a class of the source holds it: in a unit every source is an
  # included file. The ordinary build keeps the warning.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(extra)
    set_source_files_properties(${extra} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# Every test program starts on a fresh device folder (cmake/test_device.cpp): compiled once
# for all of them.
if(DIALER_TESTS)
  add_library(dialer_test_device OBJECT ${DIALER_ROOT}/cmake/test_device.cpp)
  if(DIALER_FAST_TEST_BUILD)
    _dialer_test_flags(dialer_test_device)
  endif()
  # Under the sanitizers, a worker's fault while a test program ends fails the program: a
  # deliberately faulty program, ended through that same exit path, must fail.
  if(DIALER_SANITIZE)
    add_executable(dialer_exit_report_check ${DIALER_ROOT}/cmake/exit_report_check.cpp
                   $<TARGET_OBJECTS:dialer_test_device>)
    target_link_libraries(dialer_exit_report_check PRIVATE Threads::Threads)
    add_test(NAME harness.exit_report COMMAND dialer_exit_report_check)
  endif()
endif()

function(dialer_tests target)
  cmake_parse_arguments(A "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT tsrcs)
    return()
  endif()
  add_executable(${target}_tests ${tsrcs} $<TARGET_OBJECTS:dialer_test_device>)
  target_include_directories(${target}_tests PRIVATE ${DIALER_ROOT} ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  # A tests/main.cpp supplies its own main (for example to make the test thread the main thread).
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp)
    target_link_libraries(${target}_tests PRIVATE ${A_DEPS} GTest::gtest GTest::gmock Threads::Threads)
  else()
    target_link_libraries(${target}_tests PRIVATE ${A_DEPS} GTest::gtest_main GTest::gmock Threads::Threads)
  endif()
  if(DIALER_FAST_TEST_BUILD)
    _dialer_test_flags(${target}_tests)
    target_precompile_headers(${target}_tests REUSE_FROM dialer_pch_tests)
    # Each test runs in its own process: a position-dependent executable that loads only
    # the shared libraries it uses starts in half the time.
    target_link_options(${target}_tests PRIVATE -no-pie LINKER:--as-needed)
    # The test files of a folder compile as a few units: the test framework's and our
    # headers' templates are generated once per unit instead of once per file (two to four
    # times less compile work for a test program).
    dialer_unity(${target}_tests 8 ${tsrcs})
    # As for the libraries' units (see dialer_library_unity).
    target_compile_options(${target}_tests PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_compile_definitions(${target}_tests PRIVATE
    DIALER_SOURCE_DIR="${DIALER_ROOT}"
    DIALER_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # One CTest test per test program, which runs all its tests in one process: a process
  # per test spent minutes of the test command on start-up and exit checks. A program's
  # own tests are picked with --gtest_filter.
  add_test(NAME ${target} COMMAND ${target}_tests)
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "DIALER_SOURCE_DIR=${DIALER_ROOT}" TIMEOUT 600 ${A_PROPERTIES})
endfunction()

function(dialer_fuzz name)
  cmake_parse_arguments(A "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  if(DIALER_FUZZ)
    add_executable(${name} ${A_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
  elseif(DIALER_TESTS)
    # Ordinary builds link every entry point into one replay program (one link instead
    # of one per entry point); each is renamed so that they can live side by side.
    string(MAKE_C_IDENTIFIER "dialer_fuzz_${name}" entry)
    add_library(${name}_replay OBJECT ${A_SOURCE})
    target_compile_definitions(${name}_replay PRIVATE LLVMFuzzerTestOneInput=${entry})
    target_include_directories(${name}_replay PRIVATE ${DIALER_ROOT})
    target_link_libraries(${name}_replay PRIVATE ${A_DEPS})
    if(DIALER_FAST_TEST_BUILD)
      target_compile_options(${name}_replay PRIVATE -pthread)
      target_precompile_headers(${name}_replay REUSE_FROM dialer_pch_libraries)
    endif()
    set_property(GLOBAL APPEND PROPERTY DIALER_FUZZ_REPLAYS "${name}|${entry}|${A_CORPUS}")
    set_property(GLOBAL APPEND PROPERTY DIALER_FUZZ_DEPS ${name}_replay ${A_DEPS})
  endif()
endfunction()

# The replay program of every entry point, made once all folders are added: it replays
# each seed corpus as its own test (fuzz_replay.<name>).
function(dialer_fuzz_replays)
  get_property(replays GLOBAL PROPERTY DIALER_FUZZ_REPLAYS)
  if(NOT replays)
    return()
  endif()
  get_property(deps GLOBAL PROPERTY DIALER_FUZZ_DEPS)
  list(REMOVE_DUPLICATES deps)
  set(decls "")
  set(rows "")
  foreach(r ${replays})
    string(REPLACE "|" ";" parts "${r}")
    list(GET parts 0 name)
    list(GET parts 1 entry)
    list(GET parts 2 corpus)
    string(APPEND decls "extern \"C\" int ${entry}(const uint8_t* data, size_t size);\n")
    string(APPEND rows "    {\"${name}\", ${entry}},\n")
    add_test(NAME fuzz_replay.${name} COMMAND fuzz_replays ${name} ${corpus})
  endforeach()
  set(table ${CMAKE_BINARY_DIR}/fuzz_replay_entries.cpp)
  file(CONFIGURE OUTPUT ${table} CONTENT "// Generated by cmake/DialerTargets.cmake: every fuzz entry point of the build.
#include <cstddef>
#include <cstdint>

#include \"cmake/fuzz_replay_entries.h\"

${decls}
const FuzzReplayEntry kFuzzReplayEntries[] = {
${rows}    {nullptr, nullptr},
};
")
  add_executable(fuzz_replays ${DIALER_ROOT}/cmake/fuzz_replay_main.cpp ${table})
  target_include_directories(fuzz_replays PRIVATE ${DIALER_ROOT})
  target_link_libraries(fuzz_replays PRIVATE ${deps})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL dialer_fuzz_replays)
