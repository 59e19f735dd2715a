# What the Windows installer and zip hold beside the programs, made by the
# cross build into packaging/windows/ of the build folder, for
# scripts/windows.sh and packaging/windows/noteloom.nsi:
#   README.txt           the users' guide, with the version: the sections
#                        of README.md that tell a user how to work with
#                        Noteloom, made plain text for Notepad, without
#                        the passages for Linux alone
#                        (packaging/windows/users_readme.py), between the
#                        head and tail of packaging/windows/README.txt.in
#   LICENSE.txt          the licence
#   noteloom_version.nsh the version, publisher and copyright for the
#                        installer (cmake/Version.cmake)
# Both texts get Windows line ends, and a .txt name that Windows opens with
# a double-click.
set(noteloom_windows_package ${PROJECT_BINARY_DIR}/packaging/windows)

find_program(NOTELOOM_PYTHON3 python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(users_readme_inputs ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
    ${PROJECT_SOURCE_DIR}/packaging/windows/users_readme.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${users_readme_inputs})
file(MAKE_DIRECTORY ${noteloom_windows_package})
execute_process(
  COMMAND ${NOTELOOM_PYTHON3} ${PROJECT_SOURCE_DIR}/packaging/windows/users_readme.py
          ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
          ${PROJECT_VERSION} ${noteloom_windows_package}/README.txt
  RESULT_VARIABLE users_readme_result)
if(NOT users_readme_result EQUAL 0)
  message(FATAL_ERROR "README.txt could not be made from README.md")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
file(CONFIGURE OUTPUT ${noteloom_windows_package}/LICENSE.txt CONTENT "${licence}" @ONLY
     NEWLINE_STYLE CRLF)

file(CONFIGURE OUTPUT ${noteloom_windows_package}/noteloom_version.nsh CONTENT [=[
; Made by the build from cmake/Version.cmake: do not edit.
!define VERSION "@PROJECT_VERSION@"
!define PUBLISHER "@NOTELOOM_PUBLISHER@"
!define COPYRIGHT "@NOTELOOM_COPYRIGHT@"
]=] @ONLY)
