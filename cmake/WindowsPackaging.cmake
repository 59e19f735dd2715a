# What the Windows installer and zip hold beside the programs, made by the
# cross build into packaging/windows/ of the build folder, for
# scripts/windows.sh and packaging/windows/noteloom.nsi:
#   README.txt           the users' short guide, with the version
#   LICENSE.txt          the licence
#   noteloom_version.nsh the version, publisher and copyright for the
#                        installer (cmake/Version.cmake)
# Both texts get Windows line ends, and a .txt name that Windows opens with
# a double-click.
set(noteloom_windows_package ${PROJECT_BINARY_DIR}/packaging/windows)

configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
               ${noteloom_windows_package}/README.txt @ONLY NEWLINE_STYLE CRLF)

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
