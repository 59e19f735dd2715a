# Installation layout and the Debian package.

include(GNUInstallDirs)

install(TARGETS noteloom noteloom-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/org.noteloom.Noteloom.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/org.noteloom.Noteloom.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/noteloom_icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        RENAME org.noteloom.Noteloom.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME noteloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Noteloom developers")
set(CPACK_PACKAGE_CONTACT "The Noteloom developers <noteloom@noteloom.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the MIDI mapping files of Vantorel lighting consoles")
set(CPACK_PACKAGE_DESCRIPTION "Noteloom builds .vtmidi mapping files: press the buttons and \
move the faders of a MIDI controller, bind each learned control to a console action and \
save the file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://noteloom.org")
# Runtime libraries are found by dpkg-shlibdeps from the installed binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A MIDI server for systems without an ALSA sequencer.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2")
set(CPACK_STRIP_FILES ON)
include(CPack)
