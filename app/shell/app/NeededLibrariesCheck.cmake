# Fails when the application's executable names, as a library the loader must map before
# main(), one that it loads on first use instead (the web page's script engine, HTTP, sound
# files, the SIP and RTP stacks and the G.729 codec): PROGRAM, READELF, LAZY (a list of name
# prefixes).
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot read the dynamic section of ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "${PROGRAM} names no shared library: not the program expected")
endif()
foreach(lib ${LAZY})
  foreach(entry ${needed})
    if(entry MATCHES "\\[${lib}")
      message(FATAL_ERROR "${PROGRAM} is linked with ${entry}: it is loaded on first use, not with the program")
    endif()
  endforeach()
endforeach()
