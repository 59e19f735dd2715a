# Checks that no file of src/ includes a header of a layer above its own,
# nor one of wxWidgets below the session:
#   cmake -DSRC=path/to/src -P source_layers.cmake
# The layers, from the bottom up, and what each may include besides its own
# folder (README, "How the code is laid out"). The build's include paths
# refuse most such includes already; this also covers ui/ against app/,
# which are built into one library.
cmake_minimum_required(VERSION 3.25)

set(allowed_platform "")
set(allowed_model "")
set(allowed_file model platform)
set(allowed_midi model platform)
set(allowed_session file midi model platform)
set(allowed_ui session file midi model platform)
set(allowed_cli file midi model platform)
set(allowed_app ui session file midi model platform)

# The layers below the session and noteloom-cli use the standard library
# and UTF-8 text:
# no header of wxWidgets.
set(without_wx platform model file midi cli)

file(GLOB folders RELATIVE ${SRC} ${SRC}/*)
set(faults "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SRC}/${folder})
    continue()
  endif()
  if(NOT DEFINED allowed_${folder})
    string(APPEND faults "\n  src/${folder}/ is in no layer")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${SRC}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    if(folder IN_LIST without_wx)
      file(STRINGS ${SRC}/${source} wx_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<wx/")
      foreach(line IN LISTS wx_includes)
        string(APPEND faults "\n  src/${source}: ${line} (no wxWidgets below the session)")
      endforeach()
    endif()
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" target "${line}")
      if(NOT target STREQUAL folder AND NOT target IN_LIST allowed_${folder})
        string(APPEND faults "\n  src/${source}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes of a higher layer or of wxWidgets:${faults}")
endif()
