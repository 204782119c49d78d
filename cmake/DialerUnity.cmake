# The unity build of the CI test configuration: a library's (or test program's) sources
# compile as a few units, so that the standard library's and our headers' templates are
# parsed and instantiated once per unit instead of once per file.
#
#   dialer_unity(<target> <batch size> <sources>...)
#
# Joining files must not change what any of them means, so the units are made here and
# not by position in the folder:
#  - a source's file-scope names (those of its anonymous namespaces and its `static`
#    definitions, as the formatter lays them out at the start of a line) never meet the
#    same name of another source in one unit: a call cannot reach another file's
#    namesake, whatever the overloads;
#  - a source's file-scope using-directives are those of every other source of its unit;
#  - a source that leaves a macro defined compiles on its own, as do those listed in
#    DIALER_UNITY_EXCLUDED;
#  - a source's unit follows from its own path (a hash of it), so adding a file leaves the
#    other files where they were, until the library doubles;
#  - a function left unused in a unit (the sign that a call went elsewhere) fails the build.

# Sources whose included headers leave macros that other sources must not see, relative to
# the repository root: they compile on their own.
#   platform/web/webkit/WebKitGtkView.cpp  the toolkit's C headers define many macros
set(DIALER_UNITY_EXCLUDED platform/web/webkit/WebKitGtkView.cpp)

# The file-scope names of a source, its file-scope using-directives, and whether it must
# compile alone.
function(_dialer_unity_scan file out_names out_uses out_alone)
  set(names)
  set(uses)
  set(macros)
  set(alone FALSE)
  set(anonymous FALSE)
  file(STRINGS ${file} lines REGEX "^([A-Za-z_#]|}  // namespace$)")
  set(ident "[A-Za-z_][A-Za-z0-9_]*")
  foreach(line IN LISTS lines)
    if(line MATCHES "^namespace {")
      set(anonymous TRUE)
    elseif(line STREQUAL "}  // namespace")
      set(anonymous FALSE)
    elseif(line MATCHES "^using namespace ([A-Za-z_:][A-Za-z0-9_:]*)")
      list(APPEND uses ${CMAKE_MATCH_1})
    elseif(line MATCHES "^#[ \t]*define[ \t]+(${ident})")
      list(APPEND macros ${CMAKE_MATCH_1})
    elseif(line MATCHES "^#[ \t]*undef[ \t]+(${ident})")
      list(REMOVE_ITEM macros ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(template|static_assert|return|typedef|extern|friend|namespace|#)")
      # Not a definition of its own (a template's definition is on the next line).
    elseif(anonymous OR line MATCHES "^static ")
      # Thread-safety annotations name no definition.
      string(REGEX REPLACE " (PT_)?GUARDED_BY\\([^)]*\\)" "" line "${line}")
      if(line MATCHES "^(class|struct|union|enum|enum class|enum struct) (${ident})")
        list(APPEND names ${CMAKE_MATCH_2})
      elseif(line MATCHES "^using (${ident}) =")
        list(APPEND names ${CMAKE_MATCH_1})
      elseif(line MATCHES "^[^(={;]*[^A-Za-z0-9_:~](${ident}) *[(={[;]")
        # (A failed MATCHES below empties CMAKE_MATCH_1: the name is kept first.)
        set(name ${CMAKE_MATCH_1})
        if(NOT name MATCHES "^(void|bool|int|char|auto|const|unsigned|long|short|double|float|signed|static|inline|constexpr|operator)$")
          list(APPEND names ${name})
        endif()
      endif()
    endif()
  endforeach()
  if(macros)
    set(alone TRUE)
  endif()
  list(REMOVE_DUPLICATES names)
  list(SORT uses)
  string(REPLACE ";" "+" uses "${uses}")
  string(REPLACE "::" "_" uses "${uses}")
  set(${out_names} ${names} PARENT_SCOPE)
  set(${out_uses} "${uses}" PARENT_SCOPE)
  set(${out_alone} ${alone} PARENT_SCOPE)
endfunction()

function(dialer_unity target size)
  set(sources ${ARGN})
  list(SORT sources)
  list(LENGTH sources count)
  # The number of units: a power of two, so that it changes only when the library doubles.
  math(EXPR wanted "(${count} + ${size} - 1) / ${size}")
  set(units 1)
  while(units LESS wanted)
    math(EXPR units "${units} * 2")
  endwhile()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A function of one file that no call reaches any more: another file's namesake took them.
  target_compile_options(${target} PRIVATE -Werror=unused-function)
  foreach(src ${sources})
    file(RELATIVE_PATH rel ${DIALER_ROOT} ${src})
    set(alone FALSE)
    set(names)
    set(uses "")
    if(rel MATCHES "^\\.\\./" OR rel IN_LIST DIALER_UNITY_EXCLUDED OR NOT EXISTS ${src})
      set(alone TRUE)
    else()
      _dialer_unity_scan(${src} names uses alone)
    endif()
    if(alone)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    # Sources of one set of using-directives make units of their own.
    set(family "${uses}")
    string(MD5 digest "${rel}")
    string(SUBSTRING ${digest} 0 7 digest)
    math(EXPR unit "0x${digest} % ${units}")
    # The first unit from there on where none of its names is taken; past the last, a
    # unit of its own.
    set(tries 0)
    while(TRUE)
      set(clash FALSE)
      foreach(name ${names})
        if(name IN_LIST _taken_${family}_${unit})
          set(clash TRUE)
          break()
        endif()
      endforeach()
      if(NOT clash)
        break()
      endif()
      math(EXPR tries "${tries} + 1")
      if(tries LESS units)
        math(EXPR unit "(${unit} + 1) % ${units}")
      else()
        math(EXPR unit "${units} + ${tries} - ${units}")
      endif()
    endwhile()
    list(APPEND _taken_${family}_${unit} ${names})
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP "unit${unit}${family}")
  endforeach()
endfunction()
