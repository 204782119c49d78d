# The package's Info.plist carries the build number of cmake/BuildInfo.cmake (CFBundleVersion).
#   cmake -DROOT=<repository> -P cmake/checks/BuildInfoCheck.cmake
cmake_minimum_required(VERSION 3.25)
include(${ROOT}/cmake/BuildInfo.cmake)
file(READ ${ROOT}/resources/Info.plist plist)
if(NOT plist MATCHES "<key>CFBundleVersion</key>[ \t\r\n]*<string>([^<]*)</string>")
  message(FATAL_ERROR "resources/Info.plist has no CFBundleVersion")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL DIALER_BUILD_NUMBER)
  message(FATAL_ERROR "resources/Info.plist says build ${CMAKE_MATCH_1}; cmake/BuildInfo.cmake says ${DIALER_BUILD_NUMBER}")
endif()
message(STATUS "build info: build ${DIALER_BUILD_NUMBER}, interface level ${DIALER_INTERFACE_LEVEL}, as the package says")
