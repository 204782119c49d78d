# The stored-keys check refuses, in a scratch tree holding the real catalogue, a raw
# defaults call, a catalogued key named in quotes, and a catalogue entry missing from the
# run-time lookup; the catalogue alone passes.
#   cmake -DROOT=<repository> -DWORK=<scratch folder> -P cmake/checks/DefaultsCheckSelfTest.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/DefaultsCheck.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/app/foundation ${WORK}/app/sample)
file(COPY ${ROOT}/app/foundation/UserDefaultsCatalogue.h ${ROOT}/app/foundation/UserDefaultsCatalogue.cpp
     DESTINATION ${WORK}/app/foundation)

set(clean_tree "the catalogue alone")
include(${CMAKE_CURRENT_LIST_DIR}/SelfTestRun.cmake)

run_check(FALSE "")
file(WRITE ${WORK}/app/sample/Raw.cpp "int a = UserDefaultsManager::intValueForKey(other);\n")
run_check(TRUE "app/sample/Raw.cpp: int a = UserDefaultsManager::intValueForKey")
file(WRITE ${WORK}/app/sample/Raw.cpp "auto v = platform::UserDefaults::standard()->objectForKey(k);\n")
run_check(TRUE "app/sample/Raw.cpp: auto v = platform::UserDefaults::standard()")
file(REMOVE ${WORK}/app/sample/Raw.cpp)
file(WRITE ${WORK}/app/sample/Named.cpp "bool on = flag(\"IS_VOIP_ON\");\n")
run_check(TRUE "app/sample/Named.cpp: bool on = flag(\"IS_VOIP_ON\")")
file(REMOVE ${WORK}/app/sample/Named.cpp)
file(READ ${WORK}/app/foundation/UserDefaultsCatalogue.cpp source)
string(REPLACE "Entry(&kIsVoipOn)," "" source "${source}")
file(WRITE ${WORK}/app/foundation/UserDefaultsCatalogue.cpp "${source}")
run_check(TRUE "kIsVoipOn")
message(STATUS "the stored-keys check refuses raw calls, named keys and unlisted entries")
