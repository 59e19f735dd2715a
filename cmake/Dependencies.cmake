# Third-party libraries, all from Debian packages (see scripts/setup.sh); for
# the Windows build, from their Debian source packages (scripts/windows.sh).

find_package(PkgConfig REQUIRED)
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
if(WIN32)
  # The static RtMidi of the Windows build uses the Windows MM API.
  set_property(TARGET PkgConfig::RTMIDI APPEND PROPERTY INTERFACE_LINK_LIBRARIES winmm)
endif()
find_package(pugixml REQUIRED)

# wxWidgets: two imported targets from wx-config, so that the session links
# wxBase only and never pulls in the GUI toolkit.
find_program(WX_CONFIG NAMES wx-config REQUIRED)
function(noteloom_wx_target name)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${ARGN}
                  OUTPUT_VARIABLE cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --libs ${ARGN}
                  OUTPUT_VARIABLE libs OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
  separate_arguments(libs UNIX_COMMAND "${libs}")
  set(defs "")
  set(incs "")
  set(opts "")
  foreach(flag IN LISTS cxxflags)
    if(flag MATCHES "^-D(.*)")
      list(APPEND defs "${CMAKE_MATCH_1}")
    elseif(flag MATCHES "^-I(.*)")
      list(APPEND incs "${CMAKE_MATCH_1}")
    else()
      list(APPEND opts "${flag}")
    endif()
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS "${defs}"
    INTERFACE_INCLUDE_DIRECTORIES "${incs}"
    INTERFACE_COMPILE_OPTIONS "${opts}"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

execute_process(COMMAND ${WX_CONFIG} --version OUTPUT_VARIABLE WX_VERSION
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(WX_VERSION VERSION_LESS 3.2)
  message(FATAL_ERROR "wxWidgets 3.2 or newer is needed, found ${WX_VERSION}")
endif()
noteloom_wx_target(wx_base base)
noteloom_wx_target(wx_gui core base)
# The printed sheet goes through the toolkit's HTML printing.
noteloom_wx_target(wx_html html core base)

if(NOTELOOM_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(NOTELOOM_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
