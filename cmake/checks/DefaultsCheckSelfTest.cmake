# The stored-keys check refuses, in a scratch tree holding the real catalogue, a raw
# defaults call, a catalogued key named in quotes, and a catalogue entry missing from the
# run-time lookup; the catalogue alone passes.
#   cmake -DROOT=<repository> -DWORK=<scratch folder> -P cmake/checks/DefaultsCheckSelfTest.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/DefaultsCheck.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/app/foundation/settings ${WORK}/app/sample ${WORK}/calder)
file(COPY ${ROOT}/app/foundation/UserDefaultsCatalogue.h ${ROOT}/app/foundation/UserDefaultsCatalogue.cpp
     DESTINATION ${WORK}/app/foundation)
file(COPY ${ROOT}/app/foundation/settings/AppSettingsKeys.h DESTINATION ${WORK}/app/foundation/settings)
file(COPY ${ROOT}/calder/ServiceResult.h DESTINATION ${WORK}/calder)

set(clean_tree "the catalogues alone")
include(${CMAKE_CURRENT_LIST_DIR}/SelfTestRun.cmake)

run_check(FALSE "")
file(WRITE ${WORK}/app/sample/Raw.cpp "int a = UserDefaultsManager::intValueForKey(other);\n")
run_check(TRUE "app/sample/Raw.cpp: int a = UserDefaultsManager::intValueForKey")
file(WRITE ${WORK}/app/sample/Raw.cpp "auto v = platform::UserDefaults::standard()->objectForKey(k);\n")
run_check(TRUE "app/sample/Raw.cpp: auto v = platform::UserDefaults::standard()")
file(REMOVE ${WORK}/app/sample/Raw.cpp)
file(WRITE ${WORK}/app/sample/Named.cpp "bool on = flag(\"IS_VOIP_ON\");\n")
run_check(TRUE "app/sample/Named.cpp: bool on = flag(\"IS_VOIP_ON\")")
file(WRITE ${WORK}/app/sample/Named.cpp "if (key == \"DialTone\") refresh();\n")
run_check(TRUE "app/sample/Named.cpp: if (key == \"DialTone\") refresh();")
file(WRITE ${WORK}/app/sample/Named.cpp "auto city = LocalStorage::getItemWithKey(\"native_param_city\");\n")
run_check(TRUE "app/sample/Named.cpp: auto city = LocalStorage::getItemWithKey(\"native_param_city\");")
file(REMOVE ${WORK}/app/sample/Named.cpp)
file(WRITE ${WORK}/app/sample/Code.cpp "bool ok = code == 4321;\n")
run_check(TRUE "app/sample/Code.cpp: bool ok = code == 4321;")
file(WRITE ${WORK}/calder/Code.cpp "    case 4004: relogin(); break;\n")
run_check(TRUE "calder/Code.cpp: case 4004: relogin(); break;")
file(REMOVE ${WORK}/calder/Code.cpp)
# Numbers that are no result codes: a tag, a year in text, a code in a comment.
file(WRITE ${WORK}/app/sample/Code.cpp "constexpr int kTag = 2000;\nlog(\"code 2000\");  // code 2000\n"
                                       "double t = 2000.5; // result 4321\n")
run_check(FALSE "")
file(REMOVE ${WORK}/app/sample/Code.cpp)
file(READ ${WORK}/app/foundation/UserDefaultsCatalogue.cpp source)
string(REPLACE "Entry(&kIsVoipOn)," "" source "${source}")
file(WRITE ${WORK}/app/foundation/UserDefaultsCatalogue.cpp "${source}")
run_check(TRUE "kIsVoipOn")
message(STATUS "the stored-keys check refuses raw calls, named keys, bare result codes and unlisted entries")
