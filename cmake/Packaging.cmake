# Installation layout and the Debian package.
#
# Everything that describes a release comes from packaging/changelog: the
# package's changelog.gz, the AppStream <releases> and the date of the
# editor's manual page. The manual page of noteloom-cli is made from its
# --help by help2man, and every icon from resources/make_icon.py.

include(GNUInstallDirs)

find_program(GZIP_PROGRAM gzip REQUIRED)
find_program(HELP2MAN_PROGRAM help2man)
if(NOT HELP2MAN_PROGRAM)
  message(FATAL_ERROR "help2man is needed for the manual page of noteloom-cli (run scripts/setup.sh)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
# The newest entry is the version being built.
file(STRINGS ${changelog} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^noteloom \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog does not start with a noteloom entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's newest entry is ${CMAKE_MATCH_1}, "
                      "the project's version ${PROJECT_VERSION}: add an entry")
endif()
file(STRINGS ${changelog} changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_trailer MATCHES ">  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "packaging/changelog: no date in the newest entry's trailer line")
endif()
set(NOTELOOM_RELEASE_DATE "${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")

set(generated ${PROJECT_BINARY_DIR}/packaging)
set(metainfo ${generated}/org.noteloom.Noteloom.metainfo.xml)
set(changelog_gz ${generated}/changelog.gz)
set(editor_man ${generated}/noteloom.1.gz)
set(cli_man ${generated}/noteloom-cli.1.gz)
set(icon_sizes 16 32 48 64 128 256)
set(icon_files ${generated}/hicolor/scalable/apps/org.noteloom.Noteloom.svg)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files ${generated}/hicolor/${size}x${size}/apps/org.noteloom.Noteloom.png)
endforeach()

add_custom_command(
  OUTPUT ${metainfo}
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${changelog}
          -DINPUT=${PROJECT_SOURCE_DIR}/packaging/org.noteloom.Noteloom.metainfo.xml.in
          -DOUTPUT=${metainfo} -P ${PROJECT_SOURCE_DIR}/cmake/MetainfoReleases.cmake
  DEPENDS ${changelog} ${PROJECT_SOURCE_DIR}/packaging/org.noteloom.Noteloom.metainfo.xml.in
          ${PROJECT_SOURCE_DIR}/cmake/MetainfoReleases.cmake
  COMMENT "AppStream metadata with the releases of the changelog"
  VERBATIM)

# gzip -n: no name or time stamp, so the same input gives the same bytes.
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${GZIP_PROGRAM} -9n -c ${changelog} > ${changelog_gz}
  DEPENDS ${changelog}
  COMMENT "Compressing the changelog")

configure_file(${PROJECT_SOURCE_DIR}/packaging/noteloom.1.in ${generated}/noteloom.1 @ONLY)
add_custom_command(
  OUTPUT ${editor_man}
  COMMAND ${GZIP_PROGRAM} -9n -c ${generated}/noteloom.1 > ${editor_man}
  DEPENDS ${generated}/noteloom.1
  COMMENT "Compressing the manual page of noteloom")

# help2man dates the page from SOURCE_DATE_EPOCH: the newest entry's date.
find_program(DPKG_PARSECHANGELOG_PROGRAM dpkg-parsechangelog)
set(release_epoch "")
if(DPKG_PARSECHANGELOG_PROGRAM)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG_PROGRAM} -l ${changelog} -STimestamp
                  OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
endif()
if(release_epoch MATCHES "^[0-9]+$")
  set(release_env SOURCE_DATE_EPOCH=${release_epoch})
else()
  set(release_env "")
endif()
add_custom_command(
  OUTPUT ${cli_man}
  COMMAND ${CMAKE_COMMAND} -E env ${release_env}
          ${HELP2MAN_PROGRAM} --no-info --section=1
          "--name=check, list and rewrite Vantorel MIDI mapping files"
          --include=${PROJECT_SOURCE_DIR}/packaging/noteloom-cli.h2m
          --output=${generated}/noteloom-cli.1
          "${PROJECT_SOURCE_DIR}/packaging/cli_help.sh $<TARGET_FILE:noteloom-cli>"
  COMMAND ${GZIP_PROGRAM} -9n -f ${generated}/noteloom-cli.1
  DEPENDS noteloom-cli ${PROJECT_SOURCE_DIR}/packaging/cli_help.sh
          ${PROJECT_SOURCE_DIR}/packaging/noteloom-cli.h2m
  COMMENT "Manual page of noteloom-cli from its --help"
  VERBATIM)

add_custom_command(
  OUTPUT ${icon_files}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/resources/make_icon.py --theme ${generated}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/make_icon.py
  COMMENT "Drawing the desktop icons"
  VERBATIM)

add_custom_target(noteloom_packaging ALL
  DEPENDS ${metainfo} ${changelog_gz} ${editor_man} ${cli_man} ${icon_files})

install(TARGETS noteloom noteloom-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/org.noteloom.Noteloom.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The type of .vtmidi files, for file managers: shared-mime-info's trigger
# adds it to the system's database when the package is installed.
install(FILES packaging/org.noteloom.Noteloom.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME org.noteloom.Noteloom.xml)
install(DIRECTORY ${generated}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${editor_man} ${cli_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME noteloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${NOTELOOM_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "The Noteloom developers <noteloom@noteloom.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the MIDI mapping files of Vantorel lighting consoles")
# Lines of at most 80 characters each.
set(CPACK_PACKAGE_DESCRIPTION [=[
Noteloom builds .vtmidi mapping files: press the buttons and move the faders
of a MIDI controller, bind each learned control to a console action and save
the file. The companion noteloom-cli checks, lists and normalises such files
from the command line.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://noteloom.org")
# Runtime libraries are found by dpkg-shlibdeps from the installed binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A MIDI server for systems without an ALSA sequencer, and QLC+'s
# controller profiles, which "Import Profile…" and noteloom-cli import read.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2, qlcplus-data")
set(CPACK_STRIP_FILES ON)
include(CPack)
