# Checks that a program names no wxWidgets library among the shared
# libraries it needs:
#   cmake -DPROGRAM=path/to/noteloom-cli -DREADELF=readelf -P linked_libraries.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "${PROGRAM} names no shared library at all: not the dynamic section expected")
endif()
foreach(library IN LISTS needed)
  if(library MATCHES "libwx")
    message(FATAL_ERROR "${PROGRAM} needs a wxWidgets library: ${library}")
  endif()
endforeach()
