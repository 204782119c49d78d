# Pages are made, opened and recognised only through the navigator (app/uikit/Navigator.h)
# and its typed routes. Lists, in app/ outside the tests (their fakes in testing/ folders are
# looked at):
#  - class-name strings: a string literal naming a page class ("...ViewController",
#    "...Controller", "...Page"); a page's own className(), a route's kRoute, the navigator's
#    table of the names outside data opens (app/uikit/Navigator.cpp) and the reviewed uses
#    below are not;
#  - page-making client methods: a method of a client interface (a class with kClientName)
#    that returns or takes a page, or whose name makes, opens, shows, selects or recognises a
#    page, screen or tab; the reviewed methods below are not.
#   cmake -DROOT=<repository> -P cmake/checks/RouteCheck.cmake
cmake_minimum_required(VERSION 3.25)

# Reviewed class-name strings, "<path>|<literal>": names that are data, not a page looked up.
set(kept_names
    # The names a push's "controller" field carries; each leads to its route or tab.
    "app/shell/push/NotificationHandler.cpp|SkinSettingViewController"
    "app/shell/push/NotificationHandler.cpp|ContactViewController"
    "app/shell/push/NotificationHandler.cpp|DialerViewController"
    "app/shell/push/NotificationHandler.cpp|YellowPageMainTabController"
    "app/shell/push/NotificationHandler.cpp|PublicNumberListController"
    "app/shell/ShellAppDelegate.cpp|PublicNumberListController"
    # The launch log's step names.
    "app/shell/LaunchNeighbours.cpp|RootScrollViewController"
    "app/shell/LaunchNeighbours.cpp|FeatureGuideTipsController"
    # Page titles.
    "app/contactlist/ui/ContactViewController.cpp|ContactViewController"
    "app/contactlist/ui/AllViewController.cpp|AllViewController"
    # The local-services call source and page-view name.
    "app/web/ui/YellowPageWebViewController.h|YellowPage"
    "app/calling/ui/call/NormalCall.cpp|YellowPage"
    "app/shell/root/RootTabBar.cpp|YellowPage")
# Reviewed client methods, "<client>::<method>": a page handed over only as the host a kit's
# own screens show over.
set(kept_methods "WebRewardsClient::taobaoFlow" "WebRewardsClient::taobaoOpen")

set(names "")
set(methods "")
file(GLOB_RECURSE sources ${ROOT}/app/*.cpp ${ROOT}/app/*.h)
foreach(source IN LISTS sources)
  file(RELATIVE_PATH rel ${ROOT} ${source})
  if(rel MATCHES "/tests/|/fuzz/" OR rel STREQUAL "app/uikit/Navigator.cpp")
    continue()
  endif()
  file(STRINGS ${source} lines REGEX "\"[A-Z][A-Za-z0-9_]*(ViewController|Controller|Page)(:[0-9]+)?\"")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^//" OR line MATCHES "className\\(\\) const" OR line MATCHES "kRoute = ")
      continue()
    endif()
    string(REGEX MATCHALL "\"[A-Z][A-Za-z0-9_]*(ViewController|Controller|Page)(:[0-9]+)?\"" found "${line}")
    foreach(literal IN LISTS found)
      string(REPLACE "\"" "" literal "${literal}")
      if(NOT "${rel}|${literal}" IN_LIST kept_names)
        string(APPEND names "  ${rel}: \"${literal}\"\n")
      endif()
    endforeach()
  endforeach()
  if(rel MATCHES "\\.h$" AND NOT rel MATCHES "/testing/")
    file(READ ${source} text)
    string(REGEX MATCH "class ([A-Za-z0-9_]+)[^;{]*{[^}]*kClientName" client "${text}")
    if(NOT client)
      continue()
    endif()
    set(client "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "//[^\n]*" "" code "${text}")
    string(REGEX MATCHALL "virtual [^;{]*[;{]" declarations "${code}")
    foreach(decl IN LISTS declarations)
      string(REGEX MATCH "([A-Za-z0-9_]+)\\(" _ "${decl}")
      set(method "${CMAKE_MATCH_1}")
      set(page FALSE)
      if(decl MATCHES "ViewController" OR decl MATCHES "(^|[^A-Za-z0-9_])Page([^A-Za-z0-9_]|$)")
        set(page TRUE)
      elseif(method MATCHES "^(make|open|show|select|is|present|push)[A-Za-z0-9_]*(Page|Screen|Tab|Controller)")
        set(page TRUE)
      endif()
      if(page AND NOT "${client}::${method}" IN_LIST kept_methods)
        string(REGEX REPLACE "[ \n]+" " " decl "${decl}")
        string(APPEND methods "  ${rel}: ${client}::${method} (${decl})\n")
      endif()
    endforeach()
  endif()
endforeach()
set(report "")
if(names)
  string(APPEND report "class-name strings (open, make or recognise the page through its route):\n${names}")
endif()
if(methods)
  string(APPEND report "client methods that make, open or recognise a page (use the navigator):\n${methods}")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "routes: no class-name string and no page-making client method; pages go through the navigator")
