# Every page of the application derives from the one page base (FennickViewController,
# app/uikit/pages) and draws its header through the one header component (PageHeader,
# app/uikit/controls). Lists, outside the tests:
#  - a class of app/ deriving straight from the platform's page (platform::ViewController or
#    platform::TableViewController) other than the base itself;
#  - a header's pieces made by hand (a HeaderBar, a ZVHeaderButton) outside the component
#    and the pieces' own files;
#  - a header bar of an area's own (a view class named *HeaderBar*) that does not
#    build itself through the component.
# The platform's own screens (platform/: the address book's editor and picker, the image
# picker, the composers) are the phone's and are not looked at.
#   cmake -DROOT=<repository> -P cmake/checks/PageCheck.cmake
cmake_minimum_required(VERSION 3.25)
# Files not yet moved onto the base and the header component; the list only shrinks. The
# contact-list pages keep their entry when they move into the area's ui/ folder.
set(waiting
    app/contactlist/AllViewController.h
    app/contactlist/ContactViewController.cpp
    app/contactlist/ContactViewController.h
    app/contactlist/ContactZuviViewController.cpp
    app/contactlist/ContactZuviViewController.h
    app/contactlist/FavorViewController.cpp
    app/contactlist/FavorViewController.h
    app/contactlist/FavoriteViewController.h
    app/contactlist/GroupManagerViewController.cpp
    app/contactlist/GroupManagerViewController.h
    app/contactlist/GroupSelector.cpp
    app/contactlist/GroupSelector.h
    app/contactlist/SearchResultViewController.h
    app/contactlist/SelectView.cpp
    app/contactlist/SelectViewController.h)
set(pieces "app/uikit/controls/(PageHeader|HeaderBar|ZVHeaderButton)\\.(h|cpp)$")
set(bare "")
set(byhand "")
set(ownheader "")
file(GLOB_RECURSE sources ${ROOT}/app/*.cpp ${ROOT}/app/*.h)
foreach(source IN LISTS sources)
  file(RELATIVE_PATH rel ${ROOT} ${source})
  string(REGEX REPLACE "^app/contactlist/ui/" "app/contactlist/" entry "${rel}")
  if(rel MATCHES "/tests/|/fuzz/" OR entry IN_LIST waiting)
    continue()
  endif()
  file(READ ${source} text)
  string(REGEX MATCHALL "class [A-Za-z0-9_]+ [^{;]*:[^{;]*public platform::(Table)?ViewController[ ,{\n]" derived "${text}")
  foreach(d IN LISTS derived)
    string(REGEX REPLACE "^class ([A-Za-z0-9_]+).*" "\\1" name "${d}")
    if(NOT name STREQUAL "FennickViewController")
      string(APPEND bare "  ${rel}: ${name}\n")
    endif()
  endforeach()
  if(NOT rel MATCHES "${pieces}")
    file(STRINGS ${source} lines REGEX "HeaderBar::initHeaderBar|ZVHeaderButton::init|make_shared<(ZVHeaderButton|HeaderBar)>")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      string(APPEND byhand "  ${rel}: ${line}\n")
    endforeach()
  endif()
  if(rel MATCHES "\\.h$" AND NOT rel MATCHES "${pieces}")
    string(REGEX MATCHALL "class [A-Za-z0-9_]*HeaderBar[A-Za-z0-9_]* : public platform::View[ ,{\n]" views "${text}")
    foreach(v IN LISTS views)
      string(REGEX REPLACE "^class ([A-Za-z0-9_]+).*" "\\1" name "${v}")
      string(REGEX REPLACE "\\.h$" ".cpp" impl "${source}")
      set(uses FALSE)
      if(EXISTS ${impl})
        file(READ ${impl} body)
        if(body MATCHES "PageHeader::")
          set(uses TRUE)
        endif()
      endif()
      if(NOT uses)
        string(APPEND ownheader "  ${rel}: ${name}\n")
      endif()
    endforeach()
  endif()
endforeach()
set(report "")
if(bare)
  string(APPEND report "pages not deriving from the page base FennickViewController:\n${bare}")
endif()
if(byhand)
  string(APPEND report "header pieces made outside the header component (use PageHeader):\n${byhand}")
endif()
if(ownheader)
  string(APPEND report "header views not built through the header component PageHeader:\n${ownheader}")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "pages: every page derives from the page base and draws its header through PageHeader")
