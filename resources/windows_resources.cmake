# Windows resources of Noteloom's programs: each carries a VERSIONINFO made
# from the project's one version and copyright (cmake/Version.cmake); the
# editor also carries its icon, drawn by resources/make_icon.py at build
# time from the shapes of the Linux icons.
#
#   noteloom_windows_resources(TARGET RC_FILE [ICON])
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(noteloom_windows_resources target rc_file)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated/windows)
  set(depends ${NOTELOOM_VERSION_DIR}/noteloom_version.h
              ${PROJECT_SOURCE_DIR}/resources/version_info.rc)
  if("ICON" IN_LIST ARGN)
    add_custom_command(
      OUTPUT ${generated}/noteloom.ico
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/resources/make_icon.py
              --ico ${generated}/noteloom.ico
      DEPENDS ${PROJECT_SOURCE_DIR}/resources/make_icon.py
      COMMENT "Drawing the Windows icon"
      VERBATIM)
    list(APPEND depends ${generated}/noteloom.ico)
    target_sources(${target} PRIVATE ${generated}/noteloom.ico)
  endif()
  target_sources(${target} PRIVATE ${rc_file})
  set_source_files_properties(${rc_file} PROPERTIES
    INCLUDE_DIRECTORIES "${generated};${NOTELOOM_VERSION_DIR};${PROJECT_SOURCE_DIR}/resources"
    OBJECT_DEPENDS "${depends}")
endfunction()
